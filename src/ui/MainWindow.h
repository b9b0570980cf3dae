#pragma once

#include "auto/AutoMode.h"
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/Label.h"
#include "controls/Panel.h"
#include "controls/StepFailures.h"
#include "controls/TabStrip.h"
#include "controls/Window.h"
#include "journal/Journal.h"
#include "journal/JournalFile.h"
#include "journal/UnreadEntries.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "results_ui/ResultPanel.h"
#include "settings/ProgramState.h"
#include "settings/SettingsRestore.h"
#include "settings/WorkingFolderDialog.h"
#include "startlist_ui/RunWindow.h"
#include "startlist_ui/StartListPanel.h"
#include "ui/Application.h"
#include "ui/Conversions.h"
#include "ui/Help.h"
#include "ui/Keys.h"
#include "ui/MessageBoxes.h"
#include "ui/RunNotes.h"
#include "ui/Screen.h"
#include "ui/SingleInstance.h"
#include "ui/StartListChoice.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace passerelle {

// The main window, caption "Programme de Conversion LOGICA -> OMEGA", and with it the whole
// program: the two tabs' panels, the working-folder dialog `workingFolderDialog`, the automatic
// mode, and the run window while a start list converts. A front end draws these objects and
// forwards the user's actions to them; the program runs the same without one.
//
// Use: construct, connect to what must be drawn, then load() once (centres the window, sets up
// the tabs, restores the settings, shows the window). Then forward:
// - clicks to the controls (button.click(), list.click(i), tabs.click(i), ...);
// - keys to keyDown(); the close box to requestClose();
// - the system's activation of a window to its activate() / deactivate();
// - the user's resizing of the main window to resizeClient();
// - the journal rows the operator brought into view to journalRowsSeen();
// - the ticks of a real timer that follows `autoMode.pollTimer` (its `settingsChanged`)
//   to autoMode.pollTimer.fire(), and likewise for `autoMode.settleTimer`,
//   `autoMode.lookTimer` and `startListChoice.askTimer`;
// - the readiness of each file worker's handle (or its wake-up) to its deliver():
//   fileWorker() and resultWorker() (the same one when the front end made one only).
// Every text shown is a plain UTF-8 string (paths as the file system gives them).
class MainWindow : public Window {
public:
    struct Environment {
        FileSystem& fs;
        Clock& clock;
        std::string applicationFolder; // holds TmpOmega\TempDir.ini
        Screen screen;
        MessageBoxes& messageBoxes;
        Application& application;
        Conversions conversions;
        // Where the file work of the conversions and the automatic mode runs.
        FileWorker& worker;
        // Tell the automatic mode about changes in the camera folder and in the start list's
        // folder as they happen; without them it looks once a second.
        FolderWatcher* cameraWatcher = nullptr;
        FolderWatcher* startListWatcher = nullptr;
        // Opens the operator's guide; without one, F1 and the menu entry say it is missing.
        Help* help = nullptr;
        // Where Journal.txt is written: a worker of its own, so that a share that does not
        // answer holds up no line; none: `worker`.
        FileWorker* journalWorker = nullptr;
        // Keeps a second program off the same settings; none: no check (tests).
        SingleInstance* singleInstance = nullptr;
        // Where the automatic mode's results (camera -> LOGICA) run their file work, apart from
        // the rest, so that a camera share that hangs holds up nothing else; null: `worker`.
        FileWorker* resultWorker = nullptr;
    };

    // The journal's list lies under the controls, across the whole window, which grows by its
    // height below the layout the tabs and buttons keep. This is the smallest window; a larger
    // one gives all its extra width and height to the journal.
    static constexpr Rect kJournalGeometry{120, 9000, 7680, 1800};
    static constexpr int kClientWidth = 7920;
    static constexpr int kClientHeight = kJournalGeometry.top + kJournalGeometry.height + 120;

    explicit MainWindow(Environment env);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // The start-up sequence; returns what the settings restore did. When another program runs
    // on the same settings already, it says so, touches no file and ends the program at once
    // (alreadyRunning() is then true).
    RestoreOutcome load();
    bool alreadyRunning() const { return alreadyRunning_; }

    // Where the handlers put the steps they could not do; each becomes a journal entry.
    StepFailures failures;
    // Every outcome of the session: conversions (by hand and automatic), steps that failed,
    // the automatic mode switched on and off, the start and the end. Also written, line by
    // line, to Journal.txt beside the settings (JournalFile).
    Journal journal;
    // Where the journal is drawn: a read-only list under the window's controls, as wide as
    // the window. It holds no entries of its own; a front end draws `journal` in it, newest
    // at the bottom.
    Control journalList;
    // The failures and warnings of `journal` the operator has not looked at, and the mark
    // above the journal that counts them ("2 échecs non lus"), shown only while there are any.
    // A click on the mark asks the front end to show the oldest of them (journalRowRequested)
    // and counts it as read.
    UnreadEntries unread;
    Button unreadMark;

