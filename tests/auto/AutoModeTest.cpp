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
            p.put(winpath::join(cameraFolder, name), "results of " + name);
        p.saveSettings(";c:\\;c:\\;" + cameraFolder + ";c:\\lif;c:\\;0;\r\n");
        frm = &p.start();
        panel = &frm->resultPanel;
        mode = &frm->autoMode;
    }
    void addCameraFile(const std::string& name, std::int64_t ageMs = 10'000) {
        p.put(winpath::join(panel->cameraFiles.path(), name), "results of " + name, ageMs);
    }
    void tick() {
        p.clock.advanceMs(panel->pollTimer.interval());
        ASSERT_TRUE(panel->pollTimer.fire());
    }
    void press() { mode->autoModeButton.click(); }
    // The system tells about a camera file (written, closed, removed).
    void hear(FolderEvent::Kind kind, const std::string& name) {
        p.watcher.queued.push_back({name, kind});
        mode->notificationsReady();
    }
    // The wake-up the mode asked for comes.
    void wake() {
        ASSERT_TRUE(mode->settleTimer.enabled());
        p.clock.advanceMs(mode->settleTimer.interval());
        mode->settleTimer.fire();
    }
    std::string status() const { return test::lastJournalLine(*frm); }
    std::string statusAfterTime() const { return status().substr(10); }
};

constexpr auto kWritten = FolderEvent::Kind::Written;
constexpr auto kClosed = FolderEvent::Kind::Closed;

TEST(AutoMode, FirstSwitchOnConvertsEveryCameraFileAtOnceInListingOrder) {
    CameraScene s({"3F1.cl", "12F1.cl", "1S1.cl", "b.lif"});
    s.press();
    EXPECT_EQ(s.p.converted(), (Names{"12F1.cl", "1S1.cl", "3F1.cl"}));
    EXPECT_EQ(s.panel->convertedNames.items(), s.panel->cameraFiles.names());
    EXPECT_EQ(s.p.resultRuns.back().clPath, "c:\\cam\\3F1.cl");
    EXPECT_EQ(s.p.resultRuns.back().lifFolder, "c:\\lif\\");
    EXPECT_EQ(s.p.drives.get("c:\\lif\\12F1.lif"), "results of 12F1.cl");
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"12F1.lif", "1S1.lif", "3F1.lif"}));
    EXPECT_EQ(s.panel->lifFiles.names(), (Names{"12F1.lif", "1S1.lif", "3F1.lif"}));
    EXPECT_TRUE(s.mode->isOn());
    EXPECT_TRUE(s.panel->pollTimer.enabled());
    EXPECT_EQ(s.panel->pollTimer.interval(), 4000);
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Arrêt");
    EXPECT_EQ(s.mode->pollTimeLabel.caption(), s.p.clock.timeOfDay());
    EXPECT_EQ(test::lastJournalLine(*s.frm),
              s.p.clock.timeOfDay() + "  3F1.cl : c:\\lif\\3F1.lif écrit");

    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
    EXPECT_EQ(s.panel->pollTimer.interval(), 1000);
}

TEST(AutoMode, NewFilesAreConvertedOnceAtTheNextTickWhereverTheySort) {
    CameraScene s({"5F1.cl", "7F1.cl"});
    s.press();
    s.p.resultRuns.clear();

    s.addCameraFile("1F1.cl"); // sorts before every known name
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));

    s.addCameraFile("9F1.cl");
    s.addCameraFile("6F1.cl");
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "6F1.cl", "9F1.cl"}));

    s.tick();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
    EXPECT_EQ(s.panel->convertedNames.items(),
              (Names{"1F1.cl", "5F1.cl", "6F1.cl", "7F1.cl", "9F1.cl"}));
}

TEST(AutoMode, FilesGoneFromTheListingNeitherHideNewFilesNorBringOldOnesBack) {
    CameraScene s({"1F1.cl", "2F1.cl", "3F1.cl"});
    s.press();
    s.p.resultRuns.clear();

    // As many names listed as handed over, but not the same names.
    std::filesystem::remove(s.p.drives.native("c:\\cam\\1F1.cl"));
    s.addCameraFile("4F1.cl");
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"4F1.cl"}));

    std::filesystem::remove(s.p.drives.native("c:\\cam\\3F1.cl"));
    s.addCameraFile("0F1.cl");
    s.addCameraFile("5F1.cl");
    s.tick();
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"4F1.cl", "0F1.cl", "5F1.cl"}));
}

