#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;
using Names = std::vector<std::string>;

// The camera writes into c:\cam, LOGICA reads from c:\lif; the automatic mode is off.
struct CameraScene {
    Program p;
    MainWindow* frm = nullptr;
    ResultPanel* panel = nullptr;
    AutoMode* mode = nullptr;

    explicit CameraScene(Names cameraFiles = {}, const std::string& cameraFolder = "c:\\cam",
                         bool notifications = false) {
        p.notifications = notifications;
        p.drives.makeFolder(cameraFolder);
        p.drives.makeFolder("c:\\lif");
        p.drives.makeFolder("d:\\lif");
        for (const auto& name : cameraFiles)
            p.put(winpath::join(cameraFolder, name), "results of " + name + "\r\n");
        p.saveSettings(";c:\\;c:\\;" + cameraFolder + ";c:\\lif;c:\\;0;\r\n");
        frm = &p.start();
        panel = &frm->resultPanel;
        mode = &frm->autoMode;
    }
    void addCameraFile(const std::string& name, std::int64_t ageMs = 10'000) {
        p.put(winpath::join(panel->cameraFiles.path(), name), "results of " + name + "\r\n", ageMs);
    }
    void tick() {
        p.clock.advanceMs(mode->pollTimer.interval());
        ASSERT_TRUE(mode->pollTimer.fire());
    }
    void press() { mode->autoModeButton.click(); }
    // The mode is switched on and the files there settle: two looks agree.
    void pressAndSettle() {
        press();
        settle();
    }
    // The system tells about a camera file (written, closed, removed).
    void hear(FolderEvent::Kind kind, const std::string& name) {
        p.watcher.queued.push_back({name, kind});
        p.hear();
    }
    // The wake-up the mode asked for comes.
    void wake() {
        ASSERT_TRUE(mode->settleTimer.enabled());
        p.clock.advanceMs(mode->settleTimer.interval());
        mode->settleTimer.fire();
    }
    // Time passes until the mode asks for no more wake-ups (or 20 s have passed).
    void settle() { p.settle(); }
    // Wake-ups come until a conversion is done: how long that took, in ms (-1: not in `limitMs`).
    std::int64_t msUntilConverted(std::int64_t limitMs = 10'000) {
        const auto from = p.clock.steady;
        const auto runs = p.resultRuns.size();
        while (p.resultRuns.size() == runs && p.clock.steady - from < limitMs * 1'000'000)
            wake();
        return p.resultRuns.size() == runs ? -1 : (p.clock.steady - from) / 1'000'000;
    }
    std::string status() const { return test::lastJournalLine(*frm); }
    std::string statusAfterTime() const { return status().substr(10); }
};

constexpr auto kWritten = FolderEvent::Kind::Written;
constexpr auto kClosed = FolderEvent::Kind::Closed;

TEST(AutoMode, FirstSwitchOnConvertsEveryCameraFileOnceTwoLooksAgreeInListingOrder) {
    CameraScene s({"3F1.cl", "12F1.cl", "1S1.cl", "b.lif"});
    s.press();
    // One look says nothing of a file still being written, nor looks two seconds apart: the
    // stability time is a little over that.
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(s.msUntilConverted(), 2200);
    EXPECT_EQ(s.p.converted(), (Names{"12F1.cl", "1S1.cl", "3F1.cl"}));
    EXPECT_EQ(s.mode->convertedNames(), s.panel->cameraFiles.names());
    EXPECT_EQ(s.p.resultRuns.back().clPath, "c:\\cam\\3F1.cl");
    EXPECT_EQ(s.p.resultRuns.back().lifFolder, "c:\\lif\\");
    EXPECT_EQ(s.p.drives.get("c:\\lif\\12F1.lif"), "results of 12F1.cl\r\n");
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"12F1.lif", "1S1.lif", "3F1.lif"}));
    EXPECT_EQ(s.panel->lifFiles.names(), (Names{"12F1.lif", "1S1.lif", "3F1.lif"}));
    EXPECT_TRUE(s.mode->isOn());
    EXPECT_TRUE(s.mode->pollTimer.enabled());
    EXPECT_EQ(s.mode->pollTimer.interval(), 4000);
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Arrêt");
    EXPECT_EQ(s.statusAfterTime(), "3F1.cl : c:\\lif\\3F1.lif écrit");
    // The mode never moves what the user chose.
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\");
    EXPECT_EQ(s.frm->chosenCameraName.caption(), "");

    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
    EXPECT_EQ(s.mode->pollTimer.interval(), 1000);
}

