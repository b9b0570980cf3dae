/*
 * Builds the main window from its Environment, with one StepFailures sink and one journal shared
 * by the two tab panels, the working-folder dialog, the automatic mode and the start-list choice.
 * The journal file follows that journal, and the unread tracker watches it. load() claims the
 * single instance, restores settings and program state, then shows the window. Later changes of
 * the start list, the automatic mode or the window size go into `state_` and are saved. Hand runs
 * use a RunWindow owned here and kept in `finishing_` while a closed window's conversion ends.
 * Both exit paths save and quit once, guarded by `ended_`.
 */
#include "ui/MainWindow.h"

#include "platform/Text.h"
#include "platform/WinPath.h"
#include "settings/SettingsFile.h"
#include "ui/RunNotes.h"

#include <algorithm>

namespace passerelle {

// Initializers listed before `env_` read the parameter `env`. `journalFile_` reads `env_`, which
// by then holds the parameter's contents. The outer size is the client size plus the screen's
// frame. Without a journal worker, the journal file writes on the general worker.
MainWindow::MainWindow(Environment env)
    : Window("mainWindow", "Programme de Conversion LOGICA -> OMEGA",
             {0, 0, kClientWidth + env.screen.frameWidthTwips,
              kClientHeight + env.screen.frameHeightTwips}),
      journal(env.clock), journalList("journalList", kJournalGeometry), unread(journal),
      unreadMark("unreadMark", {120, 8700, 4800, 255}, "",
                 "Afficher dans le journal le plus ancien message non lu"),
      fileMenu("fileMenu", {}, "&Fichier"), optionsMenu("optionsMenu", {}, "&Options"),
      versionMenu("versionMenu", {}, "&Version"), helpMenu("helpMenu", {}, "A&ide"),
      tabs("tabs", {240, 120, 6615, 7125},
           {{"Fichier LOGICA -> OMEGA", "Définir les options du Fichier *.evt et Startlist.csv"},
            {"Fichier OMEGA -> LOGICA", "Définir les options du Fichier *.cl et *.lif"}}),
      tabPanels{{{"tabPanels(0)", {Panel::kShownLeft, 480, 7465, 6945}},
                 {"tabPanels(1)", {Panel::kShownLeft, 480, 7455, 6945}}}},
      chosenCameraName("chosenCameraName", {240, 6840, 5000, 255}),
      cameraModelLabel("cameraModelLabel", {1440, 7440, 3800, 255}),
      exitButton("exitButton", {120, 8040, 1335, 495}, "&Sortir", "Fermeture du Programme"),
      cameraModelBox("cameraModelBox", {1680, 8040, 3135, 615}, "StartList pour Caméra Star"),
      bannerLabel("bannerLabel", {5520, 8280, 2280, 255}, "Passerelle 3.65"),
      workingFolderDialog(env.fs, env.applicationFolder, failures,
                          [this] { return currentSettings(); }),
      startListPanel(env.fs, failures, [this] { runStartList(); }),
      resultPanel(env.fs, env.worker, failures,
                  {chosenCameraName, cameraModelBox, workingFolderDialog.workingFolder},
                  env.conversions.result),
      autoMode({startListPanel, resultPanel, cameraModelBox, workingFolderDialog.workingFolder},
               {env.fs, env.worker, env.clock, failures, env.conversions.startList,
                env.cameraWatcher, env.startListWatcher, true, true, env.resultWorker,
                conversionMemoryPath(env.applicationFolder)}),
      startListChoice({startListPanel, autoMode, env.messageBoxes, caption(),
                       [this](JournalKind kind, const std::string& text) {
                           note(kind, text);
                       }},
                      env.fs, env.worker),
      env_(std::move(env)),
      journalFile_(env_.fs, env_.journalWorker ? *env_.journalWorker : env_.worker,
                   settingsFolder(env_.applicationFolder)) {
    // From here every entry added to `journal` also goes to the journal file.
    journalFile_.follow(journal);
    unreadMark.setVisible(false);
    unread.changed.connect([this] {
        const auto text = unread.markText();
        // An empty mark text hides the mark, and any other text is shown behind a warning sign.
        unreadMark.setCaption(text.empty() ? text : "\u26A0 " + text);
        unreadMark.setVisible(!text.empty());
    });
    unreadMark.clicked.connect([this] { showOldestUnread(); });
    journal.added.connect([this](const JournalEntry& entry) {
        // Attention is asked only for failures and warnings, and only while the window is shown
        // but is not the active one.
        const bool bad = entry.kind == JournalKind::Failed || entry.kind == JournalKind::Warning;
        if (bad && visible() && !active())
            attentionRequested.emit();
    });
    failures.recorded.connect(
        [this](const std::string& message) { note(JournalKind::Failed, message); });
    resultPanel.converted.connect([this](const ResultRun& run) { noteResultRun(journal, run); });
    // The journal line is written on every switch, but the state is saved only when the flag
    // really changes. A switch to the value already stored writes nothing.
    autoMode.switched.connect([this](bool on) {
        if (on) {
            const auto& followed = startListPanel.startListPath.caption();
            // A caption ending in "\" is only a folder, so no start list is named as followed.
            const bool file = !followed.empty() && followed.back() != '\\';
            note(JournalKind::Information,
                 "Mode automatique en marche : chaque nouveau fichier *.cl de " +
                     resultPanel.cameraFiles.path() + " est converti dans " +
                     resultPanel.lifFiles.path() +
                     (file ? " ; la liste de départ " + followed + " est suivie" : ""));
        } else {
            note(JournalKind::Information, "Mode automatique arrêté");
        }
        if (state_.automaticMode != on) {
            state_.automaticMode = on;
            saveProgramState();
        }
    });
    autoMode.said.connect([this](JournalKind kind, const std::string& text) { note(kind, text); });
    autoMode.startListFollowed.connect([this](const FollowedStartList& followed) {
        noteFollowedStartList(journal, followed, {}, &startListWarnings_);
    });
    startListPanel.startListPath.changed.connect([this] {
        const auto& path = startListPanel.startListPath.caption();
        // A folder, an empty caption or the path already stored leaves the state alone. A restore
        // that sets the saved path again therefore saves nothing.
        if (path.empty() || path.back() == '\\' || path == state_.startList)
            return;
        state_.startList = path;
        saveProgramState();
    });
    // A folder list whose folder has gone shows the nearest one that exists, and says so.
    const std::pair<FolderList*, const std::string*> folderLists[] = {
        {&startListPanel.startListFolder, &startListPanel.startListFrame.caption()},
        {&startListPanel.csvFolder, &startListPanel.csvFrame.caption()},
        {&resultPanel.cameraFolder, &resultPanel.cameraFrame.caption()},
        {&resultPanel.lifFolder, &resultPanel.lifFrame.caption()},
        {&workingFolderDialog.workingFolder, &workingFolderDialog.caption()}};
    // Each handler keeps pointers to its list and to its frame's caption, and reads both when the
    // folder is reported gone.
    for (const auto& entry : folderLists)
        entry.first->folderGone.connect(
            [this, list = entry.first, where = entry.second](const std::string& gone) {
                note(JournalKind::Warning, "Le dossier " + gone + " n'existe plus : « " + *where +
                                               " » montre " + list->path());
            });
    // Found gone by a look at its files: left only while the automatic mode is off. While it
    // runs, it waits for its folders to come back (a share reconnected, a key plugged in again)
    // rather than convert elsewhere.
    const std::pair<FileList*, FolderList*> listedFolders[] = {
        {&startListPanel.startListFiles, &startListPanel.startListFolder},
        {&resultPanel.cameraFiles, &resultPanel.cameraFolder},
        {&resultPanel.lifFiles, &resultPanel.lifFolder}};
    // A listing failure moves a folder list only when the automatic mode is off and the Status
    // says the folder is gone; any other failure leaves it where it is.
    for (const auto& entry : listedFolders)
        entry.first->listingFailed.connect([this, folders = entry.second](const Status& why) {
            if (!autoMode.isOn() && saysFolderGone(why))
                folders->leaveIfGone();
        });
    tabs.clicked.connect([this] { onTabSwitch(); });
    cameraModelBox.clicked.connect([this] { applyCameraLabelRule(); });
    optionsMenu.clicked.connect([this] {
        // Shown, raised and then activated, so the dialog's own activation deactivates the main
        // window.
        workingFolderDialog.show();
        workingFolderDialog.bringToFront();
        workingFolderDialog.activate();
    });
    versionMenu.clicked.connect([this] {
        // Whichever button closes it, nothing follows.
        env_.messageBoxes.information("Version Soft Pontavel", "Version 3.65.00 Mai 2019");
    });
    helpMenu.clicked.connect([this] { openGuide(); });
    exitButton.clicked.connect([this] { onExitButton(); });
    // One active window at a time: each return to the dialog is a new activation.
    activated.connect([this] { workingFolderDialog.deactivate(); });
    workingFolderDialog.activated.connect([this] { deactivate(); });
}

MainWindow::~MainWindow() = default;

// Integer division centres the outer frame. For example, a 19200-twip screen and an 8000-twip
// window give a left edge of 5600.
void MainWindow::centreOnScreen() {
    Rect outer = geometry();
    outer.left = (env_.screen.widthTwips - outer.width) / 2;
    outer.top = (env_.screen.heightTwips - outer.height) / 2;
    setGeometry(outer);
}

RestoreOutcome MainWindow::load() {
    // If another instance already holds the claim, `ended_` is set at once, so neither exit path
    // saves settings, state or journal lines over the other instance's. An empty RestoreOutcome is
    // returned.
    if (env_.singleInstance && !env_.singleInstance->becomeTheOne([this] { calledAgain(); })) {
        // Before anything is read or written: the settings, the journal and every output are
        // the other program's.
        alreadyRunning_ = true;
        ended_ = true;
        env_.messageBoxes.warning(
            "Passerelle",
            "Passerelle est déjà en marche sur ce PC, avec les réglages de " +
                settingsFolder(env_.applicationFolder) +
                " : sa fenêtre vient d'être mise au premier plan. Deux programmes convertiraient "
                "les mêmes fichiers, celui-ci s'arrête.");
        env_.application.quit();
        return {};
    }
    centreOnScreen();
    // Only the selected tab's panel is shown, the same rule onTabSwitch() applies.
    for (std::size_t i = 0; i < tabPanels.size(); ++i) {
        if (static_cast<long>(i) == tabs.selectedIndex())
            tabPanels[i].showPanel();
        else
            tabPanels[i].hidePanel();
    }
    // The automatic mode's poll timer stays off while the settings move the lists. It is not
    // enabled again anywhere in this method.
    autoMode.pollTimer.setEnabled(false);
    RestoreTargets targets{startListPanel.startListFiles,
                           startListPanel.startListFolder,
                           startListPanel.startListDrive,
                           startListPanel.csvFolder,
                           startListPanel.csvDrive,
                           resultPanel.cameraFolder,
                           resultPanel.cameraDrive,
                           resultPanel.cameraFiles,
                           resultPanel.lifFiles,
                           resultPanel.lifFolder,
                           resultPanel.lifDrive,
                           workingFolderDialog.workingFolder,
                           workingFolderDialog.workingDrive,
                           cameraModelBox};
    auto outcome = restoreSettings(env_.fs, env_.applicationFolder, targets, failures);
    // Remembered for restoreProgramState(), which then refuses to restart the automatic mode.
    settingsInPart_ = outcome.failedStep != 0;
    if (outcome.failedStep != 0)
        note(JournalKind::Warning, "réglages rétablis en partie : " + outcome.message);
    else if (outcome.fileRead)
        note(JournalKind::Information,
             "Démarrage : réglages lus dans " + settingsFilePath(env_.applicationFolder));
    else
        note(JournalKind::Information, "Démarrage : aucun réglage enregistré dans " +
                                           settingsFilePath(env_.applicationFolder));
    // Run after the restore so the label and the box agree with the restored camera model.
    applyCameraLabelRule();
    restoreProgramState();
    show();
    activate();
    return outcome;
}

void MainWindow::restoreProgramState() {
    auto read = readProgramState(env_.fs, env_.applicationFolder);
    if (!read.problem.empty())
        note(JournalKind::Warning, "état du programme relu en partie : " + read.problem);
    // Taken whole: restoring the choices below then writes nothing back.
    state_ = read.state;
    // `state_` has already taken a copy; `saved` is only a short name for the state as it was
    // read.
    const auto& saved = read.state;
    applySavedWindowSize();
    if (!saved.startList.empty()) {
        // The start list chosen last, where the restored folder list shows it.
        auto& files = startListPanel.startListFiles;
        // The saved path is normalised before its folder is taken, then compared ignoring case
        // with the folder the restored list shows. The name must also be selectable in that list.
        const auto folder = winpath::parentOf(winpath::normalize(saved.startList));
        if (text::equalIgnoringCase(folder, files.path()) &&
            files.setFileName(winpath::fileName(saved.startList))) {
            startListPanel.startListPath.setCaption(startListPanel.chosenFilePath());
        } else {
            note(JournalKind::Warning, "La liste de départ choisie la dernière fois, " +
                                           saved.startList +
                                           ", est introuvable : choisissez-la de nouveau");
        }
    }
    // When the state file could only be read in part, it is rewritten at once from what was read.
    if (!read.problem.empty())
        saveProgramState(); // what could be read, whole again
    autoMode.startLooking();
    if (saved.automaticMode && settingsInPart_) {
        // The folders not restored are the start-up ones: the mode would watch and write
        // where the meeting is not. Left off, said, until the operator has the folders back.
        note(JournalKind::Warning,
             "Mode automatique non remis en marche : les réglages n'ont été rétablis qu'en "
             "partie ; vérifiez les dossiers (un partage absent ?), puis appuyez sur « Marche »");
    } else if (saved.automaticMode) {
        note(JournalKind::Information,
             "Mode automatique remis en marche : il l'était quand Passerelle s'est arrêté");
        // Goes through the button's own handler, which raises `switched`. Since
        // `state_.automaticMode` is already true, that handler saves nothing.
        autoMode.autoModeButton.click();
    }
}

void MainWindow::saveProgramState() {
    // When the save fails because the settings folder does not exist yet, nothing is said and the
    // flag is left as it was.
    auto saved = passerelle::saveProgramState(env_.fs, env_.applicationFolder, state_);
    // Before the first save of the settings, their folder may not exist yet: the state goes
    // with the next save, as the settings line does.
    if (saved || !env_.fs.folderExists(settingsFolder(env_.applicationFolder))) {
        // A successful save clears the flag, so a later failure is said again. A run of failures
        // is said only once.
        stateSaveFailedSaid_ = stateSaveFailedSaid_ && !saved;
        return;
    }
    if (!stateSaveFailedSaid_)
        note(JournalKind::Warning, "état du programme non enregistré : " + saved.message());
    stateSaveFailedSaid_ = true;
}

bool MainWindow::leavingConfirmed() {
    // Asks only while the automatic mode is on. A Yes sticks for every later call, while a No asks
    // again next time.
    if (!autoMode.isOn() || leavingConfirmed_)
        return true;
    leavingConfirmed_ =
        env_.messageBoxes.question(caption(), "Le mode automatique est en marche. Quitter "
                                              "quand même ?") == MessageBoxes::Answer::Yes;
    return leavingConfirmed_;
}

// The start-list and lif folders are taken from the file lists, which can differ from their folder
// lists. The csv, camera and working folders come from folder lists.
SettingsValues MainWindow::currentSettings() const {
    SettingsValues v;
    v.evtFolder = startListPanel.startListFiles.path();
    v.csvFolder = startListPanel.csvFolder.path();
    v.clFolder = resultPanel.cameraFolder.path();
    v.lifFolder = resultPanel.lifFiles.path();
    v.workFolder = workingFolderDialog.workingFolder.path();
    v.cameraModel = cameraModelBox.value();
    return v;
}

void MainWindow::applyCameraLabelRule() {
    // Writing the value back leaves the box either checked or cleared: any other value it held
    // becomes kCleared.
    if (cameraModelBox.value() == CheckBox::kChecked) {
        cameraModelLabel.setCaption(" StartList pour Caméra OSV STAR");
        cameraModelBox.setValue(CheckBox::kChecked);
    } else {
        cameraModelLabel.setCaption("StartList pour Caméra Scan 'O' Vision");
        cameraModelBox.setValue(CheckBox::kCleared);
    }
}

void MainWindow::onTabSwitch() {
    // The run window goes first; a running conversion still ends and reports, see
    // closeRunWindow().
    closeRunWindow();
    for (std::size_t i = 0; i < tabPanels.size(); ++i) {
        if (static_cast<long>(i) == tabs.selectedIndex())
            tabPanels[i].showPanel();
        else
            tabPanels[i].hidePanel();
    }
}

const Control& MainWindow::firstControlOfShownTab() const {
    // Tab 1 gives the result panel's drive list, and any other index gives the start-list drive
    // list.
    if (tabs.selectedIndex() == 1)
        return resultPanel.cameraDrive;
    return startListPanel.startListDrive;
}

bool MainWindow::keyDown(Key key, Modifiers modifiers) {
    // Only F1 with no modifier, and Ctrl+Tab with Control alone, are handled. The return value
    // says whether the key was used.
    if (key == Key::F1 && modifiers == NoModifier) {
        openGuide();
        return true;
    }
    if (key != Key::Tab || modifiers != ControlModifier)
        return false;
    long next = tabs.selectedIndex() + 1;
    // Wraps around: with two tabs, from index 1 next is 2, which is not less than 2, so tab 0 is
    // selected.
    tabs.select(next >= tabs.tabCount() ? 0 : next);
    return true;
}

void MainWindow::openGuide() {
    const char* title = "Guide de l'opérateur";
    // Without a Help the operator is told the guide is not delivered. An opening that was both
    // found and opened shows no message.
    if (!env_.help) {
        env_.messageBoxes.warning(title,
                                  "Le guide de l'opérateur n'est pas livré avec ce programme.");
        return;
    }
    const auto opening = env_.help->openGuide();
    if (!opening.found)
        env_.messageBoxes.warning(
            title,
            "Le guide de l'opérateur est introuvable : il devrait être ici : " + opening.where +
                ". Il est livré avec Passerelle (guide.html, à côté du programme) : "
                "recopiez tous les fichiers de Passerelle.");
    else if (!opening.opened)
        env_.messageBoxes.warning(title, "Le guide de l'opérateur ne s'est pas ouvert dans le "
                                         "navigateur : " +
                                             opening.why +
                                             ". Ouvrez-le à la main : " + opening.where);
}

void MainWindow::resizeClient(int width, int height, bool maximised, int normalWidth,
                              int normalHeight) {
    maximised_ = maximised;
    // The normal size is stored, floored at the minimum client size, so a maximised window saves
    // the size it returns to. The layout still uses the actual width and height.
    clientWidth_ = std::max(normalWidth, kClientWidth);
    clientHeight_ = std::max(normalHeight, kClientHeight);
    // Saved with the rest of the state, when the program ends.
    state_.windowWidth = clientWidth_;
    state_.windowHeight = clientHeight_;
    state_.windowMaximized = maximised_;
    layOutClientArea(width, height);
}

void MainWindow::layOutClientArea(int width, int height) {
    width = std::max(width, kClientWidth);
    height = std::max(height, kClientHeight);
    Rect journalPlace = kJournalGeometry;
    // The journal list takes all the extra room: a client 1000 twips wider than the minimum gives
    // a journal 1000 twips wider.
    journalPlace.width += width - kClientWidth;
    journalPlace.height += height - kClientHeight;
    journalList.setGeometry(journalPlace);
    Rect outer = geometry();
    outer.width = width + env_.screen.frameWidthTwips;
    outer.height = height + env_.screen.frameHeightTwips;
    setGeometry(outer);
}

void MainWindow::applySavedWindowSize() {
    // A width or height of zero or less means no size was saved, and the start-up geometry stays.
    if (state_.windowWidth <= 0 || state_.windowHeight <= 0)
        return;
    // Another screen may be smaller than the one the size was left on: within this one.
    const auto& screen = env_.screen;
    int width = state_.windowWidth, height = state_.windowHeight;
    if (screen.widthTwips > 0)
        width = std::min(width, screen.widthTwips - screen.frameWidthTwips);
    if (screen.heightTwips > 0)
        height = std::min(height, screen.heightTwips - screen.frameHeightTwips);
    // The minimum is applied after the screen bound, so on a screen smaller than the minimum
    // client the minimum wins.
    clientWidth_ = std::max(width, kClientWidth);
    clientHeight_ = std::max(height, kClientHeight);
    maximised_ = state_.windowMaximized;
    layOutClientArea(clientWidth_, clientHeight_);
    centreOnScreen();
}

void MainWindow::journalRowsSeen(std::size_t first, std::size_t last) {
    // The unread tracker is told which journal rows are now in view, so they count as read.
    unread.seen(first, last);
}

void MainWindow::showOldestUnread() {
    const auto row = unread.oldestRow();
    if (!row)
        return;
    // Marked seen before the row is requested, so the mark moves on to the next unread entry.
    unread.seen(*row, *row);
    journalRowRequested.emit(*row);
}

RunWindow& MainWindow::openRunWindow() {
    closeRunWindow();
    // Only windows that are no longer running are dropped. A window therefore lives at least until
    // its conversion has ended and `finished` has fired.
    std::erase_if(finishing_, [](const auto& run) { return !run->running(); });
    runWindow_ = std::make_unique<RunWindow>(
        env_.fs, env_.worker,
        RunWindow::Sources{startListPanel.startListPath, cameraModelBox, startListPanel.csvFolder,
                           workingFolderDialog.workingFolder},
        env_.conversions.startList);
    // The handler holds the window's raw pointer, which stays valid while `runWindow_` or
    // `finishing_` owns it.
    runWindow_->finished.connect([this, run = runWindow_.get()](const StartListOutcome& outcome) {
        noteStartListRun(journal, outcome);
        // Warnings are remembered only for a run that began, so an immediate end with no start
        // list leaves them as they were.
        if (outcome.begun)
            startListWarnings_.remember(run->inputs().evtPath, outcome.report);
        autoMode.startListConvertedByHand(run->inputs(), outcome);
        bringToFront();
    });
    runWindow_->show();
    runWindowOpened.emit(*runWindow_);
    return *runWindow_;
}

void MainWindow::closeRunWindow() {
    if (!runWindow_)
        return;
    runWindow_->close();
    // Its conversion goes on to its end on the file worker, and still says what it did.
    if (runWindow_->running())
        finishing_.push_back(std::move(runWindow_));
    runWindow_.reset();
}

void MainWindow::runStartList() {
    // The run reads `startListPath`: the file the list highlights, even one still held back.
    startListChoice.takeHeldChoice();
    auto& run = openRunWindow();
    // A window just shown becomes the active one; its activation is the run.
    run.activate();
    // A run with no start list ends and closes within the activation. Such a window is released
    // here rather than waiting for the next open.
    if (runWindow_ && runWindow_->isClosed() && !runWindow_->running())
        runWindow_.reset();
}

void MainWindow::onExitButton() {
    // After the end, or if the operator declines, the press does nothing.
    if (ended_ || !leavingConfirmed())
        return;
    autoMode.pollTimer.setEnabled(false);
    auto saved = saveSettings(env_.fs, env_.applicationFolder, currentSettings());
    if (!saved) {
        const auto folder = settingsFolder(env_.applicationFolder);
        // Only a missing folder is worth staying for: once created, the next press saves.
        // Anything else would keep the user from leaving at every press.
        if (!env_.fs.folderExists(folder) &&
            createSettingsFolder(env_.fs, env_.applicationFolder)) {
            note(JournalKind::Warning,
                 "réglages non enregistrés : dossier " + folder +
                     " créé ; appuyez de nouveau sur Sortir pour enregistrer et quitter");
            return;
        }
    }
    // The state is saved after the settings, so a newly created settings folder can receive it.
    saveProgramState();
    noteEnd(saved);
    ended_ = true;
    env_.application.quit();
}

bool MainWindow::requestClose(bool user) {
    if (ended_)
        return true;
    // Only a close the user asked for needs confirming; any other close goes through without
    // asking.
    if (user && !leavingConfirmed())
        return false;
    auto saved = saveSettings(env_.fs, env_.applicationFolder, currentSettings());
    // A failed save still closes: the folder is created only for a later run, and the program
    // state is saved only when the settings were.
    if (!saved)
        createSettingsFolder(env_.fs, env_.applicationFolder);
    else
        saveProgramState();
    noteEnd(saved);
    ended_ = true;
    env_.application.quit();
    return true;
}

void MainWindow::calledAgain() {
    // After the end, a second launch writes nothing and raises nothing.
    if (ended_)
        return;
    note(
        JournalKind::Information,
        "Passerelle lancé une seconde fois : ce programme-ci reste le seul, sa fenêtre est mise au "
        "premier plan");
    broughtToFront.emit();
}

void MainWindow::note(JournalKind kind, const std::string& text) {
    // Every journal line from this window passes here, so the journal file, the unread mark and
    // the attention request all see it.
    journal.add(kind, text);
}

void MainWindow::noteEnd(const Status& saved) {
    // A settings save that failed ends the journal with a failure that carries the Status message.
    if (saved)
        note(JournalKind::Information, "Fin : réglages enregistrés");
    else
        note(JournalKind::Failed, "Fin : réglages non enregistrés : " + saved.message());
}

} // namespace passerelle
