/*
 * Checks the clfile pieces that read a camera result file: the race identity drawn from the file
 * name, round letters, header lines, the wind as each camera layout prints it, the column header,
 * result lines and time cleaning. Camera lines are built with test::at, which places each piece of
 * text at its 1-based column, so every row states exactly which columns a field occupies. The star
 * flag passed to parseResultLine chooses between the two column layouts tested side by side.
 */
#include "results/CameraResultFile.h"

#include "CameraLines.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::at;

TEST(CameraResultFile, FileNameGivesNumberRoundAndHeatAroundTheFirstF) {
    struct Row {
        const char* raceId;
        clfile::RaceIdentity expected;
    };
    // The race number is everything before the first "F", even when that F ends a category, so
    // "12S2CAF" gives "12S2CA". Without an F there is no number. The rows' own notes give the heat
    // letters' digits.
    const Row rows[] = {
        {"7S3", {"", "3", "7"}},           // no "F": no number, heat from the first character
        {"12F1", {"12", "2", "4"}},        // heat "F" becomes "4"
        {"S12", {"", "2", "1"}},           // heat "S" becomes "1"
        {"12S2CAF", {"12S2CA", "1", "4"}}, // the category's "F" is taken for a final
        {"", {"", "", ""}},
    };
    for (const auto& row : rows) {
        auto id = clfile::identityFromRaceId(row.raceId);
        EXPECT_EQ(id.raceNumber, row.expected.raceNumber) << row.raceId;
        EXPECT_EQ(id.round, row.expected.round) << row.raceId;
        EXPECT_EQ(id.heat, row.expected.heat) << row.raceId;
    }
}

TEST(CameraResultFile, RoundLettersGoBackToDigitsAsAWhole) {
    // Only a whole value is recoded: "S", "SF" and "F" become "1", "3" and "4". Anything else,
    // including a leading space or the letters in another order, comes back as given.
    const std::pair<const char*, const char*> rows[] = {
        {"S", "1"}, {"SF", "3"}, {"F", "4"}, {"2", "2"}, {" S", " S"}, {"FS", "FS"}, {"", ""},
    };
    for (const auto& [round, expected] : rows)
        EXPECT_EQ(clfile::recodeRound(round), expected) << round;
}

TEST(CameraResultFile, HeaderLinesGiveTheRaceData) {
    EXPECT_EQ(clfile::headerOffsetFromLine2(" Meeting"), 1);
    EXPECT_EQ(clfile::headerOffsetFromLine2("Meeting de Lyon"), 0);
    EXPECT_EQ(clfile::headerOffsetFromLine2(""), 0);
    EXPECT_EQ(clfile::headerOffsetFromLine2("\tMeeting"), 0);

    // Leading spaces are dropped from the race name, trailing ones kept.
    EXPECT_EQ(clfile::raceNameFromLine("   100m Haies CAF  "), "100m Haies CAF  ");

    // The distance comes from the span filled by the piece at column 24, trimmed on both sides;
    // the "x" at 34 lies outside it. A line too short to reach it gives "".
    EXPECT_EQ(clfile::distanceFromLine(at({{1, "Course"}, {24, " 400 m"}, {34, "x"}})), "400 m");
    EXPECT_EQ(clfile::distanceFromLine("Course 12"), "");

    auto start = at({{1, "Heure de D\xE9part :"}, {20, "14:32:05.1"}, {40, "x"}});
    // The time is taken as fifteen characters from column 20, trailing spaces kept, so the "x" at
    // 40 stays out. A label without its accented byte gives no time at all.
    EXPECT_EQ(clfile::startTimeFromLine(start), "14:32:05.1     ");
    EXPECT_EQ(clfile::startTimeFromLine("Heure de Depart :  14:32:05"), std::nullopt);
    // The word is compared as Windows-1252 bytes; the same word in UTF-8 is not it.
    EXPECT_EQ(clfile::startTimeFromLine("Heure de D\xC3\xA9part :  14:32:05"), std::nullopt);
}

TEST(CameraResultFile, WindAsEachCameraPrintsIt) {
    // Scan 'O' Vision: five characters, two after the colon, wherever the label stands.
    const std::pair<std::string, std::optional<std::string>> labelled[] = {
        {at({{24, "100 m"}, {34, "Vitesse du vent : +1.2 m/s"}}), "+1.2"},
        {"Vitesse du vent :  -0.5 m/s", "-0.5"},
        {"Vitesse du vent :-0.5 m/s", "0.5 m"},
        {"Vitesse du vent : 1", "1"},
        {"Vitesse du vent :", ""},
        {"Vitesse du vent: +1.2", std::nullopt},
        {"", std::nullopt},
    };
    // The label is searched for anywhere, then five characters are taken starting at the second
    // after the colon, and trimmed. With one space before "+1.2", that gives "+1.2". With two
    // before "-0.5", it gives " -0.5", trimmed to "-0.5". With none, "-0.5 m/s" gives "0.5 m". A
    // label cut short gives what is there. A missing label, or one without the space before its
    // colon, gives no value.
    for (const auto& [line, expected] : labelled)
        EXPECT_EQ(clfile::windAfterLabel(line), expected) << line;

    // OSV STAR: columns 18 to 22, whatever the label's position.
    const std::pair<const char*, const char*> star[] = {
        {"Vitesse du vent : Pas de mesure", "NC"}, {"Vitesse du vent :-0.5 m/s", "-0.5"},
        {"Vitesse du vent : 1.2 m/s", "+ 1.2"},    {"Vitesse du vent : 0.8 ", "+ 0.8"},
        {"Vent (m/s) :     +0.3", "++0.3"},        {"Vitesse du vent :", "+"},
    };
    // Columns 18 to 22 start right after the 17-character label "Vitesse du vent :". A value not
    // starting with '-' gets a '+' in front, kept even before a space or another '+', and trailing
    // spaces are dropped. " 1.2 " gives "+ 1.2", "+0.3" gives "++0.3", and an empty span gives
    // "+". A line saying there was no measurement gives "NC".
    for (const auto& [line, expected] : star)
        EXPECT_EQ(clfile::starWind(line), expected) << line;
}

