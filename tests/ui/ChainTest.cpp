/*
 * Runs the program through its harness with the real start list conversion, and in the last test
 * both real conversions. Each test clicks the first start list and the convert button, then checks
 * files on the test drives, the journal's last line and whether the run window closed. Settings
 * are written before p.start(), so the program reads them at startup.
 */
#include "startlist/StartListRun.h"

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;

// From the choice of a start list to the camera's Startlist.csv and the working folder's
// copies, through the real conversion.
TEST(Chain, ChosenStartListBecomesTheCameraStartList) {
    // The two expected camera files differ only in order: "Marie;DUPONT" when the flag is off,
    // "DUPONT;Marie" when it is on.
    struct Case {
        bool star;
        std::string startlistCsv;
    };
    const std::vector<Case> cases{
        {false, "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n;;;4;123;Marie;DUPONT;ES LYON\r\n"
                "13F1CAM;;;;;;;;200;200m CAM\r\n;;;2;456;Paul;MARTIN;AC NICE\r\n"},
        {true, "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n;;;4;123;DUPONT;Marie;ES LYON\r\n"
               "13F1CAM;;;;;;;;200;200m CAM\r\n;;;2;456;MARTIN;Paul;AC NICE\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.star);
        Program p;
        // Only the start list conversion is wired; the second member is left empty.
        p.conversions = Conversions{
            [](FileSystem& fs, const StartListInputs& in) { return convertStartList(fs, in); }, {}};
        p.drives.put("c:\\meet\\meet.evt", test::readFixture("ui/meet.evt"));
        p.drives.makeFolder("d:\\cam");
        p.drives.makeFolder("c:\\work");
        // The flag is the last field, written as "1" or "0".
        p.saveSettings(";c:\\meet;d:\\cam;c:\\;c:\\;c:\\work;" + std::string(c.star ? "1" : "0") +
                       ";\r\n");
        auto& frm = p.start();
        long listed = 0;
        // The run window exists only during the run (runWindow() is null afterwards), so its count
        // is captured from its finished signal, connected when the window opens.
        frm.runWindowOpened.connect([&](RunWindow& run) {
            run.finished.connect(
                [&](const StartListOutcome&) { listed = run.csvLines.listCount(); });
        });

        ASSERT_TRUE(frm.startListPanel.startListFiles.click(0));
        frm.startListPanel.convertStartListButton.click();

        EXPECT_EQ(p.drives.get("d:\\cam\\Startlist.csv"), c.startlistCsv);
        // Each Temp file holds every race up to its own: Temp13F1CAM repeats race 12 before race
        // 13.
        EXPECT_EQ(p.drives.get("c:\\work\\Temp12S2CAF"),
                  "12,S,2,100m CAF,\r\n4,123,Marie,DUPONT,ES LYON\r\n");
        EXPECT_EQ(p.drives.get("c:\\work\\Temp13F1CAM"),
                  "12,S,2,100m CAF,\r\n4,123,Marie,DUPONT,ES LYON\r\n13,F,1,200m CAM,\r\n"
                  "2,456,Paul,MARTIN,AC NICE\r\n");
        EXPECT_EQ(listed, 4);
        EXPECT_EQ(frm.runWindow(), nullptr);
        // "6 lignes" counts the two leading empty lines plus the four data lines.
        EXPECT_EQ(test::lastJournalLine(frm),
                  p.clock.timeOfDay() +
                      "  Startlist.csv écrit dans d:\\cam (6 lignes, 2 fichiers Temp)");
    }
}

TEST(Chain, CameraFolderGoneStillWritesTheCopiesAndSaysWhy) {
    Program p;
    p.conversions = Conversions{
        [](FileSystem& fs, const StartListInputs& in) { return convertStartList(fs, in); }, {}};
    p.drives.put("c:\\meet\\meet.evt", test::readFixture("ui/meet.evt"));
    p.drives.makeFolder("d:\\cam");
    p.drives.makeFolder("c:\\work");
    p.saveSettings(";c:\\meet;d:\\cam;c:\\;c:\\;c:\\work;0;\r\n");
    auto& frm = p.start();
    // The camera folder is removed after startup, so the settings were valid when read.
    std::filesystem::remove_all(p.drives.native("d:\\cam"));
    ASSERT_TRUE(frm.startListPanel.startListFiles.click(0));
    frm.startListPanel.convertStartListButton.click();
    EXPECT_TRUE(p.drives.exists("c:\\work\\Temp13F1CAM"));
    EXPECT_EQ(frm.runWindow(), nullptr);
    auto status = test::lastJournalLine(frm);
    // rfind at position 0 tests that the line starts with the time and the failure text; the
    // reason after it varies.
    EXPECT_EQ(status.rfind(p.clock.timeOfDay() + "  d:\\cam\\Startlist.csv non écrit : ", 0), 0u)
        << status;
}

// From a start list chosen on the first tab to the *.lif file of a race the camera writes while
// the automatic mode is on, through both real conversions.
TEST(Chain, NewCameraFileBecomesItsLogicaResultFile) {
    Program p;
    p.conversions = realConversions();
    p.drives.put("c:\\meet\\meet.evt", test::readFixture("ui/meet.evt"));
    for (const char* f : {"d:\\csv", "d:\\cam", "d:\\lif", "c:\\work"})
        p.drives.makeFolder(f);
    p.saveSettings(";c:\\meet;d:\\csv;d:\\cam;d:\\lif;c:\\work;0;\r\n");
    auto& frm = p.start();
    ASSERT_TRUE(frm.startListPanel.startListFiles.click(0));
    frm.startListPanel.convertStartListButton.click();
    frm.autoMode.autoModeButton.click();

    // The clock moves 4000 ms past the file's arrival before the poll timer fires; settle() then
    // runs before the checks.
    p.put("d:\\cam\\12S2CAF.cl", test::readFixture("auto/12S2CAF.cl"));
    p.clock.advanceMs(4000);
    ASSERT_TRUE(frm.autoMode.pollTimer.fire());
    p.settle();

    EXPECT_EQ(p.drives.get("d:\\lif\\100M CAF.lif"),
              "12,S,2,100m CAF  ,+0.4,,,,,,,\r\n1,123,4,DUPONT,Marie,ES LYON,12.31,\r\n");
    EXPECT_EQ(frm.resultPanel.writtenLifNames.items(), (std::vector<std::string>{"100M CAF.lif"}));
    EXPECT_EQ(frm.resultPanel.lifFiles.names(), (std::vector<std::string>{"100M CAF.lif"}));
    // substr(10) drops the time and the two spaces that precede each journal message.
    EXPECT_EQ(test::lastJournalLine(frm).substr(10), "12S2CAF.cl : d:\\lif\\100M CAF.lif écrit");
}

} // namespace
} // namespace passerelle