TEST(AutoMode, NewFilesAreConvertedOnceWhereverTheySort) {
    CameraScene s({"5F1.cl", "7F1.cl"});
    s.pressAndSettle();
    s.p.resultRuns.clear();

    s.addCameraFile("1F1.cl"); // sorts before every known name
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));

    s.addCameraFile("9F1.cl");
    s.addCameraFile("6F1.cl");
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "6F1.cl", "9F1.cl"}));

    s.tick();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
    EXPECT_EQ(s.mode->convertedNames(), (Names{"1F1.cl", "5F1.cl", "6F1.cl", "7F1.cl", "9F1.cl"}));
}

TEST(AutoMode, FilesGoneFromTheListingNeitherHideNewFilesNorBringOldOnesBack) {
    CameraScene s({"1F1.cl", "2F1.cl", "3F1.cl"});
    s.pressAndSettle();
    s.p.resultRuns.clear();

    // As many names listed as handed over, but not the same names.
    std::filesystem::remove(s.p.drives.native("c:\\cam\\1F1.cl"));
    s.addCameraFile("4F1.cl");
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"4F1.cl"}));

    std::filesystem::remove(s.p.drives.native("c:\\cam\\3F1.cl"));
    s.addCameraFile("0F1.cl");
    s.addCameraFile("5F1.cl");
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"4F1.cl", "0F1.cl", "5F1.cl"}));
}

TEST(AutoMode, AnotherCameraFolderKeepsWhatWasHandedOver) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.p.put("c:\\cam2\\1F1.cl", "");
    s.p.put("c:\\cam2\\8F1.cl", "");
    s.pressAndSettle();
    s.p.resultRuns.clear();

    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\cam2"));
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam2\\");
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"8F1.cl"}));
    EXPECT_EQ(s.p.resultRuns.back().clPath, "c:\\cam2\\8F1.cl");
}

TEST(AutoMode, BrowsingAwayAndBackKeepsCorrectionsAndRetries) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.p.put("c:\\other\\x.txt", "");
    s.pressAndSettle();
    s.p.resultRuns.clear();
    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\other"));
    s.tick();
    s.tick();

    // Meanwhile the camera corrects a race with as many bytes and keeps its time, and the
    // LOGICA folder goes away.
    s.p.put("c:\\cam\\2F1.cl", "RESULTS OF 2F1.CL\r\n", 10'000);
    std::filesystem::remove_all(s.p.drives.native("c:\\lif"));
    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\cam"));
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"2F1.cl"}));
    EXPECT_NE(s.statusAfterTime().find("nouvel essai chaque seconde"), std::string::npos);

    // Away and back again: the retry goes on where it was.
    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\other"));
    s.tick();
    s.p.drives.makeFolder("c:\\lif");
    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\cam"));
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.drives.get("c:\\lif\\2F1.lif"), "RESULTS OF 2F1.CL\r\n");
    EXPECT_EQ(s.statusAfterTime(), "2F1.cl : c:\\lif\\2F1.lif écrit au nouvel essai");
}

TEST(AutoMode, SwitchingOffAndOnConvertsOnlyWhatAppearedMeanwhile) {
    CameraScene s({"1F1.cl"});
    s.pressAndSettle();
    s.tick();
    s.press();
    EXPECT_FALSE(s.mode->isOn());
    EXPECT_FALSE(s.mode->pollTimer.enabled());
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Marche");
    EXPECT_EQ(s.mode->pollTimeLabel.caption(), "En Attente");

    s.addCameraFile("2F1.cl");
    EXPECT_FALSE(s.mode->pollTimer.fire());
    s.p.clock.advanceMs(1000);
    s.mode->lookTimer.fire();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    // The list shows the new file all the same.
    EXPECT_EQ(s.panel->cameraFiles.names(), (Names{"1F1.cl", "2F1.cl"}));
    s.press();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
}

