/*
 * Drives the main window end to end through the harness's Program, whose screen, drives, clock,
 * message boxes, help, lock and conversions each test sets before start() and inspects afterwards.
 * Each test seeds a settings line or files, starts the program, acts on controls (clicks, keys,
 * timers, resizes) and checks geometry, captions, journal lines and what the harness recorded. A
 * settings line is semicolon-separated folders followed by a flag; a flag of 1 shows up as a
 * camera box at 1 and as a star run. p.settle() is called after actions whose results come later,
 * before they are checked.
 */
#include "platform/Text.h"

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;

// The outer size is the client plus the frame, 8040 x 11640, with left = (screen width - 8040) / 2
// and top = (screen height - 11640) / 2. So 19200 x 14400 gives 5580, 1380, and 7000 x 6000 gives
// -520, -2820: the centring is not clamped to the screen.
TEST(MainWindow, StartsCentredOnTheFirstTabWithTheAutomaticModeOff) {
    struct Case {
        Screen screen;
        Rect expected;
    };
    // The window is 7920 x 10920 twips (the journal under the controls) inside a frame of
    // 120 x 720.
    for (auto c : {Case{{19200, 14400, 120, 720}, {5580, 1380, 8040, 11640}},
                   Case{{7000, 6000, 120, 720}, {-520, -2820, 8040, 11640}}}) {
        Program p;
        p.screen = c.screen;
        // The trailing flag 1 is why the camera box starts at 1 with the OSV STAR label, leading
        // space included.
        p.saveSettings(";c:\\;c:\\;c:\\;c:\\;c:\\;1;\r\n");
        auto& frm = p.start();
        EXPECT_EQ(frm.geometry(), c.expected);
        EXPECT_TRUE(frm.visible());
        EXPECT_EQ(frm.tabs.selectedIndex(), 0);
        // The shown tab panel sits at left 210; the hidden one is parked at -20000 and disabled.
        EXPECT_EQ(frm.tabPanels[0].geometry().left, 210);
        EXPECT_TRUE(frm.tabPanels[0].enabled());
        EXPECT_EQ(frm.tabPanels[1].geometry().left, -20000);
        EXPECT_FALSE(frm.tabPanels[1].enabled());
        // The mode starts off although the poll timer already holds its 4000 ms interval.
        EXPECT_FALSE(frm.autoMode.pollTimer.enabled());
        EXPECT_EQ(frm.autoMode.pollTimer.interval(), 4000);
        EXPECT_EQ(frm.autoMode.autoModeButton.caption(), "&Marche");
        EXPECT_EQ(frm.autoMode.pollTimeLabel.caption(), "");
        EXPECT_EQ(frm.cameraModelBox.value(), 1);
        EXPECT_EQ(frm.cameraModelLabel.caption(), " StartList pour Caméra OSV STAR");
    }
}

