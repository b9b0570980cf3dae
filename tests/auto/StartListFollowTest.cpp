#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;
using Names = std::vector<std::string>;

const std::string kFirstList = "12,1,2,100m CAF\r\n"
                               ",11,3,DUPONT,Marie,ES LYON\r\n"
                               ",12,4,MARTIN,L\xE9"
                               "a,ASPTT\r\n"
                               "13,4,1,200m CAM\r\n"
                               ",21,2,DURAND,Luc,US METZ\r\n";
// LOGICA's next save: a race added with three competitors, one scratched, two lanes redrawn.
const std::string kSecondList = "12,1,2,100m CAF\r\n"
                                ",11,4,DUPONT,Marie,ES LYON\r\n"
                                ",12,3,MARTIN,L\xE9"
                                "a,ASPTT\r\n"
                                "13,4,1,200m CAM\r\n"
                                "14,4,1,400m SEF\r\n"
                                ",31,1,PETIT,Ana,EA CAEN\r\n"
                                ",32,2,GRAND,Eva,EA CAEN\r\n"
                                ",33,3,ROUX,Zo\xE9"
                                ",EA CAEN\r\n";

// LOGICA publishes c:\meet\meeting.evt; the camera reads c:\cam\Startlist.csv; the copies go to
// c:\work. The real conversions run; the start list is chosen, the mode off.
struct FollowScene {
    Program p;
    MainWindow* frm = nullptr;
    AutoMode* mode = nullptr;

    explicit FollowScene(bool notifications = false) {
        p.notifications = notifications;
        p.conversions = realConversions();
        for (const char* folder : {"c:\\cam", "c:\\lif", "c:\\work", "c:\\cl"})
            p.drives.makeFolder(folder);
        p.put("c:\\meet\\meeting.evt", kFirstList);
        p.put("c:\\meet\\other.evt", "20,4,1,800m SEM\r\n,40,1,LOIN,Max,AC NICE\r\n");
        p.saveSettings(";c:\\meet;c:\\cam;c:\\cl;c:\\lif;c:\\work;0;\r\n");
        frm = &p.start();
        mode = &frm->autoMode;
        choose("meeting.evt");
    }
    void choose(const std::string& name) {
        auto& files = frm->startListPanel.startListFiles;
        const auto& names = files.names();
        auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end());
        ASSERT_TRUE(files.click(at - names.begin()));
    }
    void switchOn() {
        mode->autoModeButton.click();
        p.settle();
    }
    void tick() {
        p.clock.advanceMs(mode->pollTimer.interval());
        mode->pollTimer.fire();
    }
    // LOGICA saves the start list anew; seen by looks until it is whole (2 s unchanged, and a
    // later look when it takes races or competitors away).
    void save(const std::string& bytes) {
        p.put("c:\\meet\\meeting.evt", bytes, 0);
        tick();
        p.settle();
        p.settle(); // an empty save waits the long time twice: no line end, and no race left
    }
    std::string csv() const { return p.drives.get("c:\\cam\\Startlist.csv"); }
    std::string status() const { return test::lastJournalLine(*frm).substr(10); }
    // What a conversion by hand of `bytes` writes, for comparing byte for byte.
    std::string byHand(const std::string& bytes) {
        test::TempDrives other;
        other.put("c:\\meet\\x.evt", bytes);
        other.makeFolder("c:\\cam");
        other.makeFolder("c:\\work");
        convertStartList(other.fs(), {"c:\\meet\\x.evt", "c:\\cam", "c:\\work", false});
        return other.get("c:\\cam\\Startlist.csv");
    }
};