TEST(AutoMode, ConversionByHandLeavesTheModeOnAndConvertsTheHighlightedFile) {
    CameraScene s({"1F1.cl", "2F1.cl", "3F1.cl"});
    s.pressAndSettle();
    ASSERT_TRUE(s.panel->cameraFiles.click(0));
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\1F1.cl");
    // The camera corrects 3F1 meanwhile: the mode converts it, and leaves the choice alone.
    s.p.put("c:\\cam\\3F1.cl", "corrected", 0);
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted().back(), "3F1.cl");
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\1F1.cl");
    EXPECT_EQ(s.frm->chosenCameraName.caption(), "1F1.cl");

    s.panel->convertResultButton.click();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl", "3F1.cl", "3F1.cl", "1F1.cl"}));
    EXPECT_TRUE(s.mode->isOn());
    EXPECT_TRUE(s.mode->pollTimer.enabled());
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Arrêt");
    s.tick();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 5u);
}

TEST(AutoMode, CorrectionConvertedByHandIsNotConvertedAgainAtSwitchOn) {
    CameraScene s({"1F1.cl"});
    s.pressAndSettle();
    s.press();
    s.p.put("c:\\cam\\1F1.cl", "corrected", 10'000);
    ASSERT_TRUE(s.panel->cameraFiles.click(0));
    s.panel->convertResultButton.click();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "1F1.cl"}));
    s.pressAndSettle();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 2u);
}

TEST(AutoMode, ManualConversionWithNoFileChosenSaysSoAndConvertsNothing) {
    CameraScene s({"1F1.cl"});
    ASSERT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\");
    s.panel->convertResultButton.click();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(test::lastJournalLine(*s.frm), s.p.clock.timeOfDay() +
                                                 "  Aucun fichier *.cl choisi dans c:\\cam\\ : "
                                                 "cliquez d'abord sur un fichier *.cl de la "
                                                 "caméra, puis sur « Conv. cl -> lif »");
    // Told, not failed: nothing waits to be read.
    EXPECT_EQ(s.frm->journal.entries().back().kind, JournalKind::Information);
    EXPECT_FALSE(s.frm->unreadMark.visible());

    Program fresh; // no settings: the camera list stays at the start folder
    fresh.start().resultPanel.convertResultButton.click();
    EXPECT_TRUE(fresh.resultRuns.empty());
    EXPECT_EQ(
        test::lastJournalLine(*fresh.frm),
        fresh.clock.timeOfDay() +
            "  Aucun fichier *.cl choisi dans c:\\ : cliquez d'abord sur un fichier *.cl de la "
            "caméra, puis sur « Conv. cl -> lif »");
}

TEST(AutoMode, NewLogicaResultFolderConvertsEveryCameraFileAgainIntoIt) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.pressAndSettle();
    s.p.resultRuns.clear();
    s.panel->lifDrive.setDrive("d:");
    EXPECT_EQ(s.panel->lifFolderLabel.caption(), "d:\\");
    EXPECT_TRUE(s.mode->convertedNames().empty());
    EXPECT_EQ(s.panel->writtenLifNames.listCount(), 0);
    ASSERT_TRUE(s.panel->lifFolder.setPath("d:\\lif"));
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    EXPECT_TRUE(s.p.drives.exists("d:\\lif\\2F1.lif"));
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"1F1.lif", "2F1.lif"}));
}

TEST(AutoMode, CameraFolderAtADriveRoot) {
    CameraScene s({"1F1.cl"}, "d:\\");
    ASSERT_TRUE(s.panel->cameraFiles.click(0));
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "d:\\1F1.cl");
    s.pressAndSettle();
    ASSERT_EQ(s.p.resultRuns.size(), 1u);
    EXPECT_EQ(s.p.resultRuns[0].clPath, "d:\\\\1F1.cl");
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl\r\n");
}

TEST(AutoMode, EmptyCameraFolderConvertsNothingAndLeavesTheChosenNames) {
    CameraScene s;
    s.frm->chosenCameraName.setCaption("old.cl");
    s.pressAndSettle();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\");
    EXPECT_EQ(s.frm->chosenCameraName.caption(), "old.cl");
    EXPECT_TRUE(s.mode->convertedNames().empty());
}

