/*
 * Checks what a second start on the same Program restores after the first one left, or did not
 * leave. The chosen start list and a running mode come back; a missing list or a partial folder
 * restore is said in the journal and keeps the mode off. Leaving while the mode runs is asked
 * first. Meeting prepares the folders, one start list and the settings line, and each test calls
 * start() again on the same Program to see the next run.
 */
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;

// Folders in the order start list, camera list, camera files, lif, work, then the flag 0. The
// restart tests expect this line never to change.
const char* kSettings = ";c:\\meet;c:\\cam;c:\\cl;c:\\lif;c:\\work;0;\r\n";

struct Meeting {
    Program p;
    Meeting() {
        for (const char* folder : {"c:\\cam", "c:\\lif", "c:\\work", "c:\\cl"})
            p.drives.makeFolder(folder);
        p.put("c:\\meet\\meeting.evt", "12,1,2,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n");
        p.saveSettings(kSettings);
    }
    // choose() requires meeting.evt to be the only file listed and reads p.frm, so it is called
    // only after start().
    void choose() {
        auto& files = p.frm->startListPanel.startListFiles;
        ASSERT_EQ(files.names(), std::vector<std::string>{"meeting.evt"});
        ASSERT_TRUE(files.click(0));
    }
};

TEST(Restart, TheModeAndTheChosenStartListComeBackAsTheyWere) {
    // leave 0 quits by the exit button, 1 by a close request, 2 not at all. Since case 2 saves
    // nothing at the end, the mode and the chosen list must already be stored when they change.
    for (int leave = 0; leave < 3; ++leave) {
        SCOPED_TRACE(leave);
        Meeting m;
        auto& frm = m.p.start();
        m.choose();
        frm.autoMode.autoModeButton.click();
        // Yes is needed because leaving with the mode on asks first.
        m.p.messages.questionAnswer = MessageBoxes::Answer::Yes;
        if (leave == 0) {
            frm.exitButton.click();
        } else if (leave == 1) {
            EXPECT_TRUE(frm.requestClose());
        }
        // else: the PC restarts under it, nothing saved at the end
        EXPECT_EQ(m.p.application.quits, leave < 2 ? 1 : 0);
        // The settings line is as it always was: another program may read it.
        EXPECT_EQ(m.p.savedSettings(), kSettings);

        auto& again = m.p.start();
        EXPECT_EQ(again.startListPanel.startListPath.caption(), "c:\\meet\\meeting.evt");
        EXPECT_EQ(again.startListPanel.startListFiles.fileName(), "meeting.evt");
        EXPECT_TRUE(again.autoMode.isOn());
        bool said = false;
        for (const auto& e : again.journal.entries())
            said = said || e.text == "Mode automatique remis en marche : il l'était quand "
                                     "Passerelle s'est arrêté";
        EXPECT_TRUE(said);
    }
}

TEST(Restart, AModeSwitchedOffStaysOffAndAMissingListIsSaid) {
    Meeting m;
    auto& frm = m.p.start();
    m.choose();
    // The second click turns the mode off again, so it must stay off after the restart.
    frm.autoMode.autoModeButton.click();
    frm.autoMode.autoModeButton.click();
    frm.exitButton.click();
    std::filesystem::remove(m.p.drives.native("c:\\meet\\meeting.evt"));

    auto& again = m.p.start();
    EXPECT_FALSE(again.autoMode.isOn());
    EXPECT_EQ(again.startListPanel.startListPath.caption(), "c:\\meet\\");
    EXPECT_EQ(test::lastJournalLine(again).substr(10),
              "La liste de départ choisie la dernière fois, c:\\meet\\meeting.evt, est "
              "introuvable : choisissez-la de nouveau");
}

// Started again while a share of the meeting is away: the restore stops at its folder and the
// folders after it are the start-up ones. The mode would watch and write there: it stays off,
// and says why.
TEST(Restart, AModeWhoseFoldersCouldNotAllBeRestoredStaysOffAndSaysWhy) {
    Meeting m;
    auto& frm = m.p.start();
    m.choose();
    frm.autoMode.autoModeButton.click();
    frm.exitButton.click();
    // Moving c:\meet away leaves the first folder of the restore missing.
    std::filesystem::rename(m.p.drives.native("c:\\meet"), m.p.drives.native("c:\\away"));

    auto& again = m.p.start();
    EXPECT_FALSE(again.autoMode.isOn());
    EXPECT_NE(again.resultPanel.cameraFiles.path(), "c:\\cl");
    long said = 0;
    for (const auto& e : again.journal.entries())
        said += e.text == "Mode automatique non remis en marche : les réglages n'ont été rétablis "
                          "qu'en partie ; vérifiez les dossiers (un partage absent ?), puis "
                          "appuyez sur « Marche »";
    EXPECT_EQ(said, 1);
}

TEST(Restart, LeavingWhileTheModeRunsIsAskedOnceAndStayingIsTheDefault) {
    Meeting m;
    auto& frm = m.p.start();
    // Off: no question.
    EXPECT_TRUE(frm.requestClose());
    EXPECT_TRUE(m.p.messages.shown.empty());

    auto& on = m.p.start();
    on.autoMode.autoModeButton.click();
    // With no answer set, the question keeps the program running; the exit button below is refused
    // the same way.
    EXPECT_FALSE(on.requestClose());
    on.exitButton.click();
    EXPECT_EQ(m.p.application.quits, 1); // the first program only
    EXPECT_TRUE(on.autoMode.isOn());
    EXPECT_EQ(m.p.messages.shown,
              (std::vector<std::string>{"Programme de Conversion LOGICA -> OMEGA|Le mode "
                                        "automatique est en marche. Quitter quand même ?",
                                        "Programme de Conversion LOGICA -> OMEGA|Le mode "
                                        "automatique est en marche. Quitter quand même ?"}));
    // The system shutting down asks nobody.
    EXPECT_TRUE(on.requestClose(false));
    // requestClose(false) quits without a question, bringing quits to 2.
    EXPECT_EQ(m.p.application.quits, 2);
}

} // namespace
} // namespace passerelle