TEST(StartListFollow, EachNewSaveReachesTheCameraAsAConversionByHandWouldAndSaysWhatChanged) {
    FollowScene s;
    s.switchOn();
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    EXPECT_TRUE(s.p.drives.exists("c:\\work\\Temp13F1CAM"));
    EXPECT_EQ(s.status(), "meeting.evt suivi : Startlist.csv écrit dans c:\\cam\\ (7 lignes, "
                          "2 courses)");

    s.save(kSecondList);
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
    EXPECT_EQ(s.p.drives.get("c:\\work\\Temp14F1SEF"),
              "12,S,2,100m CAF,\r\n4,11,Marie,DUPONT,ES LYON\r\n3,12,L\xE9"
              "a,MARTIN,ASPTT\r\n"
              "13,F,1,200m CAM,\r\n14,F,1,400m SEF,\r\n1,31,Ana,PETIT,EA CAEN\r\n"
              "2,32,Eva,GRAND,EA CAEN\r\n3,33,Zo\xE9"
              ",ROUX,EA CAEN\r\n");
    EXPECT_EQ(s.status(), "meeting.evt enregistré à nouveau : Startlist.csv réécrit dans "
                          "c:\\cam\\ (1 course ajoutée, 3 concurrents ajoutés, 1 retiré, "
                          "2 changements de couloir)");
    // The copy of a race whose competitors all left stays: its results still need names.
    EXPECT_TRUE(s.p.drives.exists("c:\\work\\Temp13F1CAM"));
    // No run window opened for it.
    EXPECT_EQ(s.frm->runWindow(), nullptr);
    EXPECT_TRUE(s.mode->isOn());
}

TEST(StartListFollow, ASaveWithTheSameBytesWritesNothingAndSaysSoBriefly) {
    FollowScene s;
    s.switchOn();
    const auto written =
        std::filesystem::last_write_time(s.p.drives.native("c:\\cam\\Startlist.csv"));
    s.p.touch("c:\\meet\\meeting.evt", 0);
    s.tick();
    s.p.settle();
    EXPECT_EQ(s.status(), "meeting.evt enregistré à nouveau, contenu inchangé : rien d'écrit");
    EXPECT_EQ(std::filesystem::last_write_time(s.p.drives.native("c:\\cam\\Startlist.csv")),
              written);
}

TEST(StartListFollow, SwitchOnConvertsUnlessTheCameraHasTheListAsItIsNow) {
    FollowScene s;
    s.frm->startListPanel.convertStartListButton.click();
    const auto byHand =
        std::filesystem::last_write_time(s.p.drives.native("c:\\cam\\Startlist.csv"));
    s.switchOn();
    s.tick();
    EXPECT_EQ(std::filesystem::last_write_time(s.p.drives.native("c:\\cam\\Startlist.csv")),
              byHand);

    // Saved while the mode was off: converted as soon as it is switched on again.
    s.mode->autoModeButton.click();
    s.p.put("c:\\meet\\meeting.evt", kSecondList);
    s.switchOn();
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
}

TEST(StartListFollow, AHalfWrittenSaveWaitsUntilTwoLooksAgree) {
    FollowScene s;
    s.switchOn();
    s.p.put("c:\\meet\\meeting.evt", kSecondList.substr(0, 40), 0);
    s.tick();
    s.p.put("c:\\meet\\meeting.evt", kSecondList.substr(0, 90), 0);
    s.tick();
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    s.p.put("c:\\meet\\meeting.evt", kSecondList, 0);
    s.tick();
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    s.tick();
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    s.p.settle();
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
}

// LOGICA caught halfway through a save: what it wrote so far takes races and competitors away
// from the camera's list. Converted only if a later look finds the same bytes.
TEST(StartListFollow, ASaveThatTakesRacesAwayIsConvertedOnlyOnceALaterLookAgrees) {
    FollowScene s;
    s.switchOn();
    const auto partial = kFirstList.substr(0, kFirstList.find("13,4,1"));
    s.p.put("c:\\meet\\meeting.evt", partial, 0);
    // Unchanged for 2 s: whole by the listings, but it takes a race away.
    for (int i = 0; i < 3; ++i)
        s.tick();
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    // LOGICA writes the rest before the later look.
    s.p.put("c:\\meet\\meeting.evt", kSecondList, 0);
    s.p.settle();
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));

    // A save that really takes a race away gets there all the same, 2 s later.
    s.save(partial);
    EXPECT_EQ(s.csv(), s.byHand(partial));
    EXPECT_TRUE(s.status().find("2 courses retirées") != std::string::npos) << s.status();
}