TEST(AutoMode, FileStillBeingWrittenWaitsUntilTwoLooksAgree) {
    CameraScene s;
    s.addCameraFile("1F1.cl", 0);
    s.press();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(s.mode->waitingFiles(), (Names{"c:\\cam\\1F1.cl"}));
    EXPECT_TRUE(s.mode->convertedNames().empty());

    // Grows between two looks: waits again, 2.2 s from the look that found it grown.
    s.p.clock.advanceMs(1500);
    s.p.put("c:\\cam\\1F1.cl", "results of 1F1.cl, and more\r\n", 0);
    s.wake();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(s.msUntilConverted(), 2200);
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl, and more\r\n");
    EXPECT_TRUE(s.mode->waitingFiles().empty());
}

// The camera PC, or the file server, stamps the file with its own clock: minutes off is common.
// Only our own looks say when a file stopped changing.
TEST(AutoMode, AnotherMachinesClockNeverMakesAFileComplete) {
    for (std::int64_t ageMs : {60'000, 5'000, -5'000}) {
        SCOPED_TRACE(ageMs);
        CameraScene s;
        s.pressAndSettle();
        s.addCameraFile("1F1.cl", ageMs);
        s.tick();
        EXPECT_TRUE(s.p.resultRuns.empty());
        // The camera writes on, a line at a time, each time with a time far from ours.
        s.p.clock.advanceMs(500);
        s.p.put("c:\\cam\\1F1.cl", "results of 1F1.cl, line 2\r\n", ageMs);
        s.wake();
        EXPECT_TRUE(s.p.resultRuns.empty());
        s.settle();
        EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl, line 2\r\n");
        EXPECT_EQ(s.p.resultRuns.size(), 1u);
    }
}

TEST(AutoMode, WallClockStepsChangeNoInterval) {
    for (std::int64_t stepMs : {-60'000, 60'000}) {
        SCOPED_TRACE(stepMs);
        CameraScene s;
        s.pressAndSettle();
        s.addCameraFile("1F1.cl", 0);
        s.tick();
        s.p.clock.stepWallMs(stepMs);
        // 2.2 s of steady time: no sooner, whatever the wall clock did.
        s.p.clock.advanceMs(2100);
        s.mode->settleTimer.fire();
        EXPECT_TRUE(s.p.resultRuns.empty());
        s.p.clock.advanceMs(100);
        s.mode->settleTimer.fire();
        EXPECT_EQ(s.p.resultRuns.size(), 1u);
    }
}

TEST(AutoMode, FileLockedByTheCameraWaitsUntilReleased) {
    CameraScene s;
    s.pressAndSettle();
    s.addCameraFile("1F1.cl");
    s.p.fs.locked.insert("c:\\cam\\1F1.cl");
    s.tick();
    s.tick();
    s.tick();
    EXPECT_TRUE(s.p.resultRuns.empty());
    s.p.fs.locked.clear();
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
}

TEST(AutoMode, TickWithNothingNewOpensNoFileAndAsksNoFactsFileByFile) {
    CameraScene s({"1F1.cl", "2F1.cl", "3F1.cl"});
    s.pressAndSettle();
    s.tick();
    s.p.fs.opens = s.p.fs.listings = s.p.fs.infos = s.p.fs.infoListings = 0;
    s.tick();
    EXPECT_EQ(s.p.fs.opens, 0);
    EXPECT_EQ(s.p.fs.listings, 3); // camera, start lists, LOGICA results
    // The camera folder's facts come with its one listing: on a share a call per file is a
    // round trip per file each second.
    EXPECT_EQ(s.p.fs.infoListings, 1);
    EXPECT_EQ(s.p.fs.infos, 0);
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
}

TEST(AutoMode, LifThatCouldNotBeWrittenIsTriedAgainUntilTheFolderIsBack) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.p.fs.unreadable.insert("c:\\cam\\2F1.cl"); // tried again, less and less often
    std::filesystem::remove_all(s.p.drives.native("c:\\lif"));
    s.pressAndSettle();
    // 2F1.cl cannot even be read: said, and not converted.
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_EQ(s.statusAfterTime(),
              "2F1.cl : aucun fichier *.lif écrit : impossible de lire le fichier c:\\cam\\2F1.cl "
              ": accès refusé ; nouvel essai dans 1 s, puis de plus en plus espacé");
    EXPECT_EQ(s.mode->convertedNames(), (Names{"1F1.cl", "2F1.cl"}));
    EXPECT_EQ(s.mode->pollTimer.interval(), 1000); // not four seconds away
    std::string told = s.statusAfterTime();
    s.tick(); // each failure is told once, at the first attempt
    EXPECT_EQ(s.statusAfterTime(), told);
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "1F1.cl", "1F1.cl"}));
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"1F1.lif"}));

    s.p.drives.makeFolder("c:\\lif");
    s.tick();
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl\r\n");
    EXPECT_EQ(s.statusAfterTime(), "1F1.cl : c:\\lif\\1F1.lif écrit au nouvel essai");
    s.tick();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 4u);
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"1F1.lif"}));
}

