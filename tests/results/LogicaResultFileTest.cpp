/*
 * Checks the liffile helpers that shape the *.lif output: the name drawn from the race name, the
 * file name made safe, 400 m times turned into seconds, status words moved from time to rank, and
 * the comma-separated race and result lines. Each table row runs one helper, and its input prints
 * on failure.
 */
#include "results/LogicaResultFile.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

TEST(LogicaResultFile, LifNameIsTheUpperCaseRaceNameWithoutItsFirstMarks) {
    // The name is upper-cased with the Windows-1252 capitals and loses only the first '/', '(',
    // ')' and '-' it holds. "(CA/F)" therefore becomes "CAF", while doubled marks keep one of
    // each.
    const std::pair<const char*, const char*> rows[] = {
        {"100 m Haies (CA/F)", "100 M HAIES CAF"},
        {"4x100-4x100/F", "4X1004X100F"},
        {"a//b((c))--d", "A/B(C)-D"}, // only the first of each goes
        {"Hauteur \xE9lite f\xE9minine", "HAUTEUR \xC9LITE F\xC9MININE"}, // Windows-1252 letters
        {"Marche \x9C"
         "uvre  ",
         "MARCHE \x8C"
         "UVRE  "}, // trimmed later, at the look-up
        {"", ""},
    };
    for (const auto& [raceName, expected] : rows)
        EXPECT_EQ(liffile::lifNameFrom(raceName), expected) << raceName;
}

TEST(LogicaResultFile, FileNameStaysInsideTheLifFolder) {
    // ".lif" is appended to the safeFileName form of the name, so separators and ':' become '_'
    // and device names gain a leading '_'. An empty name gives the bare ".lif". COM10 and CONCOURS
    // are no devices.
    const std::pair<const char*, const char*> rows[] = {
        {"100 M HAIES CAF", "100 M HAIES CAF.lif"},
        {"", ".lif"},
        {"..\\..\\X", ".._.._X.lif"},
        {"C:\\WINDOWS\\X", "C__WINDOWS_X.lif"},
        {"A/B", "A_B.lif"},
        {"CON", "_CON.lif"},
        {"NUL.TXT", "_NUL.TXT.lif"},
        {"COM1", "_COM1.lif"},
        {"LPT9 ", "_LPT9 .lif"},
        {"COM10", "COM10.lif"},
        {"CONCOURS", "CONCOURS.lif"},
    };
    for (const auto& [lifName, expected] : rows)
        EXPECT_EQ(liffile::lifFileName(lifName), expected) << lifName;
}

TEST(LogicaResultFile, FourHundredMetreTimesTurnIntoSeconds) {
    struct Row {
        const char* time;
        const char* distance;
        const char* expected;
    };
    const Row rows[] = {
        {"1:02.34", "400 m", "62.34"},
        {"2:01.05", "400 m", "121.05"},
        {"1:05.12", "400 m", "65.12"},
        {"1:00.00", "400 m", "60.00"},
        {"1-02,34", "400 m", "62.34"},     // the separators are not looked at
        {"48.12", "400 m", "48.12"},       // five characters
        {"1:02.345", "400 m", "1:02.345"}, // eight characters
        {"3:02.34", "400 m", "3:02.34"},
        {"1:x2.34", "400 m", "1:x2.34"}, // no seconds to add: written as printed
        {"1: 2.34", "400 m", "1: 2.34"},
        {"1:52.34", "800 m", "1:52.34"},
        {"1:02.34", "400m", "1:02.34"},
        {"1:02.34", " 400 m", "1:02.34"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(liffile::convert400mTime(row.time, row.distance), row.expected)
            << row.time << " / " << row.distance;
}

TEST(LogicaResultFile, StatusWordsMoveFromTimeToRank) {
    struct Row {
        const char* time;
        const char* rank;
        const char* expectedRank;
        const char* expectedTime;
    };
    const Row rows[] = {
        {"DQ", "", "DQ", ""},         {"DNF", "7", "DNF", ""}, {"NM", "", "NM", ""},
        {"DNS", "", "DNS", ""},       {"dns", "", "", "dns"},  {"DNS ", "", "", "DNS "},
        {"13.52", "1", "1", "13.52"},
    };
    for (const auto& row : rows) {
        CameraResult result{row.rank, "4", "123", "", "", "", row.time};
        liffile::applyTimeRules(result, "100 m");
        EXPECT_EQ(result.rank, row.expectedRank) << row.time;
        EXPECT_EQ(result.time, row.expectedTime) << row.time;
    }
}

TEST(LogicaResultFile, LinesEndWithACommaAndQuoteNothing) {
    RaceInfo race;
    race.raceNumber = "12";
    race.round = "S";
    race.heat = "2";
    race.raceName = "100m Haies CAF  ";
    race.wind = "+1.2";
    race.startTime = "  14:32:05.1   ";
    // The race name keeps its trailing spaces, but the start time is trimmed and stands in the
    // eleventh field. Every line ends with a comma, so an empty RaceInfo is eleven commas.
    EXPECT_EQ(liffile::raceLine(race), "12,S,2,100m Haies CAF  ,+1.2,,,,,,14:32:05.1,");
    EXPECT_EQ(liffile::raceLine(RaceInfo{}), ",,,,,,,,,,,");

    // The output order is rank, bib, lane, the fifth CameraResult field, then the fourth, club and
    // time. Lane and bib swap places, and so do the two names.
    EXPECT_EQ(liffile::resultLine({"1", "4", "123", "Marie", "DUPONT", "ES LYON", "13.52"}),
              "1,123,4,DUPONT,Marie,ES LYON,13.52,");
    EXPECT_EQ(liffile::resultLine({"DQ", "8", "789", "Chlo\xE9", "ROUX", "CA BRON", ""}),
              "DQ,789,8,ROUX,Chlo\xE9,CA BRON,,");
    // A comma in a club name is written as it is, and so splits the field in two.
    EXPECT_EQ(liffile::resultLine({"2", "5", "456", "Luc", "BERNARD", "Lyon, AC", "13.87"}),
              "2,456,5,BERNARD,Luc,Lyon, AC,13.87,");
}

} // namespace
} // namespace passerelle
