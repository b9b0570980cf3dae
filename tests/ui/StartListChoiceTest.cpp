#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;
using Answer = MessageBoxes::Answer;

const std::string kMeeting = "12,1,2,100m CAF\r\n"
                             ",11,3,DUPONT,Marie,ES LYON\r\n"
                             "13,4,1,200m CAM\r\n"
                             ",21,2,DURAND,Luc,US METZ\r\n"
                             "14,4,1,400m SEF\r\n"
                             ",31,1,PETIT,Ana,EA CAEN\r\n";
// The first race alone: the camera would lose two.
const std::string kTraining = "12,1,2,100m CAF\r\n"
                              ",11,3,DUPONT,Marie,ES LYON\r\n";

// LOGICA's start lists in c:\meet, the camera's in c:\cam; the real conversions run. The mode
// follows meeting.evt, whose three races the camera holds.
struct ChoiceScene {
    Program p;
    MainWindow* frm = nullptr;

    ChoiceScene() {
        p.conversions = realConversions();
        for (const char* folder : {"c:\\cam", "c:\\lif", "c:\\work", "c:\\cl"})
            p.drives.makeFolder(folder);
        p.put("c:\\meet\\meeting.evt", kMeeting);
        p.put("c:\\meet\\training.evt", kTraining);
        p.saveSettings(";c:\\meet;c:\\cam;c:\\cl;c:\\lif;c:\\work;0;\r\n");
        frm = &p.start();
        choose("meeting.evt");
        frm->autoMode.autoModeButton.click();
        settle();
    }
    void choose(const std::string& name) {
        auto& files = frm->startListPanel.startListFiles;
        const auto& names = files.names();
        auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end());
        ASSERT_TRUE(files.click(at - names.begin()));
    }
    // Ticks and wake-ups until the mode has done what it had to.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            p.clock.advanceMs(frm->autoMode.pollTimer.interval());
            frm->autoMode.pollTimer.fire();
            p.settle();
        }
    }
    std::string followed() const { return frm->startListPanel.startListPath.caption(); }
    std::string highlighted() const { return frm->startListPanel.startListFiles.fileName(); }
    std::string csv() const { return p.drives.get("c:\\cam\\Startlist.csv"); }
    std::string last() const { return frm->journal.entries().back().text; }
};

const std::string kQuestion = "Programme de Conversion LOGICA -> OMEGA|Remplacer la liste de la "
                              "caméra (3 courses) par training.evt (1 course) ?";

// The operator clicks a training list while the mode follows the meeting's: the camera would
// lose two races at once. Asked first; No keeps everything as it was, Yes follows the new list.
TEST(StartListChoice, AListThatWouldTakeRacesFromTheCameraIsAskedForFirst) {
    ChoiceScene s;
    const auto meeting = s.csv();
    ASSERT_NE(meeting.find("14F1SEF"), std::string::npos);

    s.choose("training.evt");
    // Asked from the timer's tick, not from the worker's delivery.
    EXPECT_TRUE(s.p.messages.shown.empty());
    EXPECT_TRUE(s.frm->startListChoice.askTimer.enabled());
    EXPECT_EQ(s.followed(), "c:\\meet\\meeting.evt");
    s.frm->startListChoice.askTimer.fire();
    EXPECT_EQ(s.p.messages.shown, std::vector<std::string>{kQuestion});
    // No, as a key pressed without reading answers.
    EXPECT_EQ(s.followed(), "c:\\meet\\meeting.evt");
    EXPECT_EQ(s.highlighted(), "meeting.evt");
    EXPECT_EQ(s.last(), "Liste de la caméra gardée (3 courses) : la liste de départ suivie reste "
                        "c:\\meet\\meeting.evt");
    s.settle();
    EXPECT_EQ(s.csv(), meeting);
    EXPECT_TRUE(s.frm->autoMode.isOn());

    s.p.messages.questionAnswer = Answer::Yes;
    s.choose("training.evt");
    s.frm->startListChoice.askTimer.fire();
    EXPECT_EQ(s.p.messages.shown.size(), 2u);
    EXPECT_EQ(s.followed(), "c:\\meet\\training.evt");
    s.settle();
    EXPECT_EQ(s.csv(), "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n;;;3;11;Marie;DUPONT;ES LYON\r\n");
    EXPECT_EQ(s.last(), "training.evt suivi : Startlist.csv écrit dans c:\\cam\\ (2 courses "
                        "retirées, 2 concurrents retirés)");

    // Back to the meeting's list: the camera gains races, nothing to ask; what it gains is
    // told against what it held, not against meeting.evt's conversion of a minute ago.
    s.choose("meeting.evt");
    EXPECT_EQ(s.followed(), "c:\\meet\\meeting.evt");
    s.settle();
    EXPECT_EQ(s.csv(), meeting);
    EXPECT_EQ(s.last(), "meeting.evt suivi : Startlist.csv écrit dans c:\\cam\\ (2 courses "
                        "ajoutées, 2 concurrents ajoutés)");
    EXPECT_EQ(s.p.messages.shown.size(), 2u);
}