// Whatever the restore did, the labels the conversions read name the folders their lists show,
// so that the first camera file is converted into the LOGICA folder on screen.
TEST(MainWindow, LabelsNameTheFoldersShownFromTheStartWhateverTheRestoreDid) {
    struct Case {
        const char* what;
        // cameraFolder is both where the fixture camera file is put and what the chosen-file label
        // must show.
        std::optional<std::string> settings; // none: no settings file
        std::string cameraFolder;            // where the list of camera files stands
    };
    const Case cases[] = {
        // The saved result folder is the folder the program starts in: restoring it moves
        // nothing, so no reaction fills the label.
        {"saved folder is the start folder", ";c:\\lif;c:\\lif;d:\\cam;c:\\lif;c:\\lif;0;\r\n",
         "d:\\cam"},
        {"no settings file", std::nullopt, "c:\\lif"},
        // The camera-list drive q: does not exist: the restore stops at step 6, before the
        // result side.
        {"restore stops early", ";c:\\lif;q:\\cam;d:\\cam;d:\\lif;c:\\lif;0;\r\n", "c:\\lif"},
    };
    for (const auto& c : cases) {
        Program p;
        // Starting in c:\lif means that with no settings, or a restore that stops before the
        // result side, the camera list also shows c:\lif.
        p.fs.startFolder = "c:\\lif";
        p.conversions = realConversions();
        p.drives.makeFolder("c:\\lif");
        p.drives.makeFolder("d:\\lif");
        // The real conversions turn this fixture, put as 12S2CAF.cl, into 100M HAIES CAF.lif, the
        // name checked below.
        p.put(winpath::join(c.cameraFolder, "12S2CAF.cl"),
              test::readFixture("results/scanovision.cl"));
        if (c.settings)
            p.saveSettings(*c.settings);
        auto& frm = p.start();
        auto& panel = frm.resultPanel;

        // List paths carry no trailing separator, while the labels do (c:\lif against c:\lif\).
        EXPECT_EQ(panel.lifFiles.path(), "c:\\lif") << c.what;
        EXPECT_EQ(panel.lifFolderLabel.caption(), "c:\\lif\\") << c.what;
        EXPECT_EQ(panel.chosenCameraFile.caption(), winpath::withTrailingSeparator(c.cameraFolder))
            << c.what;
        EXPECT_EQ(frm.startListPanel.startListPath.caption(), "c:\\lif\\") << c.what;
        EXPECT_EQ(frm.startListPanel.csvFolderLabel.caption(), frm.startListPanel.csvFolder.path())
            << c.what;

        // Turning the mode on converts the waiting camera file once settled. The name it writes
        // appears both in the written-names list and in the *.lif list.
        frm.autoMode.autoModeButton.click();
        p.settle();
        EXPECT_TRUE(p.drives.exists("c:\\lif\\100M HAIES CAF.lif")) << c.what;
        EXPECT_EQ(panel.writtenLifNames.items(), std::vector<std::string>{"100M HAIES CAF.lif"})
            << c.what;
        EXPECT_EQ(panel.lifFiles.names(), std::vector<std::string>{"100M HAIES CAF.lif"}) << c.what;
        // The manual button writes to the same place.
        std::filesystem::remove(p.drives.native("c:\\lif\\100M HAIES CAF.lif"));
        ASSERT_TRUE(panel.cameraFiles.click(0)) << c.what;
        panel.convertResultButton.click();
        EXPECT_TRUE(p.drives.exists("c:\\lif\\100M HAIES CAF.lif")) << c.what;
    }
}

// The status line says what the user should know although nothing failed: the encoding a file
// was read in, and the name a heat's *.lif went under beside another heat's.
TEST(MainWindow, StatusSaysTheEncodingReadAndTheNameChosen) {
    // Two heats of one race: 12S1CAF.cl keeps the fixture's bytes while 12S2CAF.cl is saved again
    // as UTF-8. Each heat has its Temp file in c:\work, with the race header line before the
    // fixture's competitors. The expected line shows heat 2 reported as read in UTF-8, and written
    // under the ' (2)' name because heat 1 already holds 100M HAIES CAF.lif.
    Program p;
    p.conversions = realConversions();
    for (const char* f : {"c:\\cam", "c:\\lif", "c:\\work"})
        p.drives.makeFolder(f);
    const auto camera = test::readFixture("results/scanovision.cl");
    p.put("c:\\cam\\12S1CAF.cl", camera);
    p.put("c:\\cam\\12S2CAF.cl", text::decode1252(camera)); // saved again as UTF-8
    const auto competitors = test::readFixture("results/scanovision_competitors");
    p.drives.put("c:\\work\\Temp12S1CAF", "12,S,1,100m Haies CAF,\r\n" + competitors);
    p.drives.put("c:\\work\\Temp12S2CAF", "12,S,2,100m Haies CAF,\r\n" + competitors);
    p.saveSettings(";c:\\;c:\\;c:\\cam;c:\\lif;c:\\work;0;\r\n");
    auto& frm = p.start();
    frm.autoMode.autoModeButton.click();
    p.settle();
    // substr(10) skips the time of day at the start of the journal line.
    EXPECT_EQ(test::lastJournalLine(frm).substr(10),
              "12S2CAF.cl : c:\\lif\\100M HAIES CAF (2).lif écrit ; texte lu en UTF-8 et "
              "converti en Windows-1252 ; 100M HAIES CAF.lif tient déjà les résultats d'une "
              "autre course (course 12, tour S, série 1) : résultats écrits sous 100M HAIES "
              "CAF (2).lif");
}