TEST(CameraResultFile, ColumnHeaderIsKnownByItsFirstFourCharacters) {
    // Only the exact, case-sensitive first four characters "Rang" mark the column header. A
    // leading space, lower case or a shorter word does not.
    EXPECT_TRUE(clfile::isColumnHeader("Rang Couloir Dossard"));
    EXPECT_TRUE(clfile::isColumnHeader("Rangs"));
    EXPECT_TRUE(clfile::isColumnHeader("Rang"));
    EXPECT_FALSE(clfile::isColumnHeader(" Rang"));
    EXPECT_FALSE(clfile::isColumnHeader("rang"));
    EXPECT_FALSE(clfile::isColumnHeader("Ran"));
}

TEST(CameraResultFile, ResultLinesInBothColumnLayouts) {
    struct Row {
        const char* what;
        bool star;
        std::string line;
        CameraResult expected;
    };
    // Where the lane and bib are read depends on the widths of the rank and the lane, as each
    // row's label states. In the star layout, a two-digit lane pushes the bib one column right, so
    // column 15's "4" runs into the next field.
    const Row rows[] = {
        {"Scan 'O' Vision, one-digit rank: lane in columns 6 to 8",
         false,
         at({{1, "  1"},
             {7, "4"},
             {11, "123"},
             {15, "Marie"},
             {32, "DUPONT"},
             {47, "ES LYON"},
             {74, "13.52"}}),
         {"1", "4", "123", "Marie", "DUPONT", "ES LYON", "13.52"}},
        {"Scan 'O' Vision, no rank: lane in columns 7 and 8",
         false,
         at({{4, "9"}, {7, "6"}, {11, "555"}, {74, "DNF"}}),
         {"", "6", "555", "", "", "", "DNF"}},
        {"Scan 'O' Vision, two-digit rank: lane in columns 5 to 8",
         false,
         at({{1, " 10"}, {5, "12"}, {11, "77"}}),
         {"10", "12", "77", "", "", "", ""}},
        {"Scan 'O' Vision skips column 31, reads the club from 47",
         false,
         at({{15, "Jean-Christophe-"}, {31, "X"}, {32, "DE LA FONTAINE"}, {47, "CLUB"}}),
         {"", "", "", "Jean-Christophe-", "DE LA FONTAINE", "CLUB", ""}},
        {"OSV STAR: lane in columns 5 to 8, names from 15 and 31, club from 48",
         true,
         at({{1, "  2"},
             {5, "5"},
             {11, "202"},
             {15, "BERNARD"},
             {31, "Luc"},
             {47, "X"},
             {48, "ES LYON"},
             {74, "1:05.12"}}),
         {"2", "5", "202", "BERNARD", "Luc", "ES LYON", "1:05.12"}},
        {"a one-digit lane: the bib is the seven characters ending at column 14",
         true,
         at({{1, "  3"}, {5, "1"}, {9, "456789"}, {15, "X"}}),
         {"3", "1", "456789", "X", "", "", ""}},
        {"a two-digit lane: the bib reaches column 15",
         true,
         at({{1, "  3"}, {5, "10"}, {12, "3034"}, {16, "MOREAU"}}),
         {"3", "10", "3034", "4MOREAU", "", "", ""}},
        {"markers are cut from the time",
         false,
         at({{1, "  1"}, {7, "2"}, {74, "  10.52* RN"}}),
         {"1", "2", "", "", "", "", "10.52"}},
        {"a short line reads what it has", true, "  1", {"1", "", "", "", "", "", ""}},
        {"an empty line is blank", false, "", {}},
        {"a line of spaces is blank", true, std::string(90, ' '), {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(clfile::parseResultLine(row.line, row.star), row.expected) << row.what;
}

TEST(CameraResultFile, TimeIsTrimmedThenCutAtTheFirstMarker) {
    // Spaces are trimmed first, then the text is cut at the first '*'. What precedes the marker is
    // not trimmed again, so "10.52 *" keeps its space.
    const std::pair<const char*, const char*> rows[] = {
        {" 10.52* ", "10.52"},  {"DNS*", "DNS"}, {"10.52 *", "10.52 "}, {"*", ""},
        {"1:02.34", "1:02.34"}, {"", ""},
    };
    for (const auto& [time, expected] : rows)
        EXPECT_EQ(clfile::cleanTime(time), expected) << time;
}

} // namespace
} // namespace passerelle