TEST(AutoMode, FailureOfTheLifAloneSaysItWillBeTriedAgain) {
    CameraScene s({"1F1.cl"});
    std::filesystem::remove_all(s.p.drives.native("c:\\lif"));
    s.pressAndSettle();
    auto status = s.status();
    EXPECT_NE(status.find("1F1.cl : aucun fichier *.lif écrit : impossible de créer le fichier "),
              std::string::npos)
        << status;
    EXPECT_TRUE(status.ends_with(" ; nouvel essai chaque seconde")) << status;

    // By hand it is not tried again, and the status does not say it will be.
    ASSERT_TRUE(s.panel->cameraFiles.click(0));
    s.panel->convertResultButton.click();
    EXPECT_EQ(s.status().find("nouvel essai"), std::string::npos) << s.status();
}

TEST(AutoMode, CameraFileSavedAgainWithOtherBytesIsConvertedAgainOnceSettled) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.pressAndSettle();
    s.tick();
    s.p.put("c:\\cam\\2F1.cl", "corrected results\r\n", 0);
    s.tick(); // written just now: may still be being written
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl", "2F1.cl"}));
    EXPECT_EQ(s.p.drives.get("c:\\lif\\2F1.lif"), "corrected results\r\n");
    EXPECT_EQ(s.statusAfterTime(), "2F1.cl modifié, reconverti : c:\\lif\\2F1.lif écrit");
    EXPECT_EQ(s.mode->convertedNames(), (Names{"1F1.cl", "2F1.cl"}));

    // Not changed since: never converted again.
    for (int i = 0; i < 4; ++i)
        s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);

    // Only its time changed (saved again with the same bytes): nothing to convert.
    s.p.touch("c:\\cam\\1F1.cl", 5000);
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
}

// A corrected time often keeps the file's size, and a FAT stick, a tool that keeps the old time
// or a share's cached times keep the time: the bytes tell.
TEST(AutoMode, CorrectionKeepingSizeAndTimeIsCaughtByItsBytes) {
    CameraScene s({"1F1.cl", "2F1.cl"}, "c:\\cam", true);
    s.pressAndSettle();
    auto same = [&](const std::string& bytes) {
        const auto native = s.p.drives.native("c:\\cam\\2F1.cl");
        const auto time = std::filesystem::last_write_time(native);
        s.p.drives.put("c:\\cam\\2F1.cl", bytes);
        std::filesystem::last_write_time(native, time);
    };
    same("RESULTS OF 2F1.CL\r\n"); // as many bytes, the same time
    s.tick();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 2u); // nobody said anything: sizes and times look the same

    // Told it was written: compared by its bytes.
    s.hear(kWritten, "2F1.cl");
    s.hear(kClosed, "2F1.cl");
    s.settle();
    EXPECT_EQ(s.p.converted().back(), "2F1.cl");
    EXPECT_EQ(s.p.drives.get("c:\\lif\\2F1.lif"), "RESULTS OF 2F1.CL\r\n");

    // Corrected while the mode was off: compared at the switch-on.
    s.press();
    same("results of 2F1.cl\r\n");
    s.pressAndSettle();
    EXPECT_EQ(s.p.resultRuns.size(), 4u);
    EXPECT_EQ(s.p.drives.get("c:\\lif\\2F1.lif"), "results of 2F1.cl\r\n");
}