// Only Tab with Control and no other modifier is handled, and it toggles between the two tabs (0
// to 1, 1 back to 0). Ctrl+Shift, Ctrl+Alt, plain Tab and another key with Ctrl return false and
// leave the tab as it was.
TEST(MainWindow, CtrlTabAloneMovesToTheNextTabAndBackToTheFirst) {
    struct Case {
        long from;
        Key key;
        Modifiers modifiers;
        bool handled;
        long to;
    };
    for (auto c :
         {Case{0, Key::Tab, ControlModifier, true, 1}, Case{1, Key::Tab, ControlModifier, true, 0},
          Case{0, Key::Tab, ControlModifier | ShiftModifier, false, 0},
          Case{1, Key::Tab, ControlModifier | AltModifier, false, 1},
          Case{0, Key::Tab, NoModifier, false, 0},
          Case{0, Key::Other, ControlModifier, false, 0}}) {
        Program p;
        auto& frm = p.start();
        frm.tabs.click(c.from);
        EXPECT_EQ(frm.keyDown(c.key, c.modifiers), c.handled);
        EXPECT_EQ(frm.tabs.selectedIndex(), c.to);
        // 1 - c.to picks the other of the two panels, which must stay parked at -20000.
        EXPECT_EQ(frm.tabPanels[static_cast<std::size_t>(c.to)].geometry().left, 210);
        EXPECT_EQ(frm.tabPanels[static_cast<std::size_t>(1 - c.to)].geometry().left, -20000);
    }
}

