#pragma once

#include "auto/ResultPanel.h"
#include "controls/Button.h"
#include "controls/FileList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include <map>
#include <string>
#include <vector>

namespace passerelle {

// The automatic mode: while it is on, every tick of the result panel's `pollTimer` re-reads the
// camera folder (`cameraFiles`) and converts each camera file not handed over before, once, in
// listing order. `convertedNames` holds, sorted, the names handed over; a name leaves it only when
// the LOGICA result folder changes.
//
// A new file is handed over only once it looks complete: not held locked by another program,
// and either unchanged in size and time since the pass before or last written at least two
// seconds ago. Until then it waits for the next pass and is not in `convertedNames`.
//
// `autoModeButton` ("&Marche" / "&Arrêt") switches the mode; `pollTimeLabel` shows the time of the
// last poll, or "En Attente" once stopped. Both sit on the main window, outside the tabs. Timer:
// 4000 ms until its first tick, then 1000 ms; when the switch-on pass leaves a file waiting, 1000
// ms at once so that the file is looked at again within a second.
class AutoMode {
public:
    static constexpr int kTickMs = 1000;
    static constexpr std::int64_t kSettledAgeNs = 2'000'000'000;

    // `startListFiles`, when given, is re-read with the camera folder (the first tab's list,
    // so that a new start list shows up while the mode runs).
    AutoMode(ResultPanel& panel, FileSystem& fs, Clock& clock, StepFailures& failures,
             FileList* startListFiles);
    AutoMode(const AutoMode&) = delete;
    AutoMode& operator=(const AutoMode&) = delete;

    Button autoModeButton;
    Label pollTimeLabel;

    // True from the switch-on click until the mode is stopped.
    bool isOn() const { return on_; }

    // Stops the mode: no more ticks; the button and `pollTimeLabel` show the two texts.
    void stopAutomaticMode(const std::string& buttonCaption, const std::string& heureCaption);

    // One pass over the listing of `cameraFiles` as last read: converts every name `convertedNames`
    // lacks that looks complete, in listing order.
    void runAutomaticPass();

    // Camera files seen new but not handed over yet, full paths.
    std::vector<std::string> waitingFiles() const;

    // Raised with true when the mode switches on, before its first pass; with false when a mode
    // that was on stops, whatever stopped it.
    Event<bool> switched;

private:
    void switchOn();
    void switchOff();
    void tick();
    void rereadCameraFolder();

    ResultPanel& panel_;
    FileSystem& fs_;
    Clock& clock_;
    StepFailures& failures_;
    FileList* startListFiles_;
    bool on_ = false;
    bool cameraFolderReadable_ = true;
    std::map<std::string, FileInfo> waiting_; // full path -> what the last pass saw
};

} // namespace passerelle