TEST(AutoMode, AnotherCameraFolderKeepsWhatWasHandedOver) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.p.put("c:\\cam2\\1F1.cl", "");
    s.p.put("c:\\cam2\\8F1.cl", "");
    s.press();
    s.p.resultRuns.clear();

    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\cam2"));
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam2\\");
    EXPECT_EQ(s.frm->chosenCameraName.caption(), "2F1.cl");
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"8F1.cl"}));
    EXPECT_EQ(s.p.resultRuns.back().clPath, "c:\\cam2\\8F1.cl");
}

TEST(AutoMode, SwitchingOffAndOnConvertsOnlyWhatAppearedMeanwhile) {
    CameraScene s({"1F1.cl"});
    s.press();
    s.tick();
    s.press();
    EXPECT_FALSE(s.mode->isOn());
    EXPECT_FALSE(s.panel->pollTimer.enabled());
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Marche");
    EXPECT_EQ(s.mode->pollTimeLabel.caption(), "En Attente");

    s.addCameraFile("2F1.cl");
    EXPECT_FALSE(s.panel->pollTimer.fire());
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    s.press();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    // The first tick of this switch-on is not 4000 ms away any more.
    EXPECT_EQ(s.panel->pollTimer.interval(), 1000);
}

TEST(AutoMode, ManualConversionStopsTheModeAndConvertsTheChosenFileOnce) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.press();
    ASSERT_TRUE(s.panel->cameraFiles.click(1));
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\2F1.cl");
    s.panel->convertResultButton.click();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl", "2F1.cl"}));
    EXPECT_FALSE(s.mode->isOn());
    EXPECT_FALSE(s.panel->pollTimer.enabled());
    EXPECT_EQ(s.mode->autoModeButton.caption(), " &Marche ");
    EXPECT_EQ(s.mode->pollTimeLabel.caption(), " En Attente ");

    s.press();
    EXPECT_TRUE(s.mode->isOn());
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
}

TEST(AutoMode, ManualConversionWithNoFileChosenSaysSoAndConvertsNothing) {
    CameraScene s({"1F1.cl"});
    ASSERT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\");
    s.panel->convertResultButton.click();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(test::lastJournalLine(*s.frm),
              s.p.clock.timeOfDay() +
                  "  Conversion impossible : aucun fichier *.cl choisi dans c:\\cam\\");

    Program fresh; // no settings: the camera list stays at the start folder
    fresh.start().resultPanel.convertResultButton.click();
    EXPECT_TRUE(fresh.resultRuns.empty());
    EXPECT_EQ(test::lastJournalLine(*fresh.frm),
              fresh.clock.timeOfDay() +
                  "  Conversion impossible : aucun fichier *.cl choisi dans c:\\");
}

TEST(AutoMode, NewLogicaResultFolderConvertsEveryCameraFileAgainIntoIt) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.press();
    s.p.resultRuns.clear();
    s.panel->lifDrive.setDrive("d:");
    EXPECT_EQ(s.panel->lifFolderLabel.caption(), "d:\\");
    EXPECT_EQ(s.panel->convertedNames.listCount(), 0);
    EXPECT_EQ(s.panel->writtenLifNames.listCount(), 0);
    ASSERT_TRUE(s.panel->lifFolder.setPath("d:\\lif"));
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    EXPECT_TRUE(s.p.drives.exists("d:\\lif\\2F1.lif"));
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"1F1.lif", "2F1.lif"}));
}

TEST(AutoMode, CameraFolderAtADriveRoot) {
    CameraScene s({"1F1.cl"}, "d:\\");
    ASSERT_TRUE(s.panel->cameraFiles.click(0));
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "d:\\1F1.cl");
    s.press();
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "d:\\\\1F1.cl");
    ASSERT_EQ(s.p.resultRuns.size(), 1u);
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl");
}