TEST(AutoMode, NotifiedFileIsConvertedOnceClosedAndQuiet) {
    CameraScene s({}, "c:\\cam", true);
    s.pressAndSettle();
    EXPECT_TRUE(s.mode->followingNotifications());
    EXPECT_EQ(s.p.watcher.folder(), "c:\\cam");

    s.addCameraFile("1F1.cl", 0);
    s.hear(kWritten, "1F1.cl");
    // Its writer has it open: a look once the burst of writes is over, then it waits for the
    // close (or half a minute without a word).
    ASSERT_TRUE(s.mode->settleTimer.enabled());
    EXPECT_EQ(s.mode->settleTimer.interval(), 200);
    s.hear(kClosed, "1F1.cl");
    ASSERT_TRUE(s.mode->settleTimer.enabled());
    EXPECT_LE(s.mode->settleTimer.interval(), 50); // a look at once; never whole on a notice

    // The writer goes on before the quiet period is over: wait for it again.
    s.p.clock.advanceMs(100);
    s.p.put("c:\\cam\\1F1.cl", "results of 1F1.cl, then the rest\r\n", 0);
    s.hear(kWritten, "1F1.cl");
    s.p.clock.advanceMs(100);
    s.mode->settleTimer.fire();
    EXPECT_TRUE(s.p.resultRuns.empty());
    s.hear(kClosed, "1F1.cl");
    s.wake();
    EXPECT_TRUE(s.p.resultRuns.empty()); // never on a notice alone
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl, then the rest\r\n");
    EXPECT_FALSE(s.mode->settleTimer.enabled());

    // Saved again later: converted again once quiet.
    s.p.put("c:\\cam\\1F1.cl", "corrected\r\n", 0);
    s.hear(kWritten, "1F1.cl");
    s.hear(kClosed, "1F1.cl");
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "1F1.cl"}));
    EXPECT_EQ(s.statusAfterTime(), "1F1.cl modifié, reconverti : c:\\lif\\1F1.lif écrit");

    // Told about but left as it was: not converted again.
    s.hear(kClosed, "1F1.cl");
    s.settle();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 2u);
}

// A file linked in whole, or written by a writer that died: a write notice and no close.
TEST(AutoMode, WriterNeverSaidToCloseIsNotWaitedForWithoutEnd) {
    CameraScene s({}, "c:\\cam", true);
    s.pressAndSettle();
    s.addCameraFile("1F1.cl", 0);
    s.hear(kWritten, "1F1.cl");
    const auto heardAt = s.p.clock.steady;
    // Past the stability time: a writer may keep its file open between pieces.
    s.p.clock.advanceMs(5000);
    s.mode->settleTimer.fire();
    EXPECT_TRUE(s.p.resultRuns.empty());
    for (int i = 0; i < 3 && s.p.resultRuns.empty(); ++i)
        s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_GE(s.p.clock.steady - heardAt, 30 * test::FakeClock::kSecond);
    EXPECT_LE(s.p.clock.steady - heardAt, 36 * test::FakeClock::kSecond);
}

TEST(AutoMode, WithoutCloseNoticesAQuietFileWaitsUntilItsWriterLetsGo) {
    CameraScene s({}, "c:\\cam", true);
    s.p.watcher.closes = false;
    s.pressAndSettle();
    s.addCameraFile("1F1.cl", 0);
    s.p.fs.locked.insert("c:\\cam\\1F1.cl");
    s.hear(kWritten, "1F1.cl");
    s.wake();
    s.wake();
    EXPECT_TRUE(s.p.resultRuns.empty());
    s.p.fs.locked.clear();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_FALSE(s.mode->settleTimer.enabled());
}

// A look lists the camera folder, then the other folders, then hands its listings back: a file
// the system tells about meanwhile is missing from a listing older than the news.
TEST(AutoMode, FileHeardWhileALookIsUnderWayIsNotForgottenByItsOlderListing) {
    CameraScene s({}, "c:\\cam", true);
    s.pressAndSettle();
    bool arrived = false;
    s.p.fs.beforeListing = [&](const std::string& folder) {
        if (arrived || folder != "c:\\lif")
            return;
        arrived = true;
        s.addCameraFile("1F1.cl", 0);
        s.hear(kWritten, "1F1.cl");
        s.hear(kClosed, "1F1.cl");
    };
    s.tick();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(s.mode->waitingFiles(), (Names{"c:\\cam\\1F1.cl"}));
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
}

