#include "platform/Text.h"

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;

TEST(MainWindow, StartsCentredOnTheFirstTabWithTheAutomaticModeOff) {
    struct Case {
        Screen screen;
        Rect expected;
    };
    // The window is 7920 x 9615 twips inside a frame of 120 x 720.
    for (auto c : {Case{{19200, 14400, 120, 720}, {5580, 2032, 8040, 10335}},
                   Case{{7000, 6000, 120, 720}, {-520, -2167, 8040, 10335}}}) {
        Program p;
        p.screen = c.screen;
        p.saveSettings(";c:\\;c:\\;c:\\;c:\\;c:\\;1;\r\n");
        auto& frm = p.start();
        EXPECT_EQ(frm.geometry(), c.expected);
        EXPECT_TRUE(frm.visible());
        EXPECT_EQ(frm.tbsOptions.selectedIndex(), 0);
        EXPECT_EQ(frm.picOptions[0].geometry().left, 210);
        EXPECT_TRUE(frm.picOptions[0].enabled());
        EXPECT_EQ(frm.picOptions[1].geometry().left, -20000);
        EXPECT_FALSE(frm.picOptions[1].enabled());
        EXPECT_FALSE(frm.results.Timer1.enabled());
        EXPECT_EQ(frm.results.Timer1.interval(), 4000);
        EXPECT_EQ(frm.autoMode.fonctionauto.caption(), "&Marche");
        EXPECT_EQ(frm.autoMode.Heure.caption(), "");
        EXPECT_EQ(frm.StarFormat.value(), 1);
        EXPECT_EQ(frm.StyleCamera.caption(), " StartList pour Caméra OSV STAR");
    }
}

// Whatever the restore did, the labels the conversions read name the folders their lists show,
// so that the first camera file is converted into the LOGICA folder on screen.
TEST(MainWindow, LabelsNameTheFoldersShownFromTheStartWhateverTheRestoreDid) {
    struct Case {
        const char* what;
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
        p.fs.startFolder = "c:\\lif";
        p.conversions = realConversions();
        p.drives.makeFolder("c:\\lif");
        p.drives.makeFolder("d:\\lif");
        p.put(winpath::join(c.cameraFolder, "12S2CAF.cl"),
              test::readFixture("results/scanovision.cl"));
        if (c.settings)
            p.saveSettings(*c.settings);
        auto& frm = p.start();
        auto& panel = frm.results;

        EXPECT_EQ(panel.Filelif.path(), "c:\\lif") << c.what;
        EXPECT_EQ(panel.Flif.caption(), "c:\\lif\\") << c.what;
        EXPECT_EQ(panel.NomFic2.caption(), winpath::withTrailingSeparator(c.cameraFolder))
            << c.what;
        EXPECT_EQ(frm.startList.NomFic.caption(), "c:\\lif\\") << c.what;
        EXPECT_EQ(frm.startList.Fcsv.caption(), frm.startList.Dircsv.path()) << c.what;

        frm.autoMode.fonctionauto.click();
        EXPECT_TRUE(p.drives.exists("c:\\lif\\100M HAIES CAF.lif")) << c.what;
        EXPECT_EQ(panel.Listlif.items(), std::vector<std::string>{"100M HAIES CAF.lif"}) << c.what;
        EXPECT_EQ(panel.Filelif.names(), std::vector<std::string>{"100M HAIES CAF.lif"}) << c.what;
        // The manual button writes to the same place.
        std::filesystem::remove(p.drives.native("c:\\lif\\100M HAIES CAF.lif"));
        ASSERT_TRUE(panel.Fichier2.click(0)) << c.what;
        panel.cllif.click();
        EXPECT_TRUE(p.drives.exists("c:\\lif\\100M HAIES CAF.lif")) << c.what;
    }
}