TEST(AutoMode, EmptyCameraFolderConvertsNothingAndLeavesTheChosenNames) {
    CameraScene s;
    s.frm->chosenCameraName.setCaption("old.cl");
    s.press();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(s.panel->chosenCameraFile.caption(), "c:\\cam\\");
    EXPECT_EQ(s.frm->chosenCameraName.caption(), "old.cl");
    EXPECT_EQ(s.panel->convertedNames.listCount(), 0);
}

TEST(AutoMode, FileStillBeingWrittenWaitsUntilItLooksComplete) {
    CameraScene s;
    s.addCameraFile("1F1.cl", 0);
    s.press();
    EXPECT_TRUE(s.p.resultRuns.empty());
    EXPECT_EQ(s.mode->waitingFiles(), (Names{"c:\\cam\\1F1.cl"}));
    EXPECT_EQ(s.panel->convertedNames.listCount(), 0);
    EXPECT_EQ(s.panel->pollTimer.interval(), 1000);

    // Grows between two passes: waits again.
    s.p.put("c:\\cam\\1F1.cl", "results of 1F1.cl, and more", -1000);
    s.tick();
    EXPECT_TRUE(s.p.resultRuns.empty());

    // Unchanged since the pass before: complete, although written less than 2 s ago.
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl, and more");
    EXPECT_TRUE(s.mode->waitingFiles().empty());
}

TEST(AutoMode, FileWrittenTwoSecondsAgoOrMoreIsConvertedAtFirstSight) {
    struct Case {
        std::int64_t ageMs;
        bool convertedAtOnce;
    };
    for (auto c : {Case{2000, true}, Case{60'000, true}, Case{1999, false}, Case{-5000, false}}) {
        SCOPED_TRACE(c.ageMs);
        CameraScene s;
        s.press();
        s.addCameraFile("1F1.cl", c.ageMs);
        ASSERT_TRUE(s.panel->pollTimer.fire());
        EXPECT_EQ(s.p.resultRuns.size(), c.convertedAtOnce ? 1u : 0u);
        s.tick();
        EXPECT_EQ(s.p.resultRuns.size(), 1u);
    }
}

TEST(AutoMode, FileLockedByTheCameraWaitsUntilReleased) {
    CameraScene s;
    s.press();
    s.addCameraFile("1F1.cl");
    s.p.fs.locked.insert("c:\\cam\\1F1.cl");
    s.tick();
    s.tick();
    EXPECT_TRUE(s.p.resultRuns.empty());
    s.p.fs.locked.clear();
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
}

TEST(AutoMode, TickWithNothingNewOpensNoFileAndOnlyLooksAtSizesAndTimes) {
    CameraScene s({"1F1.cl", "2F1.cl", "3F1.cl"});
    s.press();
    s.p.fs.opens = s.p.fs.infos = s.p.fs.listings = 0;
    s.tick();
    EXPECT_EQ(s.p.fs.opens, 0);
    EXPECT_EQ(s.p.fs.infos, 3);    // a file saved again must be noticed without notifications
    EXPECT_EQ(s.p.fs.listings, 3); // camera, start lists, LOGICA results
    EXPECT_EQ(s.p.resultRuns.size(), 3u);
}

TEST(AutoMode, LifThatCouldNotBeWrittenIsTriedAgainUntilTheFolderIsBack) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.p.fs.unreadable.insert("c:\\cam\\2F1.cl"); // bad input: never tried again
    std::filesystem::remove_all(s.p.drives.native("c:\\lif"));
    s.press();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    EXPECT_EQ(s.panel->convertedNames.items(), (Names{"1F1.cl", "2F1.cl"}));
    std::string told = s.statusAfterTime();
    s.tick(); // each failure is told once, at the first attempt
    EXPECT_EQ(s.statusAfterTime(), told);
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl", "1F1.cl", "1F1.cl"}));
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"1F1.lif"}));

    s.p.drives.makeFolder("c:\\lif");
    s.tick();
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl");
    EXPECT_EQ(s.statusAfterTime(), "1F1.cl : c:\\lif\\1F1.lif écrit au nouvel essai");
    s.tick();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 5u);
    EXPECT_EQ(s.panel->writtenLifNames.items(), (Names{"1F1.lif"}));
}