TEST(AutoMode, BurstOfFilesIsConvertedInListingOrderAtOneWakeUp) {
    CameraScene s({"5F1.cl"}, "c:\\cam", true);
    s.pressAndSettle();
    s.p.resultRuns.clear();
    for (auto name : {"9F1.cl", "1F1.cl", "7F1.cl", "3F1.cl"}) {
        s.addCameraFile(name, 0);
        s.p.watcher.queued.push_back({name, kWritten});
        s.p.watcher.queued.push_back({name, kClosed});
    }
    s.p.watcher.queued.push_back({"notes.txt", kClosed});
    s.p.hear();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "3F1.cl", "7F1.cl", "9F1.cl"}));
    EXPECT_FALSE(s.mode->settleTimer.enabled());
}

TEST(AutoMode, WhatNotificationsMissTheTickStillConverts) {
    CameraScene s({}, "c:\\cam", true);
    s.pressAndSettle();
    // Nothing heard of this one at all.
    s.addCameraFile("1F1.cl");
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));

    // The system dropped notifications: the next look watches the folder again.
    int watches = s.p.watcher.watches;
    s.p.watcher.lose = true;
    s.addCameraFile("2F1.cl", 0);
    s.p.hear();
    EXPECT_FALSE(s.mode->followingNotifications());
    s.tick();
    EXPECT_EQ(s.p.watcher.watches, watches + 1);
    EXPECT_TRUE(s.mode->followingNotifications());
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));

    // A folder that cannot be watched: the looks alone, and a new try at each.
    s.p.watcher.refuse = true;
    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\"));
    s.tick();
    EXPECT_FALSE(s.mode->followingNotifications());
    s.tick();
    EXPECT_EQ(s.p.watcher.watches, watches + 3);
    // Said once, not at each try.
    long said = 0;
    for (const auto& e : s.frm->journal.entries())
        said += e.text.find("impossible de surveiller le dossier c:\\") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// The parent folder renamed and a new camera folder made at the same path: the old folder's
// notices must not make a file of the new one look complete.
TEST(AutoMode, FolderReplacedUnderItsPathIsWatchedAnew) {
    CameraScene s({"1F1.cl"}, "c:\\meet\\cam", true);
    s.pressAndSettle();
    const int watches = s.p.watcher.watches;
    std::filesystem::rename(s.p.drives.native("c:\\meet"), s.p.drives.native("c:\\meet-old"));
    s.p.drives.makeFolder("c:\\meet\\cam");
    s.addCameraFile("2F1.cl", 0);
    // What the old folder says of its own 2F1.cl reaches the mode before it looks again.
    s.hear(kClosed, "2F1.cl");
    s.tick();
    EXPECT_EQ(s.p.watcher.watches, watches + 1);
    // So 2F1.cl of the new folder is not taken as closed and quiet: two looks must agree.
    s.p.clock.advanceMs(200);
    s.mode->settleTimer.fire();
    EXPECT_EQ(s.p.resultRuns.size(), 1u);
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
}

TEST(AutoMode, NotificationsWhileOffOnlyRefreshTheList) {
    CameraScene s({}, "c:\\cam", true);
    s.pressAndSettle();
    s.press();
    s.addCameraFile("1F1.cl", 0);
    s.hear(kClosed, "1F1.cl");
    ASSERT_TRUE(s.mode->settleTimer.enabled()); // the list shows it soon
    s.wake();
    EXPECT_EQ(s.panel->cameraFiles.names(), (Names{"1F1.cl"}));
    EXPECT_FALSE(s.mode->settleTimer.enabled());
    EXPECT_TRUE(s.p.resultRuns.empty());
}

TEST(AutoMode, CameraFolderGoneIsReportedOnceAndTheModeGoesOn) {
    CameraScene s({"1F1.cl"});
    s.pressAndSettle();
    std::filesystem::remove_all(s.p.drives.native("c:\\cam"));
    s.tick();
    auto expected = "impossible de lire le dossier c:\\cam : introuvable";
    EXPECT_EQ(s.statusAfterTime(), expected);
    s.tick();
    EXPECT_EQ(s.statusAfterTime(), expected);
    EXPECT_TRUE(s.mode->isOn());

    s.p.put("c:\\cam\\2F1.cl", "");
    s.tick();
    s.settle();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
}

} // namespace
} // namespace passerelle