// The status line says what the user should know although nothing failed: the encoding a file
// was read in, and the name a heat's *.lif went under beside another heat's.
TEST(MainWindow, StatusSaysTheEncodingReadAndTheNameChosen) {
    Program p;
    p.conversions = realConversions();
    for (const char* f : {"c:\\cam", "c:\\lif", "c:\\work"})
        p.drives.makeFolder(f);
    const auto camera = test::readFixture("results/scanovision.cl");
    p.put("c:\\cam\\12S1CAF.cl", camera);
    p.put("c:\\cam\\12S2CAF.cl", text::decode1252(camera)); // saved again as UTF-8
    p.drives.put("c:\\work\\Temp12S1CAF", "12,S,1,100m Haies CAF,\r\n");
    p.drives.put("c:\\work\\Temp12S2CAF", "12,S,2,100m Haies CAF,\r\n");
    p.saveSettings(";c:\\;c:\\;c:\\cam;c:\\lif;c:\\work;0;\r\n");
    auto& frm = p.start();
    frm.autoMode.fonctionauto.click();
    EXPECT_EQ(frm.statusLine.caption(),
              p.clock.timeOfDay() +
                  "  12S2CAF.cl : c:\\lif\\100M HAIES CAF (2).lif écrit ; texte lu en UTF-8 et "
                  "converti en Windows-1252 ; 100M HAIES CAF.lif tient déjà les résultats d'une "
                  "autre course (course 12, tour S, série 1) : résultats écrits sous 100M HAIES "
                  "CAF (2).lif");
}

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
        frm.tbsOptions.click(c.from);
        EXPECT_EQ(frm.keyDown(c.key, c.modifiers), c.handled);
        EXPECT_EQ(frm.tbsOptions.selectedIndex(), c.to);
        EXPECT_EQ(frm.picOptions[static_cast<std::size_t>(c.to)].geometry().left, 210);
        EXPECT_EQ(frm.picOptions[static_cast<std::size_t>(1 - c.to)].geometry().left, -20000);
    }
}