// Changing tab with a run window open fires its closed signal and drops it without recording any
// start-list run. The new tab is still shown.
TEST(MainWindow, TabSwitchClosesARunWindowStillOpen) {
    Program p;
    auto& frm = p.start();
    auto& run = frm.openRunWindow();
    bool closed = false;
    run.closed.connect([&] { closed = true; });
    frm.tabs.click(1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(frm.runWindow(), nullptr);
    EXPECT_TRUE(p.startListRuns.empty());
    EXPECT_EQ(frm.tabPanels[1].geometry().left, 210);
}

TEST(MainWindow, VersionMessageChangesNothingWhicheverButtonCloses) {
    // Whichever answer closes the box, the program keeps running and its window stays visible.
    // Each shown box is recorded as title, '|', text.
    for (auto answer : {MessageBoxes::Answer::Ok, MessageBoxes::Answer::Cancel}) {
        Program p;
        p.messages.answer = answer;
        auto& frm = p.start();
        frm.versionMenu.click();
        EXPECT_EQ(p.messages.shown,
                  (std::vector<std::string>{"Version Soft Pontavel|Version 3.65.00 Mai 2019"}));
        EXPECT_EQ(p.application.quits, 0);
        EXPECT_TRUE(frm.visible());
    }
}

// The controls keep their places; the journal takes all the extra room, never less than in the
// smallest window; the size to come back to is the system's normal size, not the maximised one.
TEST(MainWindow, AGrownWindowGivesItsExtraRoomToTheJournal) {
    struct Case {
        const char* what;
        int width, height;
        bool maximised;
        int normalWidth, normalHeight;
        Rect journal;
        int keptWidth, keptHeight;
    };
    // w and h are the smallest client size. The smallest journal {120, 9000, 7680, 1800} gives w =
    // 7680 + 2 x 120 and h = 9000 + 1800 + 120.
    const int w = MainWindow::kClientWidth, h = MainWindow::kClientHeight;
    // Worked numbers: 12000 x 15000 gives a journal 12000 - 240 = 11760 wide and 15000 - 9120 =
    // 5880 high. 5000 x 9000 falls back to the smallest journal and kept size. Maximised 28800 x
    // 16000 gives 28560 x 6880, while the normal 9000 x 12000 passed in is what is kept.
    const Case cases[] = {
        {"smallest", w, h, false, w, h, {120, 9000, 7680, 1800}, w, h},
        {"larger", 12000, 15000, false, 12000, 15000, {120, 9000, 11760, 5880}, 12000, 15000},
        {"below the smallest", 5000, 9000, false, 5000, 9000, {120, 9000, 7680, 1800}, w, h},
        {"maximised", 28800, 16000, true, 9000, 12000, {120, 9000, 28560, 6880}, 9000, 12000},
    };
    for (const auto& c : cases) {
        Program p;
        auto& frm = p.start();
        const auto left = frm.exitButton.geometry();
        frm.resizeClient(c.width, c.height, c.maximised, c.normalWidth, c.normalHeight);
        EXPECT_EQ(frm.journalList.geometry(), c.journal) << c.what;
        EXPECT_EQ(frm.clientWidth(), c.keptWidth) << c.what;
        EXPECT_EQ(frm.clientHeight(), c.keptHeight) << c.what;
        EXPECT_EQ(frm.maximised(), c.maximised) << c.what;
        // The outer width is the client width, raised to at least w, plus the screen's frame
        // width.
        EXPECT_EQ(frm.geometry().width, std::max(c.width, w) + p.screen.frameWidthTwips) << c.what;
        EXPECT_EQ(frm.exitButton.geometry(), left) << c.what;
    }
}

// The size the user left comes back at the next start, centred, within a screen that may be
// smaller than the last one, never below the smallest window.
TEST(MainWindow, TheWindowSizeComesBackAfterARestartWithinTheScreen) {
    struct Case {
        const char* what;
        Screen screen;
        bool maximised;
        int width, height; // at the next start
    };
    // Worked numbers: a 10000 x 12000 screen with a 120 x 720 frame leaves room for 9880 x 11280,
    // so the saved 12000 x 13000 is cut to that. On 7000 x 6000 not even the smallest fits, and
    // the smallest is kept anyway.
    const Case cases[] = {
        {"same screen", {19200, 14400, 120, 720}, false, 12000, 13000},
        {"maximised", {19200, 14400, 120, 720}, true, 12000, 13000},
        {"smaller screen", {10000, 12000, 120, 720}, false, 9880, 11280},
        {"tiny screen",
         {7000, 6000, 120, 720},
         false,
         MainWindow::kClientWidth,
         MainWindow::kClientHeight},
    };
    for (const auto& c : cases) {
        Program p;
        p.saveSettings(";c:\\;c:\\;c:\\;c:\\;c:\\;0;\r\n");
        auto& before = p.start();
        // The maximised case resizes to 19000 x 13600 but passes the same 12000 x 13000 normal
        // size. So the ini holds 12000x13000 either way, and only FenetreAgrandie differs.
        before.resizeClient(c.maximised ? 19000 : 12000, c.maximised ? 13600 : 13000, c.maximised,
                            12000, 13000);
        before.exitButton.click();
        ASSERT_EQ(p.application.quits, 1) << c.what;
        // ListeDeDepart is empty because no start list was chosen in this test.
        EXPECT_EQ(
            p.drives.get("c:\\prog\\TmpOmega\\Passerelle.ini"),
            std::string(
                "ListeDeDepart=\r\nModeAutomatique=0\r\nFenetre=12000x13000\r\nFenetreAgrandie=") +
                (c.maximised ? "1" : "0") + "\r\n")
            << c.what;

        p.screen = c.screen;
        auto& after = p.start();
        EXPECT_EQ(after.clientWidth(), c.width) << c.what;
        EXPECT_EQ(after.clientHeight(), c.height) << c.what;
        EXPECT_EQ(after.maximised(), c.maximised) << c.what;
        EXPECT_EQ(after.journalList.geometry().height, c.height - 9120) << c.what;
        const Rect outer = after.geometry();
        EXPECT_EQ(outer.width, c.width + 120) << c.what;
        // Centring uses the new screen's width: 19200 with a 12120 outer width gives a left of
        // 3540.
        EXPECT_EQ(outer.left, (c.screen.widthTwips - outer.width) / 2) << c.what;
    }
}

// A size remembered below the smallest window (written by hand, or left by a window manager that
// let the frame shrink) is not restored: the window starts at its smallest.
TEST(MainWindow, ARememberedSizeBelowTheSmallestIsNotRestored) {
    Program p;
    // The ini holds only the window keys, and 6300 x 7800 is under w x h. So the window and
    // journal start at their smallest constants.
    p.drives.put("c:\\prog\\TmpOmega\\Passerelle.ini",
                 "Fenetre=6300x7800\r\nFenetreAgrandie=0\r\n");
    auto& frm = p.start();
    EXPECT_EQ(frm.clientWidth(), MainWindow::kClientWidth);
    EXPECT_EQ(frm.clientHeight(), MainWindow::kClientHeight);
    EXPECT_EQ(frm.journalList.geometry(), MainWindow::kJournalGeometry);
}

// A folder that has gone from under its list (deleted, renamed): the list shows the nearest one
// that exists, at the next look, and the journal says where it went.
TEST(MainWindow, AFolderThatHasGoneIsLeftForTheNearestOneAndSaid) {
    // Removing the camera-file folder and firing lookTimer moves the folder and file lists to its
    // parent, c:\meet. The label keeps its trailing separator, and the journal adds a Warning
    // naming the list.
    Program p;
    for (const char* folder :
         {"c:\\meet\\logica", "c:\\meet\\csv", "c:\\meet\\cam", "c:\\meet\\lif", "c:\\meet\\work"})
        p.drives.makeFolder(folder);
    p.saveSettings(
        ";c:\\meet\\logica;c:\\meet\\csv;c:\\meet\\cam;c:\\meet\\lif;c:\\meet\\work;0;\r\n");
    auto& frm = p.start();
    ASSERT_EQ(frm.resultPanel.cameraFolder.path(), "c:\\meet\\cam");

    std::filesystem::remove_all(p.drives.native("c:\\meet\\cam"));
    frm.autoMode.lookTimer.fire();
    EXPECT_EQ(frm.resultPanel.cameraFolder.path(), "c:\\meet");
    EXPECT_EQ(frm.resultPanel.cameraFiles.path(), "c:\\meet");
    EXPECT_EQ(frm.resultPanel.chosenCameraFile.caption(), "c:\\meet\\");
    EXPECT_EQ(
        frm.journal.entries().back().text,
        "Le dossier c:\\meet\\cam n'existe plus : « Répertoire Fichier *.cl » montre c:\\meet");
    EXPECT_EQ(frm.journal.entries().back().kind, JournalKind::Warning);
}

// A failure or warning the operator has not looked at stays counted above the journal until
// they scroll to it or click the mark, which shows the oldest; while the window is in the
// background each one asks for attention.
TEST(MainWindow, UnreadFailuresAreMarkedUntilSeenAndAskForAttentionFromBehind) {
    // Row numbers count the start-up entry as row 0, so the first failure is row 1 and the warning
    // is row 4. Only the warning, added while the window was deactivated, asks for attention. The
    // Done entry added then does not, and neither does the failure added in front.
    Program p;
    auto& frm = p.start();
    std::vector<std::size_t> rowsShown;
    int attention = 0;
    frm.journalRowRequested.connect([&](std::size_t row) { rowsShown.push_back(row); });
    frm.attentionRequested.connect([&] { ++attention; });
    EXPECT_FALSE(frm.unreadMark.visible());

    frm.journal.add(JournalKind::Failed, "13F1.cl : aucun fichier *.lif écrit");
    frm.journal.add(JournalKind::Done, "14F1.cl : c:\\lif\\14F1.lif écrit");
    EXPECT_EQ(attention, 0); // the window is in front
    frm.deactivate();
    frm.journal.add(JournalKind::Done, "15F1.cl : c:\\lif\\15F1.lif écrit");
    frm.journal.add(
        JournalKind::Warning,
        "16F1.cl : c:\\lif\\16F1.lif écrit ; 1 problème : dossard 4 absent de la liste de départ");
    EXPECT_EQ(attention, 1);
    EXPECT_TRUE(frm.unreadMark.visible());
    EXPECT_EQ(frm.unreadMark.caption(), "\u26A0 1 échec et 1 avertissement non lus");

    frm.activate();
    // Clicking the mark requests the oldest unread row and counts it as read, leaving the warning.
    // Seeing rows 2 to 4 covers the warning and hides the mark; a click on the hidden mark
    // requests nothing.
    frm.unreadMark.click();
    EXPECT_EQ(rowsShown, std::vector<std::size_t>{1}); // after the start-up's entry
    EXPECT_EQ(frm.unreadMark.caption(), "\u26A0 1 avertissement non lu");
    frm.journalRowsSeen(2, 4);
    EXPECT_FALSE(frm.unreadMark.visible());
    frm.unreadMark.click();
    EXPECT_EQ(rowsShown.size(), 1u);
}

// Plain F1 is handled and Ctrl+F1 is not, so F1 plus the menu make two openings. An answer whose
// first flag is false gives the missing-guide message. A first flag true with the second false
// gives the refused message, quoting the reason. Both true shows nothing.
TEST(MainWindow, F1AndTheHelpMenuOpenTheGuideOrSayWhyNot) {
    struct Case {
        const char* what;
        Help::Opening answer;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"opened", {true, true, "c:\\prog\\guide.html", {}}, {}},
        {"missing",
         {false, false, "c:\\prog\\guide.html", {}},
         {"Guide de l'opérateur|Le guide de l'opérateur est introuvable : il devrait être ici : "
          "c:\\prog\\guide.html. Il est livré avec Passerelle (guide.html, à côté du "
          "programme) : recopiez tous les fichiers de Passerelle."}},
        {"refused",
         {true, false, "c:\\prog\\guide.html", "aucun navigateur"},
         {"Guide de l'opérateur|Le guide de l'opérateur ne s'est pas ouvert dans le navigateur : "
          "aucun navigateur. Ouvrez-le à la main : c:\\prog\\guide.html"}},
    };
    for (const auto& c : cases) {
        Program p;
        p.help.answer = c.answer;
        auto& frm = p.start();
        const auto entries = frm.journal.addedCount();
        EXPECT_TRUE(frm.keyDown(Key::F1, NoModifier)) << c.what;
        EXPECT_FALSE(frm.keyDown(Key::F1, ControlModifier)) << c.what;
        frm.helpMenu.click();
        EXPECT_EQ(p.help.openings, 2) << c.what;
        // Each failing opening shows its message once, so the expected list is doubled for the two
        // openings.
        auto twice = c.shown;
        twice.insert(twice.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(p.messages.shown, twice) << c.what;
        // Nothing else: no journal entry, the same tab, the program goes on.
        EXPECT_EQ(frm.journal.addedCount(), entries) << c.what;
        EXPECT_EQ(frm.tabs.selectedIndex(), 0) << c.what;
        EXPECT_EQ(p.application.quits, 0) << c.what;
    }
}

// Two programs on one settings folder would convert every camera file twice and write their
// settings and journals over each other's: the second says so and leaves without a trace.
TEST(MainWindow, ASecondStartOnTheSameSettingsLeavesTheFirstAloneAndBringsItForward) {
    // The lock keeps the first caller's callback and returns true. Any later caller runs that
    // callback, which brings the first window forward, and gets false.
    struct OneOnly final : SingleInstance {
        std::function<void()> first;
        bool becomeTheOne(std::function<void()> calledAgain) override {
            if (first) {
                first();
                return false;
            }
            first = std::move(calledAgain);
            return true;
        }
    } lock;
    Program first;
    first.singleInstance = &lock;
    auto& frm = first.start();
    int forward = 0;
    frm.broughtToFront.connect([&] { ++forward; });

    Program second;
    second.singleInstance = &lock;
    // A flag of 1 here lets the unchanged settings line below show that the second program wrote
    // nothing over it.
    second.saveSettings(";c:\\;c:\\;c:\\;c:\\;c:\\;1;\r\n");
    auto& other = second.start();
    EXPECT_TRUE(other.alreadyRunning());
    EXPECT_FALSE(other.visible());
    EXPECT_EQ(second.application.quits, 1);
    ASSERT_EQ(second.messages.shown.size(), 1u);
    EXPECT_EQ(second.messages.shown[0],
              "Passerelle|Passerelle est déjà en marche sur ce PC, avec les réglages de "
              "c:\\prog\\TmpOmega : sa fenêtre vient d'être mise au premier plan. Deux programmes "
              "convertiraient les mêmes fichiers, celui-ci s'arrête.");
    // Its leaving writes nothing either.
    EXPECT_TRUE(other.requestClose());
    // TempDir.ini is the only file in the settings folder, so no Passerelle.ini was written by the
    // second program.
    EXPECT_EQ(second.drives.namesIn(second.appFolder + "\\TmpOmega"),
              std::vector<std::string>{"TempDir.ini"});
    EXPECT_EQ(second.savedSettings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;1;\r\n");

    EXPECT_EQ(forward, 1);
    EXPECT_EQ(frm.journal.entries().back().text,
              "Passerelle lancé une seconde fois : ce programme-ci reste le seul, sa fenêtre est "
              "mise au premier plan");
}

// Without settings the box starts cleared, with the Scan 'O' Vision label, and a click gives the
// OSV STAR label. A greyed value is not kept: applying the rule clears it and restores the cleared
// label.
TEST(MainWindow, CameraLabelFollowsTheCheckBoxAndGreyNeverSurvives) {
    Program p;
    auto& frm = p.start();
    EXPECT_EQ(frm.cameraModelLabel.caption(), "StartList pour Caméra Scan 'O' Vision");
    frm.cameraModelBox.click();
    EXPECT_EQ(frm.cameraModelLabel.caption(), " StartList pour Caméra OSV STAR");
    frm.cameraModelBox.setValue(CheckBox::kGreyed);
    frm.applyCameraLabelRule();
    EXPECT_EQ(frm.cameraModelBox.value(), CheckBox::kCleared);
    EXPECT_EQ(frm.cameraModelLabel.caption(), "StartList pour Caméra Scan 'O' Vision");
}

// The first tab: a start list in c:\meet, the camera folder c:\cam.
struct StartListScene {
    Program p;
    MainWindow* frm = nullptr;
    StartListPanel* panel = nullptr;
    StartListScene() {
        p.put("c:\\meet\\start.evt", "a start list");
        p.put("c:\\root.evt", "another");
        p.drives.makeFolder("c:\\cam");
        p.drives.makeFolder("c:\\work");
        p.saveSettings(";c:\\meet;c:\\cam;c:\\;c:\\;c:\\work;1;\r\n");
        frm = &p.start();
        panel = &frm->startListPanel;
    }
};

TEST(StartListPanel, StartListPathHoldsTheChosenFileOrTheFolder) {
    StartListScene s;
    auto& panel = *s.panel;
    EXPECT_EQ(panel.startListPath.caption(), "c:\\meet\\");
    EXPECT_EQ(panel.csvFolderLabel.caption(), "c:\\cam");
    ASSERT_TRUE(panel.startListFiles.click(0));
    EXPECT_EQ(panel.startListPath.caption(), "c:\\meet\\start.evt");
    // Whatever is written into it, it settles back on the chosen file.
    panel.startListPath.setCaption("c:\\elsewhere.evt");
    EXPECT_EQ(panel.startListPath.caption(), "c:\\meet\\start.evt");

    ASSERT_TRUE(panel.startListFolder.open(0));
    EXPECT_EQ(panel.startListFiles.path(), "c:\\");
    EXPECT_EQ(panel.startListPath.caption(), "c:\\");
    ASSERT_TRUE(panel.startListFiles.click(0));
    EXPECT_EQ(panel.startListPath.caption(), "c:\\root.evt");
}

// later.evt is added after start, so the files list still counts one. A single click on the folder
// entry keeps c:\meet but rereads, listing both names sorted.
TEST(StartListPanel, SingleClickOnAFolderOnlyRereadsTheFiles) {
    StartListScene s;
    auto& panel = *s.panel;
    s.p.put("c:\\meet\\later.evt", "");
    EXPECT_EQ(panel.startListFiles.listCount(), 1);
    ASSERT_TRUE(panel.startListFolder.click(0));
    EXPECT_EQ(panel.startListFolder.path(), "c:\\meet");
    EXPECT_EQ(panel.startListFiles.names(), (std::vector<std::string>{"later.evt", "start.evt"}));
}

TEST(StartListPanel, NewCameraDriveMovesTheFolderToItsCurrentFolder) {
    StartListScene s;
    ASSERT_TRUE(s.panel->csvDrive.setDrive("d:"));
    EXPECT_EQ(s.panel->csvFolder.path(), "d:\\");
    EXPECT_EQ(s.panel->csvFolderLabel.caption(), "d:\\");
}

// The lines are captured in the finished handler because afterwards the run window is gone
// (runWindow() is null). The run takes the chosen evt path, c:\cam, c:\work and the star flag from
// the scene's settings.
TEST(StartListPanel, ConversionRunsInTheRunWindowWithWhatTheWindowsHold) {
    StartListScene s;
    ASSERT_TRUE(s.panel->startListFiles.click(0));
    std::vector<std::string> shownLines;
    bool frontRequested = false;
    s.frm->frontRequested.connect([&] { frontRequested = true; });
    s.frm->runWindowOpened.connect([&](RunWindow& run) {
        EXPECT_EQ(run.caption(), "MSOmega");
        run.finished.connect([&](const StartListOutcome&) {
            shownLines = {run.startListLines.list(0), run.csvLines.list(0), run.tempLines.list(0)};
        });
    });
    s.panel->convertStartListButton.click();

    ASSERT_EQ(s.p.startListRuns.size(), 1u);
    const auto& in = s.p.startListRuns[0];
    EXPECT_EQ(in.evtPath, "c:\\meet\\start.evt");
    EXPECT_EQ(in.cameraFolder, "c:\\cam");
    EXPECT_EQ(in.workFolder, "c:\\work");
    EXPECT_TRUE(in.star);
    EXPECT_EQ(shownLines, (std::vector<std::string>{"evt line", "csv line", "temp line"}));
    EXPECT_EQ(s.frm->runWindow(), nullptr);
    EXPECT_TRUE(frontRequested);
    EXPECT_EQ(test::lastJournalLine(*s.frm),
              s.p.clock.timeOfDay() +
                  "  Startlist.csv écrit dans c:\\cam (3 lignes, 0 fichier Temp)");
}

// Without a chosen file no run is recorded and no run window stays open. The journal names the
// folder with its trailing separator.
TEST(StartListPanel, ConversionWithNoFileChosenSaysSoAndTheWindowComesBack) {
    StartListScene s;
    s.panel->convertStartListButton.click();
    EXPECT_TRUE(s.p.startListRuns.empty());
    EXPECT_EQ(s.frm->runWindow(), nullptr);
    EXPECT_EQ(test::lastJournalLine(*s.frm),
              s.p.clock.timeOfDay() +
                  "  Startlist.csv non écrit : aucun fichier *.evt choisi dans c:\\meet\\");
}

// With d:'s root removed the drive is still listed but cannot be read. setDrive returns true, both
// lists stay on c:\meet, and the journal gives the reason.
TEST(StartListPanel, DriveThatCannotBeReadLeavesTheFoldersAndSaysWhy) {
    StartListScene s;
    std::filesystem::remove_all(s.p.drives.root('d'));
    auto picked = s.panel->startListDrive.setDrive("d:");
    EXPECT_TRUE(picked); // the drive is listed; its folder cannot be read
    EXPECT_EQ(s.panel->startListFolder.path(), "c:\\meet");
    EXPECT_EQ(s.panel->startListFiles.path(), "c:\\meet");
    EXPECT_EQ(test::lastJournalLine(*s.frm),
              s.p.clock.timeOfDay() + "  impossible de lire le dossier d:\\ : introuvable");
}

} // namespace
} // namespace passerelle
