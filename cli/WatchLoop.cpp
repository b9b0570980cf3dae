#include "WatchLoop.h"

#include "CliApp.h"
#include "auto/AutoMode.h"
#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "platform/WinPath.h"

namespace passerelle::cli {

namespace {

std::string describe(const ResultRun& run,
                     const std::function<std::string(const std::string&)>& shownPath) {
    const auto& report = run.outcome.report;
    std::string line = shownPath(run.clPath);
    if (!run.outcome.lifPath.empty()) {
        line += " -> " + shownPath(run.outcome.lifPath);
    } else {
        std::string why = "raison inconnue";
        for (const auto& p : report.problems)
            if (p.severity == Problem::Severity::Error) {
                why = p.message;
                break;
            }
        line += " : aucun fichier *.lif écrit : " + why;
        return line;
    }
    if (!report.problems.empty()) {
        const auto& first = report.problems.front();
        line += " ; " + std::to_string(report.problems.size()) +
                (report.problems.size() == 1 ? " problème : " : " problèmes, dont : ") +
                (first.line > 0 ? "ligne " + std::to_string(first.line) + " : " : "") +
                first.message;
    }
    return line;
}

} // namespace

int runWatch(FileSystem& fs, Clock& clock, const WatchOptions& options, ResultConversion convert,
             const std::function<bool()>& waitASecond,
             const std::function<std::string(const std::string&)>& shownPath, std::ostream& out,
             std::ostream& err) {
    StepFailures failures;
    Label chosenCameraName("chosenCameraName");
    CheckBox cameraModel("cameraModelBox", {}, "");
    cameraModel.setValue(options.star ? CheckBox::kChecked : CheckBox::kCleared);
    FolderList workingFolder("workingFolder", fs);
    ResultPanel panel(fs, failures, {chosenCameraName, cameraModel, workingFolder},
                      std::move(convert));
    AutoMode mode(panel, fs, clock, failures, nullptr);

    struct Folder {
        const std::string& path;
        FolderList& list;
    };
    for (auto [path, list] :
         {Folder{options.cameraFolder, panel.cameraFolder},
          Folder{options.lifFolder, panel.lifFolder}, Folder{options.workFolder, workingFolder}}) {
        auto before = failures.count();
        auto moved = list.setPath(path);
        if (!moved || failures.count() != before) {
            err << "passerelle-cli: " << (moved ? failures.last() : moved.message()) << "\n";
            return kUsage;
        }
    }

    // Moving a list to the folder it already shows raises nothing: set the followers directly.
    panel.cameraFiles.setPath(panel.cameraFolder.path());
    panel.lifFiles.setPath(panel.lifFolder.path());
    panel.lifFolderLabel.setCaption(winpath::withTrailingSeparator(panel.lifFiles.path()));

    panel.converted.connect([&](const ResultRun& run) {
        out << clock.timeOfDay() << "  " << describe(run, shownPath) << std::endl;
    });
    failures.recorded.connect([&](const std::string& message) {
        err << clock.timeOfDay() << "  " << message << std::endl;
    });

    mode.autoModeButton.click();
    while (waitASecond())
        panel.pollTimer.fire();
    mode.stopAutomaticMode("&Marche", "En Attente");
    return kAllWritten;
}

} // namespace passerelle::cli