TEST(StartListFollow, AListThatCannotBeReadKeepsTheOldFilesIsSaidOnceAndWaitsForTheNextSave) {
    FollowScene s;
    s.switchOn();
    // UTF-16 without its mark: refused.
    std::string utf16;
    for (char c : kSecondList)
        utf16 += std::string{c, '\0'};
    s.save(utf16);
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    const auto said = s.status();
    EXPECT_TRUE(said.starts_with("meeting.evt non converti : ")) << said;
    EXPECT_TRUE(said.ends_with(" ; nouvel essai à son prochain enregistrement")) << said;
    const auto entries = s.frm->journal.addedCount();
    s.tick();
    s.tick();
    EXPECT_EQ(s.frm->journal.addedCount(), entries);

    s.save(kSecondList);
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
}

TEST(StartListFollow, AnEmptyListReplacesNothing) {
    FollowScene s;
    s.switchOn();
    s.save("");
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    EXPECT_EQ(s.status(), "meeting.evt non converti : aucune course lisible dans "
                          "c:\\meet\\meeting.evt : Startlist.csv et les copies Temp ne sont pas "
                          "remplacés");
    EXPECT_EQ(s.frm->journal.entries().back().kind, JournalKind::Warning);
}

TEST(StartListFollow, WhatCouldNotBeWrittenIsTriedAgainEachSecond) {
    FollowScene s;
    s.switchOn();
    std::filesystem::remove_all(s.p.drives.native("c:\\cam"));
    s.save(kSecondList);
    EXPECT_TRUE(s.status().starts_with("meeting.evt : c:\\cam\\Startlist.csv non écrit : "
                                       "impossible de créer le fichier c:\\cam\\Startlist.csv"))
        << s.status();
    EXPECT_TRUE(s.status().ends_with(" ; nouvel essai chaque seconde")) << s.status();
    const auto entries = s.frm->journal.addedCount();
    s.tick();
    EXPECT_EQ(s.frm->journal.addedCount(), entries); // said once

    s.p.drives.makeFolder("c:\\cam");
    s.tick();
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
    EXPECT_TRUE(s.status().starts_with("meeting.evt : Startlist.csv écrit au nouvel essai dans "
                                       "c:\\cam\\"))
        << s.status();
}

// While a write is tried again, LOGICA saves anew: the new save waits to be whole like any
// other, half of it never reaches the camera, and the list the camera had before is written
// again, since the camera folder no longer holds it.
TEST(StartListFollow, ASaveMadeWhileAWriteIsTriedAgainWaitsToBeWhole) {
    FollowScene s;
    s.switchOn();
    std::filesystem::remove_all(s.p.drives.native("c:\\cam"));
    s.save(kSecondList);
    s.p.drives.makeFolder("c:\\cam");
    s.p.put("c:\\meet\\meeting.evt", kFirstList.substr(0, 40), 0);
    s.tick();
    EXPECT_FALSE(s.p.drives.exists("c:\\cam\\Startlist.csv"));
    s.save(kFirstList);
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
}