// Only a choice that would take races from the camera at once is asked for.
TEST(StartListChoice, AChoiceThatLosesNoRaceOrWritesNothingAtOnceIsTakenUnasked) {
    struct Case {
        const char* what;
        std::string list;
        bool modeOn = true;
        bool cameraList = true; // Startlist.csv is there
        bool asked = false;
    };
    const Case cases[] = {
        {"more races", kMeeting + "15,4,1,800m SEM\r\n,41,1,LOIN,Max,AC NICE\r\n"},
        {"a race renamed, a competitor gone",
         "12,1,2,100m Haies CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n13,4,1,200m CAM\r\n"
         "14,4,1,400m SEF\r\n,31,1,PETIT,Ana,EA CAEN\r\n"},
        {"no race to write", "pas une liste\r\n"},
        {"mode off", kTraining, false},
        {"camera without a list", kTraining, true, false},
        {"as many races, other ones", "20,4,1,800m SEM\r\n21,4,1,1500m SEM\r\n22,4,1,5000m SEM\r\n",
         true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceScene s;
        s.p.put("c:\\meet\\new.evt", c.list);
        s.frm->startListPanel.startListFiles.refresh();
        if (!c.modeOn)
            s.frm->autoMode.autoModeButton.click();
        if (!c.cameraList)
            std::filesystem::remove(s.p.drives.native("c:\\cam\\Startlist.csv"));
        s.choose("new.evt");
        s.frm->startListChoice.askTimer.fire();
        EXPECT_EQ(s.p.messages.shown.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(s.followed(), c.asked ? "c:\\meet\\meeting.evt" : "c:\\meet\\new.evt");
    }
}

// A click answered by another before the question: the last one counts. A conversion by hand
// converts the file highlighted, unasked: pressing the button is choosing it.
TEST(StartListChoice, TheLastClickCountsAndAConversionByHandTakesTheHighlightedList) {
    ChoiceScene s;
    s.choose("training.evt");
    s.choose("meeting.evt");
    s.frm->startListChoice.askTimer.fire();
    EXPECT_TRUE(s.p.messages.shown.empty());
    EXPECT_EQ(s.followed(), "c:\\meet\\meeting.evt");

    s.choose("training.evt");
    s.frm->startListPanel.convertStartListButton.click();
    EXPECT_FALSE(s.frm->startListChoice.askTimer.enabled());
    EXPECT_EQ(s.followed(), "c:\\meet\\training.evt");
    EXPECT_EQ(s.csv(), "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n;;;3;11;Marie;DUPONT;ES LYON\r\n");
    s.frm->startListChoice.askTimer.fire();
    EXPECT_TRUE(s.p.messages.shown.empty());
}

} // namespace
} // namespace passerelle