namespace passerelle {
namespace {

std::string cameraFileFor(const std::vector<std::string>& results) {
    std::string camera;
    for (const char* line : {"OMEGA", "Meeting", "", "", "", "", "", "", "", "100m CAF", "",
                             "Course                 100 m", "", "", "Rang Couloir Dossard", "-"})
        camera += std::string(line) + "\r\n";
    for (const auto& line : results)
        camera += line + "\r\n";
    return camera;
}

// What the real conversion says, as the automatic mode hands it to the journal: results against
// the start list, files that are no camera results, every name taken. Each said once.
TEST(AutoMode, DoubtfulResultsAndFilesThatCannotBeConvertedAreSaidOnce) {
    Program p;
    p.conversions = realConversions();
    for (const char* f : {"c:\\cam", "c:\\lif", "c:\\work"})
        p.drives.makeFolder(f);
    p.drives.put("c:\\work\\Temp3S1CAF", "3,S,1,100m CAF,\r\n1,11,Eve,ONZE,ES LYON\r\n"
                                         "2,12,Ida,DOUZE,ES LYON\r\n");
    p.put("c:\\cam\\3S1CAF.cl",
          cameraFileFor({"  1   1    19 Eve              ONZE           ES LYON                "
                         "    12.01",
                         "  2   3    12 Ida              DOUZE          ES LYON                "
                         "    12.02"}));
    p.put("c:\\cam\\Photo.cl", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Every name the 200 m's *.lif may take holds another race.
    p.put("c:\\cam\\4S1CAM.cl", [] {
        auto camera = cameraFileFor({"  1   1    21 Luc              DURAND         US METZ     "
                                     "               22.01"});
        camera.replace(camera.find("100m CAF"), 8, "200m CAM");
        return camera;
    }());
    p.drives.put("c:\\lif\\200M CAM.lif", "9,F,1,autre,,,,,,,,\r\n");
    for (int copy = 2; copy <= 99; ++copy)
        p.drives.put("c:\\lif\\200M CAM (" + std::to_string(copy) + ").lif",
                     "9,F,1,autre,,,,,,,,\r\n");
    p.saveSettings(";c:\\;c:\\;c:\\cam;c:\\lif;c:\\work;0;\r\n");
    auto& frm = p.start();
    frm.autoMode.autoModeButton.click();
    p.settle();

    auto said = [&](const std::string& start) {
        int n = 0;
        for (const auto& e : frm.journal.entries())
            n += e.text.starts_with(start);
        return n;
    };
    // Two doubtful results, two problems: the line quotes the first, the next entry the second.
    EXPECT_EQ(said("3S1CAF.cl : c:\\lif\\100M CAF.lif écrit ; 2 problèmes, dont : 100m CAF : "
                   "dossard 19 absent de la liste de départ"),
              1);
    EXPECT_EQ(said("3S1CAF.cl, problème 2 sur 2 : 100m CAF : dossard 12 couloir 3 au lieu de 2"),
              1);
    EXPECT_EQ(said("Photo.cl n'est pas un fichier de résultats de la caméra : rien d'écrit"), 1);
    EXPECT_EQ(said("4S1CAM.cl : aucun fichier *.lif écrit : aucun nom libre pour les résultats de "
                   "cette course dans c:\\lif\\"),
              1);
    const auto entries = frm.journal.addedCount();
    for (int i = 0; i < 3; ++i) {
        p.clock.advanceMs(frm.autoMode.pollTimer.interval());
        frm.autoMode.pollTimer.fire();
    }
    frm.autoMode.autoModeButton.click();
    frm.autoMode.autoModeButton.click();
    p.settle();
    for (auto& e : frm.journal.entries())
        std::cerr << e.time << " " << e.text << "\n";
    // Switched off and on: two entries for the mode and one that sums the files up, nothing
    // more said of any of them.
    EXPECT_EQ(frm.journal.addedCount(), entries + 3);
    EXPECT_EQ(frm.journal.entries().back().text,
              "3 fichiers *.cl de c:\\cam déjà traités, inchangés depuis : rien à refaire");
    EXPECT_FALSE(p.drives.exists("c:\\lif\\.lif"));
}

} // namespace
} // namespace passerelle