TEST(AutoMode, FailureOfTheLifAloneSaysItWillBeTriedAgain) {
    CameraScene s({"1F1.cl"});
    std::filesystem::remove_all(s.p.drives.native("c:\\lif"));
    s.press();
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

TEST(AutoMode, CameraFileSavedAgainIsConvertedAgainOnceSettled) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.press();
    s.tick();
    s.p.put("c:\\cam\\2F1.cl", "corrected results", 0);
    s.tick(); // written just now: may still be being written
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl", "2F1.cl"}));
    EXPECT_EQ(s.p.drives.get("c:\\lif\\2F1.lif"), "corrected results");
    EXPECT_EQ(s.statusAfterTime(), "2F1.cl modifié, reconverti : c:\\lif\\2F1.lif écrit");
    EXPECT_EQ(s.panel->convertedNames.items(), (Names{"1F1.cl", "2F1.cl"}));

    // Not changed since: never converted again.
    for (int i = 0; i < 4; ++i)
        s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 3u);

    // Only its time changed (saved again with the same bytes): a new save all the same.
    s.p.touch("c:\\cam\\1F1.cl", 5000);
    s.tick();
    EXPECT_EQ(s.p.converted().back(), "1F1.cl");
    EXPECT_EQ(s.p.resultRuns.size(), 4u);
}

TEST(AutoMode, SavedAgainWhileOffIsConvertedAtSwitchOn) {
    CameraScene s({"1F1.cl", "2F1.cl"});
    s.press();
    s.press();
    s.p.put("c:\\cam\\1F1.cl", "corrected", 10'000);
    s.press();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl", "1F1.cl"}));
}

TEST(AutoMode, NotifiedFileIsConvertedOnceClosedAndQuiet) {
    CameraScene s({}, "c:\\cam", true);
    s.press();
    EXPECT_TRUE(s.mode->followingNotifications());
    EXPECT_EQ(s.p.watcher.folder(), "c:\\cam");

    s.addCameraFile("1F1.cl", 0);
    s.hear(kWritten, "1F1.cl");
    EXPECT_FALSE(s.mode->settleTimer.enabled()); // its writer has it open: it says when done
    s.hear(kClosed, "1F1.cl");
    ASSERT_TRUE(s.mode->settleTimer.enabled());
    EXPECT_EQ(s.mode->settleTimer.interval(), AutoMode::kQuietMs);

    // The writer goes on before the quiet period is over: wait for it again.
    s.p.clock.advanceMs(100);
    s.p.put("c:\\cam\\1F1.cl", "results of 1F1.cl, then the rest", 0);
    s.hear(kWritten, "1F1.cl");
    s.p.clock.advanceMs(100);
    s.mode->settleTimer.fire();
    EXPECT_TRUE(s.p.resultRuns.empty());
    s.hear(kClosed, "1F1.cl");
    s.wake();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_EQ(s.p.drives.get("c:\\lif\\1F1.lif"), "results of 1F1.cl, then the rest");
    EXPECT_FALSE(s.mode->settleTimer.enabled());

    // Saved again later: converted again as soon as it is quiet.
    s.p.put("c:\\cam\\1F1.cl", "corrected", 0);
    s.hear(kWritten, "1F1.cl");
    s.hear(kClosed, "1F1.cl");
    s.wake();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "1F1.cl"}));
    EXPECT_EQ(s.statusAfterTime(), "1F1.cl modifié, reconverti : c:\\lif\\1F1.lif écrit");

    // Told about but left as it was: not converted again.
    s.hear(kClosed, "1F1.cl");
    s.wake();
    s.tick();
    EXPECT_EQ(s.p.resultRuns.size(), 2u);
}

TEST(AutoMode, WithoutCloseNoticesAQuietFileWaitsUntilItsWriterLetsGo) {
    CameraScene s({}, "c:\\cam", true);
    s.p.watcher.closes = false;
    s.press();
    s.addCameraFile("1F1.cl", 0);
    s.p.fs.locked.insert("c:\\cam\\1F1.cl");
    s.hear(kWritten, "1F1.cl");
    s.wake();
    s.wake();
    EXPECT_TRUE(s.p.resultRuns.empty());
    s.p.fs.locked.clear();
    s.wake();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));
    EXPECT_FALSE(s.mode->settleTimer.enabled());
}