TEST(MainWindow, TabSwitchClosesARunWindowStillOpen) {
    Program p;
    auto& frm = p.start();
    auto& run = frm.openRunWindow();
    bool closed = false;
    run.closed.connect([&] { closed = true; });
    frm.tbsOptions.click(1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(frm.msOmega(), nullptr);
    EXPECT_TRUE(p.startListRuns.empty());
    EXPECT_EQ(frm.picOptions[1].geometry().left, 210);
}

TEST(MainWindow, VersionMessageChangesNothingWhicheverButtonCloses) {
    for (auto answer : {MessageBoxes::Answer::Ok, MessageBoxes::Answer::Cancel}) {
        Program p;
        p.messages.answer = answer;
        auto& frm = p.start();
        frm.mnu_Version.click();
        EXPECT_EQ(p.messages.shown,
                  (std::vector<std::string>{"Version Soft Pontavel|Version 3.65.00 Mai 2019"}));
        EXPECT_EQ(p.application.quits, 0);
        EXPECT_TRUE(frm.visible());
    }
}

TEST(MainWindow, CameraLabelFollowsTheCheckBoxAndGreyNeverSurvives) {
    Program p;
    auto& frm = p.start();
    EXPECT_EQ(frm.StyleCamera.caption(), "StartList pour Caméra Scan 'O' Vision");
    frm.StarFormat.click();
    EXPECT_EQ(frm.StyleCamera.caption(), " StartList pour Caméra OSV STAR");
    frm.StarFormat.setValue(CheckBox::kGreyed);
    frm.applyCameraLabelRule();
    EXPECT_EQ(frm.StarFormat.value(), CheckBox::kCleared);
    EXPECT_EQ(frm.StyleCamera.caption(), "StartList pour Caméra Scan 'O' Vision");
}

// The first tab: a start list in c:\meet, the camera folder c:\cam.
struct StartListScene {
    Program p;
    frmOptions* frm = nullptr;
    StartListPanel* panel = nullptr;
    StartListScene() {
        p.put("c:\\meet\\start.evt", "a start list");
        p.put("c:\\root.evt", "another");
        p.drives.makeFolder("c:\\cam");
        p.drives.makeFolder("c:\\work");
        p.saveSettings(";c:\\meet;c:\\cam;c:\\;c:\\;c:\\work;1;\r\n");
        frm = &p.start();
        panel = &frm->startList;
    }
};

TEST(StartListPanel, NomFicHoldsTheChosenFileOrTheFolder) {
    StartListScene s;
    auto& panel = *s.panel;
    EXPECT_EQ(panel.NomFic.caption(), "c:\\meet\\");
    EXPECT_EQ(panel.Fcsv.caption(), "c:\\cam");
    ASSERT_TRUE(panel.Fichier.click(0));
    EXPECT_EQ(panel.NomFic.caption(), "c:\\meet\\start.evt");
    // Whatever is written into it, it settles back on the chosen file.
    panel.NomFic.setCaption("c:\\elsewhere.evt");
    EXPECT_EQ(panel.NomFic.caption(), "c:\\meet\\start.evt");

    ASSERT_TRUE(panel.Repertoire.open(0));
    EXPECT_EQ(panel.Fichier.path(), "c:\\");
    EXPECT_EQ(panel.NomFic.caption(), "c:\\");
    ASSERT_TRUE(panel.Fichier.click(0));
    EXPECT_EQ(panel.NomFic.caption(), "c:\\root.evt");
}

TEST(StartListPanel, SingleClickOnAFolderOnlyRereadsTheFiles) {
    StartListScene s;
    auto& panel = *s.panel;
    s.p.put("c:\\meet\\later.evt", "");
    EXPECT_EQ(panel.Fichier.listCount(), 1);
    ASSERT_TRUE(panel.Repertoire.click(0));
    EXPECT_EQ(panel.Repertoire.path(), "c:\\meet");
    EXPECT_EQ(panel.Fichier.names(), (std::vector<std::string>{"later.evt", "start.evt"}));
}

TEST(StartListPanel, NewCameraDriveMovesTheFolderToItsCurrentFolder) {
    StartListScene s;
    ASSERT_TRUE(s.panel->Drivecsv.setDrive("d:"));
    EXPECT_EQ(s.panel->Dircsv.path(), "d:\\");
    EXPECT_EQ(s.panel->Fcsv.caption(), "d:\\");
}

TEST(StartListPanel, ConversionRunsInTheRunWindowWithWhatTheWindowsHold) {
    StartListScene s;
    ASSERT_TRUE(s.panel->Fichier.click(0));
    std::vector<std::string> shownLines;
    bool frontRequested = false;
    s.frm->frontRequested.connect([&] { frontRequested = true; });
    s.frm->runWindowOpened.connect([&](MSOmega& run) {
        EXPECT_EQ(run.caption(), "MSOmega");
        run.finished.connect([&](const StartListOutcome&) {
            shownLines = {run.List1.list(0), run.List3.list(0), run.TempLif.list(0)};
        });
    });
    s.panel->evtcsv.click();

    ASSERT_EQ(s.p.startListRuns.size(), 1u);
    const auto& in = s.p.startListRuns[0];
    EXPECT_EQ(in.evtPath, "c:\\meet\\start.evt");
    EXPECT_EQ(in.cameraFolder, "c:\\cam");
    EXPECT_EQ(in.workFolder, "c:\\work");
    EXPECT_TRUE(in.star);
    EXPECT_EQ(shownLines, (std::vector<std::string>{"evt line", "csv line", "temp line"}));
    EXPECT_EQ(s.frm->msOmega(), nullptr);
    EXPECT_TRUE(frontRequested);
    EXPECT_EQ(s.frm->statusLine.caption(),
              s.p.clock.timeOfDay() +
                  "  Startlist.csv écrit dans c:\\cam (3 lignes, 0 fichiers Temp)");
}

TEST(StartListPanel, ConversionWithNoFileChosenSaysSoAndTheWindowComesBack) {
    StartListScene s;
    s.panel->evtcsv.click();
    EXPECT_TRUE(s.p.startListRuns.empty());
    EXPECT_EQ(s.frm->msOmega(), nullptr);
    EXPECT_EQ(s.frm->statusLine.caption(),
              s.p.clock.timeOfDay() +
                  "  Startlist.csv non écrit : aucun fichier *.evt choisi dans c:\\meet\\");
}

TEST(StartListPanel, DriveThatCannotBeReadLeavesTheFoldersAndSaysWhy) {
    StartListScene s;
    std::filesystem::remove_all(s.p.drives.root('d'));
    auto picked = s.panel->Unite.setDrive("d:");
    EXPECT_TRUE(picked); // the drive is listed; its folder cannot be read
    EXPECT_EQ(s.panel->Repertoire.path(), "c:\\meet");
    EXPECT_EQ(s.panel->Fichier.path(), "c:\\meet");
    EXPECT_EQ(s.frm->statusLine.caption(),
              s.p.clock.timeOfDay() + "  impossible de lire le dossier d:\\ : introuvable");
}

} // namespace
} // namespace passerelle
