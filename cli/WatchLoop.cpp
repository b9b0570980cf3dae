#include "WatchLoop.h"

#include "CliApp.h"
#include "auto/AutoMode.h"
#include "journal/Journal.h"
#include "platform/WinPath.h"
#include "ui/RunNotes.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Label.h"
#include "ui/controls/StepFailures.h"

namespace passerelle::cli {

int runWatch(FileSystem& fs, Clock& clock, const WatchOptions& options, ResultConversion convert,
             const std::function<bool()>& waitASecond,
             const std::function<std::string(const std::string&)>& shownPath, std::ostream& out,
             std::ostream& err) {
    StepFailures failures;
    Label nomFic3("NomFic3");
    CheckBox starFormat("StarFormat", {}, "");
    starFormat.setValue(options.star ? CheckBox::kChecked : CheckBox::kCleared);
    FolderList tmpDir("TmpDir", fs);
    ResultPanel panel(fs, failures, {nomFic3, starFormat, tmpDir}, std::move(convert));
    AutoMode mode(panel, fs, clock, failures, nullptr);

    struct Folder {
        const std::string& path;
        FolderList& list;
    };
    for (auto [path, list] :
         {Folder{options.cameraFolder, panel.Repertoire2}, Folder{options.lifFolder, panel.Dirlif},
          Folder{options.workFolder, tmpDir}}) {
        auto before = failures.count();
        auto moved = list.setPath(path);
        if (!moved || failures.count() != before) {
            err << "passerelle-cli: " << (moved ? failures.last() : moved.message()) << "\n";
            return kUsage;
        }
    }

    // Moving a list to the folder it already shows raises nothing: set the followers directly.
    panel.Fichier2.setPath(panel.Repertoire2.path());
    panel.Filelif.setPath(panel.Dirlif.path());
    panel.Flif.setCaption(winpath::withTrailingSeparator(panel.Filelif.path()));

    // What the desktop program's journal says of each conversion, word for word.
    Journal journal(clock, 1);
    journal.added.connect(
        [&](const JournalEntry& entry) { out << entry.time << "  " << entry.text << std::endl; });
    panel.converted.connect([&](const ResultRun& run) { noteResultRun(journal, run, shownPath); });
    failures.recorded.connect([&](const std::string& message) {
        err << clock.timeOfDay() << "  " << message << std::endl;
    });

    mode.fonctionauto.click();
    while (waitASecond())
        panel.Timer1.fire();
    mode.ArretAuto("&Marche", "En Attente");
    return kAllWritten;
}

} // namespace passerelle::cli
