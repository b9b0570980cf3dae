#pragma once

#include "auto/ResultPanel.h"
#include "controls/Button.h"
#include "controls/FileList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "controls/Timer.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatcher.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace passerelle {

// The automatic mode: while it is on, it converts every camera file of the result panel's
// `cameraFiles` once it is completely written, in listing order, and converts it again each time
// the camera saves it anew (a corrected race). `convertedNames` holds, sorted, the names handed
// over; a name leaves it only when the LOGICA result folder changes. For each name it also keeps
// the size and time it converted, so that a file saved again is told from one left alone.
//
// Two ways to notice a file:
// - the system's notifications for the camera folder (when a FolderWatcher is given and the
//   folder sends them): a file the system says was written is converted once its writer has
//   closed it (where the system says so) and nothing has changed for kQuietMs, or, where the
//   system says nothing of closes, once quiet for kQuietMs and not held open by another
//   program. The front end waits on notificationHandle() and calls notificationsReady(); the
//   mode asks to be woken when a file should have settled through `settleTimer`.
// - every tick of `pollTimer` (one second), the safety net for folders that send nothing
//   (network shares, removable drives) or whose notifications overflowed: a file not named
//   by any notification is complete when not held open by another program and either
//   unchanged between two passes at least kUnnoticedQuietMs apart or last written at least two
//   seconds ago. Each tick also looks at the size and time of every file handed over, and
//   tries again the files whose *.lif could not be written.
//
// A camera file whose *.lif could not be written (folder missing, disk full, file locked) is
// tried again at every tick until it is written; one that cannot be read or converted is not.
//
// `autoModeButton` ("&Marche" / "&Arrêt") switches the mode; `pollTimeLabel` shows the time of the
// last tick, or "En Attente" once stopped. Both sit on the main window, outside the tabs. Timer:
// 4000 ms until its first tick, then 1000 ms; when the switch-on pass leaves a file waiting, 1000
// ms at once so that the file is looked at again within a second.
class AutoMode {
public:
    static constexpr int kTickMs = 1000;
    static constexpr std::int64_t kSettledAgeNs = 2'000'000'000;
    // How long a file the system told about must stay unchanged after its last change (and
    // after its writer closed it) before it counts as complete.
    static constexpr int kQuietMs = 150;
    // The same for a file no notification told about, between two looks.
    static constexpr std::int64_t kUnnoticedQuietNs = 800'000'000;

    // `startListFiles`, when given, is re-read with the camera folder (the first tab's list,
    // so that a new start list shows up while the mode runs). `watcher`, when given, tells
    // about changes in the camera folder as they happen.
    AutoMode(ResultPanel& panel, FileSystem& fs, Clock& clock, StepFailures& failures,
             FileList* startListFiles, FolderWatcher* watcher = nullptr);
    AutoMode(const AutoMode&) = delete;
    AutoMode& operator=(const AutoMode&) = delete;

    Button autoModeButton;
    Label pollTimeLabel;
    // A wake-up: enabled with the delay after which a file told about may have settled. A
    // front end drives it as it drives `pollTimer` (fire() once its interval has passed since it
    // was last enabled or given an interval); each firing runs a pass and re-arms or stops it.
    Timer settleTimer;

    // True from the switch-on click until the mode is stopped.
    bool isOn() const { return on_; }

    // Stops the mode: no more ticks; the button and `pollTimeLabel` show the two texts.
    void stopAutomaticMode(const std::string& buttonCaption, const std::string& heureCaption);

    // One pass over the listing of `cameraFiles` as last read: converts, in listing order, every
    // name `convertedNames` lacks and every name saved again since its conversion, once complete.
    void runAutomaticPass();

    // What a front end's loop waits on for the camera folder's notifications; stays the same
    // while the program runs. -1 when there are none (the ticks alone then do the work).
    FolderWatcher::Handle notificationHandle() const;
    // The handle is ready: takes what the system said about the camera folder.
    void notificationsReady();
    // Whether the camera folder's notifications are followed now.
    bool followingNotifications() const { return watching_; }

    // Camera files seen new or changed but not converted yet, full paths.
    std::vector<std::string> waitingFiles() const;

    // Raised with true when the mode switches on, before its first pass; with false when a mode
    // that was on stops, whatever stopped it.
    Event<bool> switched;

private:
    // A camera file seen new or changed, not converted yet.
    struct Waiting {
        FileInfo info;                 // at the last look
        std::int64_t sameSinceNs = 0;  // when a look first found `info`
        bool looked = false;           // `info` comes from a look
        std::int64_t lastNoticeNs = 0; // when the system last said it changed; 0: never
        bool writerOpen = false;       // written and not closed since (systems telling closes)
    };
    // What the mode converted, per name in `convertedNames`.
    struct Converted {
        FileInfo info;
        bool retry = false; // its *.lif could not be written
    };

    void switchOn();
    void switchOff();
    void tick();
    void settle();
    void rereadCameraFolder();
    void followCameraFolder();
    void forget();
    void pass(bool sweep);
    bool complete(Waiting& w, const FileInfo& info, bool locked);
    void armSettleTimer();

    ResultPanel& panel_;
    FileSystem& fs_;
    Clock& clock_;
    StepFailures& failures_;
    FileList* startListFiles_;
    FolderWatcher* watcher_;
    bool on_ = false;
    bool cameraFolderReadable_ = true;
    bool watching_ = false;                  // notifications for the camera folder are trusted now
    std::string passFolder_;                 // the camera folder the bookkeeping below belongs to
    std::map<std::string, Waiting> waiting_; // by name
    std::map<std::string, Converted> converted_; // by name
};

} // namespace passerelle
