/*
 * Round-trips ProgramState through Passerelle.ini in the program folder's TmpOmega folder, and
 * checks how unreadable lines and a missing folder are handled.
 */
#include "settings/ProgramState.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

TEST(ProgramState, SavedValuesComeBackAndTheFileReadsAsKeysAndValues) {
    test::TempDrives drives;
    drives.makeFolder("c:\\prog\\TmpOmega");
    // With the folder present but no file, reading gives the default state.
    EXPECT_EQ(readProgramState(drives.fs(), "c:\\prog").state, ProgramState{});

    ProgramState saved{"c:\\meet\\r\xE9union.evt", true, 9000, 12000, true};
    ASSERT_TRUE(saveProgramState(drives.fs(), "c:\\prog", saved));
    // One key=value per line with CR LF ends, flags written as 1 and the window as width x height.
    EXPECT_EQ(drives.get("c:\\prog\\TmpOmega\\Passerelle.ini"),
              "ListeDeDepart=c:\\meet\\r\xE9union.evt\r\nModeAutomatique=1\r\n"
              "Fenetre=9000x12000\r\nFenetreAgrandie=1\r\n");
    auto read = readProgramState(drives.fs(), "c:\\prog");
    EXPECT_EQ(read.state, saved);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(drives.namesIn("c:\\prog\\TmpOmega"), std::vector<std::string>{"Passerelle.ini"});
}

TEST(ProgramState, DamagedLinesKeepTheirDefaultsAndTheFirstIsNamed) {
    test::TempDrives drives;
    drives.put("c:\\prog\\TmpOmega\\Passerelle.ini",
               "ModeAutomatique=oui\nListeDeDepart=c:\\a.evt\nFenetre=12x\nNouveau=3\n");
    auto read = readProgramState(drives.fs(), "c:\\prog");
    EXPECT_EQ(read.state, (ProgramState{"c:\\a.evt", false, 0, 0, false}));
    EXPECT_EQ(read.problem,
              "c:\\prog\\TmpOmega\\Passerelle.ini, ligne 1 illisible : « ModeAutomatique=oui »");
}

TEST(ProgramState, SavingNeedsTheSettingsFolder) {
    test::TempDrives drives;
    // Without TmpOmega the save fails and creates nothing, not even the program folder.
    EXPECT_FALSE(saveProgramState(drives.fs(), "c:\\prog", ProgramState{}));
    EXPECT_FALSE(drives.exists("c:\\prog"));
}

} // namespace
} // namespace passerelle
