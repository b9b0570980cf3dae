/*
 * Tests the settings line kept in TmpOmega\TempDir.ini: its form, five folders and the camera
 * model between semicolons, and its saving, which replaces the whole file and needs the TmpOmega
 * folder. The Program harness then runs the whole program over two simulated drives: at start the
 * line is applied step by step to the window's controls, and the exit button, the window close box
 * and the working-folder dialog each save it or first create TmpOmega. restoredOf reads what every
 * control shows, so each case compares one flat record.
 */
#include "settings/SettingsFile.h"

#include "support/FaultyFileSystem.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace passerelle {
namespace {

using test::Program;

TEST(SettingsFile, LineHoldsTheFiveFoldersAndTheCameraAsZeroOrOne) {
    struct Case {
        int cameraModel;
        const char* line;
    };
    for (auto c : {Case{0, ";c:\\evt;d:\\;c:\\cam;c:\\lif;c:\\tmp;0;"},
                   Case{1, ";c:\\evt;d:\\;c:\\cam;c:\\lif;c:\\tmp;1;"},
                   Case{2, ";c:\\evt;d:\\;c:\\cam;c:\\lif;c:\\tmp;1;"}}) {
        SettingsValues v{"c:\\evt", "d:\\", "c:\\cam", "c:\\lif", "c:\\tmp", c.cameraModel};
        // A model of 2 is written as 1, the same as 1.
        EXPECT_EQ(settingsLine(v), c.line);
    }
}

TEST(SettingsFile, SaveReplacesTheFileWithOneLineAndNeedsTmpOmega) {
    test::TempDrives drives;
    SettingsValues v{"c:\\a", "c:\\b", "c:\\c", "c:\\d", "c:\\e", 1};
    // Without TmpOmega the save reports failure and makes no folder.
    auto missing = saveSettings(drives.fs(), "c:\\prog", v);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(drives.exists("c:\\prog"));

    // createSettingsFolder makes TmpOmega inside the folder it is given, here a home data folder.
    ASSERT_TRUE(createSettingsFolder(drives.fs(), "c:\\home\\ana\\.local\\share\\passerelle"));
    EXPECT_TRUE(drives.exists("c:\\home\\ana\\.local\\share\\passerelle\\TmpOmega"));

    drives.makeFolder("c:\\prog\\TmpOmega");
    ASSERT_TRUE(saveSettings(drives.fs(), "c:\\prog", v));
    v.cameraModel = 0;
    // The second save replaces the first: the file ends with this save's 0 and holds one line.
    ASSERT_TRUE(saveSettings(drives.fs(), "c:\\prog", v));
    EXPECT_EQ(drives.get("c:\\prog\\TmpOmega\\TempDir.ini"),
              ";c:\\a;c:\\b;c:\\c;c:\\d;c:\\e;0;\r\n");
    // No temporary file is left next to the settings file.
    EXPECT_EQ(drives.namesIn("c:\\prog\\TmpOmega"), (std::vector<std::string>{"TempDir.ini"}));
}

TEST(SettingsFile, FailedSaveLeavesThePreviousLineWhole) {
    test::TempDrives drives;
    drives.put("c:\\prog\\TmpOmega\\TempDir.ini", ";old;\r\n");
    test::FaultyFileSystem faulty(drives.fs());
    SettingsValues v{"c:\\a", "c:\\b", "c:\\c", "c:\\d", "c:\\e", 0};
    // failOperation(n) makes the n-th file-system operation fail; n grows until a save ends
    // without reaching the fault, so each operation of a save has failed once.
    for (long n = 1;; ++n) {
        faulty.failOperation(n);
        auto saved = saveSettings(faulty, "c:\\prog", v);
        if (!faulty.failed()) {
            ASSERT_TRUE(saved);
            break;
        }
        SCOPED_TRACE(n);
        EXPECT_FALSE(saved);
        // After any failed step the old line is whole and no extra file remains.
        EXPECT_EQ(drives.get("c:\\prog\\TmpOmega\\TempDir.ini"), ";old;\r\n");
        EXPECT_EQ(drives.namesIn("c:\\prog\\TmpOmega"), (std::vector<std::string>{"TempDir.ini"}));
    }
    EXPECT_EQ(drives.get("c:\\prog\\TmpOmega\\TempDir.ini"),
              ";c:\\a;c:\\b;c:\\c;c:\\d;c:\\e;0;\r\n");
}

// Where each group of controls stands after a restore.
struct Restored {
    // Fields follow the order restoredOf fills them, which the expected braces in every case
    // follow too.
    std::string evt, startListDrive, startListPath, csv, csvDrive, csvFolderLabel, cl, cameraDrive,
        chosenCameraFile, lif, lifDrive, lifFolderLabel, tmp, workingDrive;
    int star;
    std::string cameraModelLabel;
    friend bool operator==(const Restored&, const Restored&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Restored& r) {
        return o << r.evt << "|" << r.startListDrive << "|" << r.startListPath << "|" << r.csv
                 << "|" << r.csvDrive << "|" << r.csvFolderLabel << "|" << r.cl << "|"
                 << r.cameraDrive << "|" << r.chosenCameraFile << "|" << r.lif << "|" << r.lifDrive
                 << "|" << r.lifFolderLabel << "|" << r.tmp << "|" << r.workingDrive << "|"
                 << r.star << "|" << r.cameraModelLabel;
    }
};

Restored restoredOf(MainWindow& f) {
    auto& s = f.startListPanel;
    auto& r = f.resultPanel;
    // Each folder control and its file list must show the same path, so only the file list is
    // recorded.
    EXPECT_EQ(s.startListFolder.path(), s.startListFiles.path());
    EXPECT_EQ(r.cameraFolder.path(), r.cameraFiles.path());
    EXPECT_EQ(r.lifFolder.path(), r.lifFiles.path());
    return {s.startListFiles.path(),
            s.startListDrive.drive(),
            s.startListPath.caption(),
            s.csvFolder.path(),
            s.csvDrive.drive(),
            s.csvFolderLabel.caption(),
            r.cameraFiles.path(),
            r.cameraDrive.drive(),
            r.chosenCameraFile.caption(),
            r.lifFiles.path(),
            r.lifDrive.drive(),
            r.lifFolderLabel.caption(),
            f.workingFolderDialog.workingFolder.path(),
            f.workingFolderDialog.workingDrive.drive(),
            f.cameraModelBox.value(),
            f.cameraModelLabel.caption()};
}

const std::string kScanOVision = "StartList pour Caméra Scan 'O' Vision";
// The leading space is part of the caption.
const std::string kOsvStar = " StartList pour Caméra OSV STAR";

// failedStep is the restore step that failed, 0 when none did: the default line fails at 15 on its
// empty camera field with every folder applied, while a missing or absent camera folder stops at
// 7, leaving it and every later control at c:\work and the box unchecked. A camera field of 2
// restores unchecked.
TEST(SettingsRestore, LineIsAppliedThroughTheControlsOverTwoDrives) {
    struct Case {
        const char* story;
        std::string file;
        int failedStep;
        Restored expected;
    };
    // Nothing restored: every list at the start folder c:\work, and every label naming it.
    const std::vector<Case> cases{
        {"no settings file",
         "",
         0,
         {"c:\\work", "c:", "c:\\work\\", "c:\\work", "c:", "c:\\work", "c:\\work",
          "c:", "c:\\work\\", "c:\\work", "c:", "c:\\work\\", "c:\\work", "c:", 0, kScanOVision}},
        {"folders on both drives",
         ";d:\\evt;d:\\csv;d:\\cl;d:\\lif;d:\\tmp;1;\r\n",
         0,
         {"d:\\evt", "d:", "d:\\evt\\", "d:\\csv", "d:", "d:\\csv", "d:\\cl", "d:", "d:\\cl\\",
          "d:\\lif", "d:", "d:\\lif\\", "d:\\tmp", "d:", 1, kOsvStar}},
        {"the default line",
         ";c:\\;c:\\;c:\\;c:\\;c:\\;;\r\n",
         15,
         {"c:\\", "c:", "c:\\", "c:\\", "c:", "c:\\", "c:\\", "c:", "c:\\", "c:\\", "c:", "c:\\",
          "c:\\", "c:", 0, kScanOVision}},
        {"a removed camera folder",
         ";d:\\evt;c:\\csv;d:\\gone;d:\\lif;d:\\tmp;1;\r\n",
         7,
         {"d:\\evt", "d:", "d:\\evt\\", "c:\\csv", "c:", "c:\\csv", "c:\\work", "c:", "c:\\work\\",
          "c:\\work", "c:", "c:\\work\\", "c:\\work", "c:", 0, kScanOVision}},
        {"a line cut after F2",
         ";d:\\evt;c:\\csv\r\n",
         7,
         {"d:\\evt", "d:", "d:\\evt\\", "c:\\csv", "c:", "c:\\csv", "c:\\work", "c:", "c:\\work\\",
          "c:\\work", "c:", "c:\\work\\", "c:\\work", "c:", 0, kScanOVision}},
        {"two lines, the second wins",
         ";d:\\evt;d:\\csv;d:\\cl;d:\\lif;d:\\tmp;1;\r\n;c:\\evt;c:\\csv;c:\\cl;c:\\lif;c:\\tmp;0;"
         "\r\n",
         0,
         {"c:\\evt", "c:", "c:\\evt\\", "c:\\csv", "c:", "c:\\csv", "c:\\cl", "c:", "c:\\cl\\",
          "c:\\lif", "c:", "c:\\lif\\", "c:\\tmp", "c:", 0, kScanOVision}},
        {"a greyed camera box",
         ";c:\\evt;c:\\csv;c:\\cl;c:\\lif;c:\\tmp;2;\r\n",
         0,
         {"c:\\evt", "c:", "c:\\evt\\", "c:\\csv", "c:", "c:\\csv", "c:\\cl", "c:", "c:\\cl\\",
          "c:\\lif", "c:", "c:\\lif\\", "c:\\tmp", "c:", 0, kScanOVision}},
        {"an empty line applies nothing",
         "\r\n",
         1,
         {"c:\\work", "c:", "c:\\work\\", "c:\\work", "c:", "c:\\work", "c:\\work",
          "c:", "c:\\work\\", "c:\\work", "c:", "c:\\work\\", "c:\\work", "c:", 0, kScanOVision}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        Program p;
        p.fs.startFolder = "c:\\work";
        // Every folder a case names exists, except d:\gone, so only that case meets a missing
        // folder.
        for (const char* f : {"c:\\work", "c:\\evt", "c:\\csv", "c:\\cl", "c:\\lif", "c:\\tmp",
                              "d:\\evt", "d:\\csv", "d:\\cl", "d:\\lif", "d:\\tmp"})
            p.drives.makeFolder(f);
        // An empty string means no file at all; the file holding only CR LF is a separate case
        // that fails at step 1.
        if (!c.file.empty())
            p.saveSettings(c.file);
        auto& frm = p.start();
        EXPECT_EQ(p.restored.failedStep, c.failedStep);
        EXPECT_EQ(restoredOf(frm), c.expected);
    }
}

TEST(ExitButton, FirstRunCreatesTmpOmegaAndStaysThenTheSecondPressSavesAndEnds) {
    Program p;
    p.drives.makeFolder("c:\\cam");
    auto& frm = p.start();
    ASSERT_TRUE(frm.resultPanel.cameraFolder.setPath("c:\\cam"));
    frm.autoMode.autoModeButton.click();
    ASSERT_TRUE(frm.autoMode.pollTimer.enabled());

    // With the mode on, the user is asked first, once.
    p.messages.questionAnswer = MessageBoxes::Answer::Yes;
    // The first press stops the automatic mode and creates TmpOmega, but saves nothing and does
    // not quit.
    frm.exitButton.click();
    EXPECT_EQ(p.messages.shown,
              std::vector<std::string>{"Programme de Conversion LOGICA -> OMEGA|Le mode automatique "
                                       "est en marche. Quitter quand même ?"});
    EXPECT_EQ(p.application.quits, 0);
    EXPECT_TRUE(p.drives.exists("c:\\prog\\TmpOmega"));
    EXPECT_FALSE(p.drives.exists(p.settingsPath()));
    EXPECT_FALSE(frm.autoMode.pollTimer.enabled());
    EXPECT_EQ(frm.autoMode.autoModeButton.caption(), "&Arrêt");
    EXPECT_EQ(test::lastJournalLine(frm),
              p.clock.timeOfDay() + "  réglages non enregistrés : dossier c:\\prog\\TmpOmega créé "
                                    "; appuyez de nouveau sur Sortir pour enregistrer et quitter");

    // The mode is now off, so no question is asked; the line is saved and the program quits.
    frm.exitButton.click();
    EXPECT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.application.quits, 1);
    EXPECT_EQ(p.savedSettings(), ";c:\\;c:\\;c:\\cam;c:\\;c:\\;0;\r\n");
}

TEST(ExitButton, EndsTheProgramWhenSavingCannotBeMadeToWork) {
    struct Case {
        const char* story;
        std::function<void(Program&)> spoil;
    };
    const std::vector<Case> cases{
        {"the settings file cannot be replaced",
         [](Program& p) {
             // A folder at the settings file's path, so the file cannot be replaced.
             p.drives.makeFolder(p.settingsPath());
         }},
        {"TmpOmega cannot be created",
         [](Program& p) {
             // The program folder becomes a file, so TmpOmega cannot be made inside it.
             std::filesystem::remove_all(p.drives.native(p.appFolder));
             p.drives.put(p.appFolder, "a file where the program's folder should be");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        Program p;
        c.spoil(p);
        auto& frm = p.start();
        frm.exitButton.click();
        EXPECT_EQ(p.application.quits, 1);
    }
}

TEST(WindowClose, SavesAndEndsOrCreatesTmpOmegaAndEndsWithoutSaving) {
    Program p;
    // First close: no TmpOmega yet, so it is created, nothing is saved and the program still
    // quits.
    p.start().requestClose();
    EXPECT_EQ(p.application.quits, 1);
    EXPECT_TRUE(p.drives.exists("c:\\prog\\TmpOmega"));
    EXPECT_FALSE(p.drives.exists(p.settingsPath()));

    p.start();
    // The folder now exists but holds no file, so nothing is read.
    EXPECT_FALSE(p.restored.fileRead);
    // One click checks the unchecked box, which is saved as 1.
    p.frm->cameraModelBox.click();
    p.frm->requestClose();
    EXPECT_EQ(p.application.quits, 2);
    EXPECT_EQ(p.savedSettings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;1;\r\n");
}

TEST(ExitButton, GreyedCameraBoxIsSavedAsOneAndComesBackChecked) {
    Program p;
    p.drives.makeFolder("c:\\prog\\TmpOmega");
    auto& frm = p.start();
    frm.cameraModelBox.setValue(CheckBox::kGreyed);
    frm.exitButton.click();
    // A greyed box is saved as 1 and comes back checked, whereas a line holding 2 restores
    // unchecked, as the restore table shows.
    EXPECT_EQ(p.savedSettings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;1;\r\n");
    auto& again = p.start();
    EXPECT_EQ(again.cameraModelBox.value(), CheckBox::kChecked);
    EXPECT_EQ(again.cameraModelLabel.caption(), kOsvStar);
}

// The working-folder dialog, with the program started in c:\work.
struct DialogScene {
    Program p;
    MainWindow* frm = nullptr;
    // The settings line, when given, is written before start so the restore applies it.
    explicit DialogScene(const std::string& settings = {}) {
        p.fs.startFolder = "c:\\work";
        for (const char* f : {"c:\\work", "c:\\tmp", "d:\\tmp", "d:\\other"})
            p.drives.makeFolder(f);
        if (!settings.empty())
            p.saveSettings(settings);
        frm = &p.start();
    }
    WorkingFolderDialog& dialog() { return frm->workingFolderDialog; }
    void openOptions() { frm->optionsMenu.click(); }
    // Activating the main window and then the dialog runs the dialog's activation again, which
    // reloads the saved working folder.
    void backToMainWindowAndReturn() {
        frm->activate();
        dialog().activate();
    }
};

TEST(WorkingFolderDialog, FirstOpeningWithoutTmpOmegaWritesTheDefaultLine) {
    DialogScene s;
    s.openOptions();
    EXPECT_TRUE(s.dialog().visible());
    // Opening with no TmpOmega writes the default line with an empty camera field; the dialog
    // keeps showing c:\work with an empty label until it is activated again.
    EXPECT_EQ(s.p.savedSettings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;;\r\n");
    EXPECT_EQ(s.dialog().workingFolder.path(), "c:\\work");
    EXPECT_EQ(s.dialog().workingFolderLabel.caption(), "");

    s.backToMainWindowAndReturn();
    EXPECT_EQ(s.dialog().workingFolder.path(), "c:\\");
    EXPECT_EQ(s.dialog().workingFolderLabel.caption(), "c:\\");
}

TEST(WorkingFolderDialog, EveryActivationBringsBackTheSavedFolder) {
    const std::string line = ";c:\\;c:\\;c:\\;c:\\;d:\\tmp;0;\r\n";
    DialogScene s(line);
    ASSERT_EQ(s.dialog().workingFolder.path(), "d:\\tmp");
    s.openOptions();
    EXPECT_EQ(s.p.savedSettings(), line);
    EXPECT_EQ(s.dialog().workingDrive.drive(), "d:");
    EXPECT_EQ(s.dialog().workingFolderLabel.caption(), "d:\\tmp");

    ASSERT_TRUE(s.dialog().workingDrive.setDrive("c:"));
    // Changing drive moves the folder to c:\work, the start folder.
    EXPECT_EQ(s.dialog().workingFolder.path(), "c:\\work");
    EXPECT_EQ(s.dialog().workingFolderLabel.caption(), "c:\\work");
    s.backToMainWindowAndReturn();
    // Reactivation discards the drive change and leaves the file untouched.
    EXPECT_EQ(s.dialog().workingFolder.path(), "d:\\tmp");
    EXPECT_EQ(s.p.savedSettings(), line);
}

TEST(WorkingFolderDialog, EscapeOrTheCloseBoxPutsTheSavedFolderBack) {
    // With a saved folder, that one; without settings, the folder shown when it opened.
    struct Case {
        std::string settings;
        std::string saved;
    };
    for (const auto& c :
         {Case{";c:\\;c:\\;c:\\;c:\\;d:\\tmp;0;\r\n", "d:\\tmp"}, Case{"", "c:\\work"}}) {
        DialogScene s(c.settings);
        s.openOptions();
        // Opening wrote the default line; removing it leaves no saved folder, so cancel falls back
        // to c:\work.
        if (c.settings.empty())
            std::filesystem::remove(s.p.drives.native(s.p.settingsPath()));
        ASSERT_TRUE(s.dialog().workingFolder.setPath("d:\\other"));
        s.dialog().cancel();
        EXPECT_FALSE(s.dialog().visible());
        EXPECT_EQ(s.dialog().workingFolder.path(), c.saved);
        // The drive is the first two characters of the folder.
        EXPECT_EQ(s.dialog().workingDrive.drive(), c.saved.substr(0, 2));
        EXPECT_EQ(s.dialog().workingFolderLabel.caption(), c.saved);
    }
}

TEST(WorkingFolderDialog, ValidationSavesTheWholeLineAndHidesTheDialog) {
    DialogScene s(";c:\\;c:\\;c:\\;c:\\;c:\\tmp;0;\r\n");
    s.p.drives.makeFolder("d:\\cam");
    ASSERT_TRUE(s.frm->resultPanel.cameraFolder.setPath("d:\\cam"));
    s.frm->cameraModelBox.click();
    s.openOptions();
    ASSERT_TRUE(s.dialog().workingFolder.setPath("d:\\other"));
    s.dialog().validateButton.click();
    EXPECT_FALSE(s.dialog().visible());
    EXPECT_EQ(s.dialog().workingFolder.path(), "d:\\other");
    // Validation saves the whole line from the controls: camera folder d:\cam, working folder
    // d:\other, checked box as 1.
    EXPECT_EQ(s.p.savedSettings(), ";c:\\;c:\\;d:\\cam;c:\\;d:\\other;1;\r\n");
    EXPECT_EQ(s.p.application.quits, 0);
}

TEST(WorkingFolderDialog, ValidationRecreatesTmpOmegaOrStaysOpenAndSaysWhy) {
    DialogScene s;
    s.openOptions();
    std::filesystem::remove_all(s.p.drives.native("c:\\prog\\TmpOmega"));
    // With TmpOmega removed after opening, validation recreates it and saves every folder as
    // c:\work, the controls' current folders.
    s.dialog().validateButton.click();
    EXPECT_FALSE(s.dialog().visible());
    EXPECT_EQ(s.p.savedSettings(), ";c:\\work;c:\\work;c:\\work;c:\\work;c:\\work;0;\r\n");

    s.openOptions();
    std::filesystem::remove_all(s.p.drives.native("c:\\prog\\TmpOmega"));
    // A file named TmpOmega makes the folder impossible to create, so the dialog stays open.
    s.p.drives.put("c:\\prog\\TmpOmega", "a file in the way");
    s.dialog().validateButton.click();
    EXPECT_TRUE(s.dialog().visible());
    auto status = test::lastJournalLine(*s.frm);
    // rfind from position 0 tests that the journal line starts with the time and this text.
    EXPECT_EQ(status.rfind(s.p.clock.timeOfDay() + "  réglages non enregistrés : ", 0), 0u)
        << status;
}

TEST(WorkingFolderDialog, LineWithoutAWorkingFolderIsReplacedByTheDefaultLine) {
    // Only four folders means no working folder, so opening replaces the line with the default
    // one.
    DialogScene s(";c:\\tmp;c:\\;c:\\;c:\\\r\n");
    s.openOptions();
    EXPECT_EQ(s.p.savedSettings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;;\r\n");
    EXPECT_EQ(s.dialog().workingFolder.path(), "c:\\work");
    s.backToMainWindowAndReturn();
    EXPECT_EQ(s.dialog().workingFolder.path(), "c:\\");
}

TEST(WorkingFolderDialog, NameStaysEmptyWhileTheFolderNeverChanges) {
    // The saved working folder is the start folder, so the folder never changes and the label is
    // never filled.
    DialogScene s(";c:\\;c:\\;c:\\;c:\\;c:\\work;0;\r\n");
    s.openOptions();
    s.backToMainWindowAndReturn();
    EXPECT_EQ(s.dialog().workingFolder.path(), "c:\\work");
    EXPECT_EQ(s.dialog().workingFolderLabel.caption(), "");
}

} // namespace
} // namespace passerelle