// A copy refused while the others and Startlist.csv were written (a scanner holds it, a write
// error) is written again at the next tick, alone: the camera is not handed its list twice.
TEST(StartListFollow, ACopyThatCouldNotBeWrittenIsTriedAgainAlone) {
    FollowScene s;
    s.switchOn();
    // Where the new race's copy goes, something it cannot replace.
    std::filesystem::create_directories(s.p.drives.native("c:\\work\\Temp14F1SEF"));
    s.save(kSecondList);
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
    EXPECT_NE(s.status().find("Temp14F1SEF non écrit"), std::string::npos) << s.status();
    EXPECT_TRUE(s.status().ends_with(" ; nouvel essai chaque seconde")) << s.status();
    const auto csvTime =
        std::filesystem::last_write_time(s.p.drives.native("c:\\cam\\Startlist.csv"));
    const auto entries = s.frm->journal.addedCount();
    s.tick();
    s.p.settle();
    EXPECT_EQ(s.frm->journal.addedCount(), entries); // said once

    std::filesystem::remove(s.p.drives.native("c:\\work\\Temp14F1SEF"));
    s.tick();
    s.p.settle();
    EXPECT_NE(s.p.drives.get("c:\\work\\Temp14F1SEF").find("400m SEF"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(s.p.drives.native("c:\\cam\\Startlist.csv")),
              csvTime);
    s.tick();
    s.p.settle();
    EXPECT_EQ(s.frm->journal.addedCount(), entries + 1);
    EXPECT_EQ(s.status(), "meeting.evt : Startlist.csv déjà à jour ; 1 fichier Temp écrit au "
                          "nouvel essai dans c:\\work\\");
}

TEST(StartListFollow, ChoosingAnotherListKeepsTheModeOnAndFollowsIt) {
    FollowScene s;
    s.switchOn();
    // Its one race for the camera's two: asked first, and answered yes.
    s.p.messages.questionAnswer = MessageBoxes::Answer::Yes;
    s.choose("other.evt");
    s.frm->startListChoice.askTimer.fire();
    EXPECT_TRUE(s.mode->isOn());
    EXPECT_TRUE(s.mode->pollTimer.enabled());
    EXPECT_EQ(s.mode->autoModeButton.caption(), "&Arrêt");
    const auto& entries = s.frm->journal.entries();
    EXPECT_EQ(entries.back().text, "Liste de départ suivie : c:\\meet\\other.evt");
    s.p.settle();
    EXPECT_EQ(s.csv(), "\r\n\r\n20F1SEM;;;;;;;;800;800m SEM\r\n;;;1;40;Max;LOIN;AC NICE\r\n");
    // The same file again: nothing is stopped, nothing is written again.
    s.choose("other.evt");
    s.tick();
    EXPECT_TRUE(s.mode->isOn());
}

TEST(StartListFollow, NotificationsBringASaveWithinAQuietPeriod) {
    FollowScene s(true);
    s.switchOn();
    s.p.put("c:\\meet\\meeting.evt", kSecondList, 0);
    s.p.startListWatcher.queued.push_back({"meeting.evt", FolderEvent::Kind::Written});
    s.p.startListWatcher.queued.push_back({"meeting.evt", FolderEvent::Kind::Closed});
    s.p.hear();
    // A look at once; whole 2 s later, never on the notice alone.
    ASSERT_TRUE(s.mode->settleTimer.enabled());
    EXPECT_LE(s.mode->settleTimer.interval(), 50);
    s.mode->settleTimer.fire();
    EXPECT_EQ(s.csv(), s.byHand(kFirstList));
    s.p.settle();
    EXPECT_EQ(s.csv(), s.byHand(kSecondList));
}

// The lists show new files by themselves, whether the mode runs or not.
TEST(StartListFollow, NewStartListsShowWithoutAClick) {
    FollowScene s;
    s.p.put("c:\\meet\\late.evt", "1,1,1,Haies\r\n");
    s.p.clock.advanceMs(1000);
    s.mode->lookTimer.fire();
    EXPECT_EQ(s.frm->startListPanel.startListFiles.names(),
              (Names{"late.evt", "meeting.evt", "other.evt"}));
    // The user's choice stays chosen.
    EXPECT_EQ(s.frm->startListPanel.startListPath.caption(), "c:\\meet\\meeting.evt");
}

} // namespace
} // namespace passerelle