    // The window's own controls, outside the tabs.
    MenuItem fileMenu;
    MenuItem optionsMenu;
    MenuItem versionMenu;
    // Opens the operator's guide, as F1 does.
    MenuItem helpMenu;
    TabStrip tabs;
    std::array<Panel, 2> tabPanels;
    Label chosenCameraName;
    Label cameraModelLabel;
    Button exitButton;
    CheckBox cameraModelBox;
    Label bannerLabel;

    // The working-folder dialog, created hidden with the window.
    WorkingFolderDialog workingFolderDialog;
    // Tab 1 (panel 0) and tab 2 (panel 1).
    StartListPanel startListPanel;
    ResultPanel resultPanel;
    // `autoModeButton` and `pollTimeLabel` live here.
    AutoMode autoMode;
    // Another start list chosen while the mode follows one; its `askTimer` is a timer a front
    // end drives, as the automatic mode's.
    StartListChoice startListChoice;

    // The run window while it is open, else null. The run window is opened by
    // `convertStartListButton`, runs when activated and closes itself; a tab switch closes it if it
    // is still open.
    RunWindow* runWindow() {
        return runWindow_ && !runWindow_->isClosed() ? runWindow_.get() : nullptr;
    }
    // Opens a run window, shown but not yet active (raises runWindowOpened).
    RunWindow& openRunWindow();

    // The control that holds the keyboard focus when the window shows: the first of the shown
    // tab, so that the arrow keys work at once.
    const Control& firstControlOfShownTab() const;

    // A key went down in the window. Handles Ctrl+Tab (next tab, from the last back to the
    // first) and F1 (the guide); returns whether it did.
    bool keyDown(Key key, Modifiers modifiers);

    // Opens the operator's guide in the system's browser, or says why it cannot.
    void openGuide();

    // The size of the client area in twips, as the user left it: never below kClientWidth x
    // kClientHeight. While the window is maximised these are the size it comes back to. Kept in
    // Passerelle.ini when the program ends, and given back (within the screen) by load().
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    bool maximised() const { return maximised_; }
    // The user resized the window, maximised it or brought it back: its client area is now
    // `width` x `height` twips, and `normalWidth` x `normalHeight` when neither maximised nor
    // minimised (as the system keeps it). The journal takes whatever exceeds the smallest window.
    void resizeClient(int width, int height, bool maximised, int normalWidth, int normalHeight);

    // The operator brought rows `first` to `last` of journal.entries() into view by scrolling
    // or clicking in the journal: the failures and warnings among them are read.
    void journalRowsSeen(std::size_t first, std::size_t last);

    // The window's close box or its system menu (`user`), or the system shutting down: saves
    // the settings and ends the program, saved or not. With the automatic mode on, the user is
    // asked first; returns false when they chose to stay.
    bool requestClose(bool user = true);

    // What the camera check box's state says, in words, into `cameraModelLabel`; a greyed box is
    // cleared.
    void applyCameraLabelRule();

    // Raised when a run window opens, for the front end to draw it until its `closed`. The
    // window may be destroyed any time after `closed`: drop every reference to it then.
    Event<RunWindow&> runWindowOpened;
    // Asks the front end to scroll the journal until this row of journal.entries() is in view.
    Event<std::size_t> journalRowRequested;
    // A failure or warning came while the window was not the active one: the front end asks
    // for the user's attention (the task bar button flashes).
    Event<> attentionRequested;
    // Passerelle was started again on the same settings: the front end brings this window to
    // the front, restored if it was minimised.
    Event<> broughtToFront;

    // Where the file work runs; a front end delivers what both hand back.
    FileWorker& fileWorker() { return env_.worker; }
    FileWorker& resultWorker() { return env_.resultWorker ? *env_.resultWorker : env_.worker; }

    // What the program remembers beside the settings line, as it stands now.
    const ProgramState& programState() const { return state_; }

private:
    SettingsValues currentSettings() const;
    void onTabSwitch();
    void onExitButton();
    bool leavingConfirmed();
    void restoreProgramState();
    void saveProgramState();
    void note(JournalKind kind, const std::string& text);
    void calledAgain();
    void noteEnd(const Status& saved);
    void runStartList();
    void closeRunWindow();
    void layOutClientArea(int width, int height);
    void applySavedWindowSize();
    void centreOnScreen();
    void showOldestUnread();

    Environment env_;
    JournalFile journalFile_;
    StartListWarnings startListWarnings_;
    std::unique_ptr<RunWindow> runWindow_;
    // Run windows closed before their conversion ended (a tab switch): kept until it has.
    std::vector<std::unique_ptr<RunWindow>> finishing_;
    ProgramState state_;
    // The settings' restore stopped partway: the later folders are the start-up ones.
    bool settingsInPart_ = false;
    bool stateSaveFailedSaid_ = false;
    bool leavingConfirmed_ = false;
    bool ended_ = false;
    bool alreadyRunning_ = false;
    int clientWidth_ = kClientWidth;
    int clientHeight_ = kClientHeight;
    bool maximised_ = false;
};

} // namespace passerelle