TEST(AutoMode, BurstOfFilesIsConvertedInListingOrderAtOneWakeUp) {
    CameraScene s({"5F1.cl"}, "c:\\cam", true);
    s.press();
    s.p.resultRuns.clear();
    for (auto name : {"9F1.cl", "1F1.cl", "7F1.cl", "3F1.cl"}) {
        s.addCameraFile(name, 0);
        s.p.watcher.queued.push_back({name, kWritten});
        s.p.watcher.queued.push_back({name, kClosed});
    }
    s.p.watcher.queued.push_back({"notes.txt", kClosed});
    s.mode->notificationsReady();
    s.p.fs.infos = 0;
    s.wake();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "3F1.cl", "7F1.cl", "9F1.cl"}));
    EXPECT_EQ(s.p.fs.infos, 4); // the files told about, not every known one
    EXPECT_FALSE(s.mode->settleTimer.enabled());
}

TEST(AutoMode, WhatNotificationsMissTheTickStillConverts) {
    CameraScene s({}, "c:\\cam", true);
    s.press();
    // Nothing heard of this one at all.
    s.addCameraFile("1F1.cl");
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl"}));

    // The system dropped notifications: the next tick watches the folder again.
    int watches = s.p.watcher.watches;
    s.p.watcher.lose = true;
    s.addCameraFile("2F1.cl", 0);
    s.mode->notificationsReady();
    EXPECT_FALSE(s.mode->followingNotifications());
    s.tick();
    EXPECT_EQ(s.p.watcher.watches, watches + 1);
    EXPECT_TRUE(s.mode->followingNotifications());
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));

    // A folder that cannot be watched: the ticks alone, and a new try at each.
    s.p.watcher.refuse = true;
    ASSERT_TRUE(s.panel->cameraFolder.setPath("c:\\"));
    EXPECT_FALSE(s.mode->followingNotifications());
    s.tick();
    EXPECT_EQ(s.p.watcher.watches, watches + 3);
}

TEST(AutoMode, SwitchingOffStopsListening) {
    CameraScene s({}, "c:\\cam", true);
    s.press();
    s.addCameraFile("1F1.cl", 0);
    s.hear(kClosed, "1F1.cl");
    s.press();
    EXPECT_FALSE(s.mode->settleTimer.enabled());
    EXPECT_EQ(s.p.watcher.folder(), "");
    s.hear(kClosed, "1F1.cl");
    EXPECT_FALSE(s.mode->settleTimer.enabled());
    EXPECT_TRUE(s.p.resultRuns.empty());
}

TEST(AutoMode, CameraFolderGoneIsReportedOnceAndTheModeGoesOn) {
    CameraScene s({"1F1.cl"});
    s.press();
    std::filesystem::remove_all(s.p.drives.native("c:\\cam"));
    s.tick();
    auto expected = s.p.clock.timeOfDay() + "  impossible de lire le dossier c:\\cam : introuvable";
    EXPECT_EQ(test::lastJournalLine(*s.frm), expected);
    s.tick();
    EXPECT_EQ(test::lastJournalLine(*s.frm), expected);
    EXPECT_TRUE(s.mode->isOn());

    s.p.put("c:\\cam\\2F1.cl", "");
    s.tick();
    EXPECT_EQ(s.p.converted(), (Names{"1F1.cl", "2F1.cl"}));
}

TEST(AutoMode, ChoosingAStartListStopsTheMode) {
    CameraScene s;
    s.p.put("c:\\meet\\a.evt", "");
    ASSERT_TRUE(s.frm->startListPanel.startListFolder.setPath("c:\\meet"));
    s.press();
    ASSERT_TRUE(s.frm->startListPanel.startListFiles.click(0));
    EXPECT_FALSE(s.mode->isOn());
    EXPECT_FALSE(s.panel->pollTimer.enabled());
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Marche");
    EXPECT_EQ(s.mode->pollTimeLabel.caption(), "En Attente");
    s.press();
    EXPECT_TRUE(s.mode->isOn());
}

} // namespace
} // namespace passerelle
