#include "WatchLoop.h"

#include "CliApp.h"
#include "auto/AutoMode.h"
#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "journal/Journal.h"
#include "platform/WinPath.h"
#include "ui/RunNotes.h"

namespace passerelle::cli {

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

    // What the desktop program's journal says of each conversion, word for word.
    Journal journal(clock, 1);
    journal.added.connect(
        [&](const JournalEntry& entry) { out << entry.time << "  " << entry.text << std::endl; });
    panel.converted.connect([&](const ResultRun& run) { noteResultRun(journal, run, shownPath); });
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
