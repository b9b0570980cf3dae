/*
 * Checks StarlistTempCopy's two look-ups over the bytes of a start-list copy. lastFields(key,
 * indices) must give what readEveryLine gives: three fields picked by index, each from the last
 * line that holds the key and is long enough to have it. Tables fix the cases, including how CR,
 * CR LF and LF split lines, and random copies compare the two answers. raceLines(raceId, nameKey)
 * must return the competitor lines the copy holds for one race.
 */
#include "results/StarlistTempCopy.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <random>

namespace passerelle {
namespace {

using Fields = StarlistTempCopy::Fields;

// The look-up as the copy was always read: every line in order, each line that holds the key
// setting the fields it has.
Fields readEveryLine(const std::string& bytes, const std::string& key,
                     const std::array<std::size_t, 3>& indices) {
    // Each field starts absent, written {} in the tables, and stays so unless some matching line
    // reaches its index.
    Fields found;
    for (auto line : text::splitLines(bytes)) {
        // An empty key is found at position 0 of every line, so every line matches and the last
        // one decides, as the empty-key row expects.
        if (line.find(key) == std::string_view::npos)
            continue;
        auto fields = text::split(line, ',');
        // Fields are set one by one, so a short later match keeps earlier values: with 1,a,x,y,z
        // then 1,b and key 1, the result is 1, b, x.
        for (std::size_t f = 0; f < 3; ++f)
            if (indices[f] < fields.size())
                found[f] = std::string(fields[indices[f]]);
    }
    return found;
}

// The key 100m is in both race names, bib 321 is on two lines, and the lines starting 13,, and 3,,
// both hold 3,,.
const std::string kMeeting = "11,F,1,100m CAM,\r\n"
                             "2,321,Jean,PETIT,CA BRON\r\n"
                             "13,,Paul,MARTIN,AC NICE\r\n"
                             "12,S,2,100m Haies CAF,\r\n"
                             "4,123,Marie,DUPONT,ES LYON\r\n"
                             "3,,L\xE9o,MOREAU,AC NICE\r\n"
                             "5,321,Jean,PETIT,CA BRON ST-PRIEST\r\n";

TEST(StarlistTempCopy, LastLineHoldingTheKeyWins) {
    struct Row {
        const char* what;
        std::string bytes;
        std::string key;
        std::array<std::size_t, 3> indices;
        Fields expected;
    };
    // For the no-bib row, 3,, is also the end of 13,, on an earlier line, so both lines match and
    // the later one gives MOREAU; k\rk,1\n splits into k and k,1\n, the LF staying in the second
    // field.
    const Row rows[] = {
        {"race names sharing five characters: the last one",
         kMeeting,
         "100m ",
         {0, 1, 2},
         {"12", "S", "2"}},
        {"a bib in two races: the later line",
         kMeeting,
         ",321,",
         {3, 2, 4},
         {"PETIT", "Jean", "CA BRON ST-PRIEST"}},
        {"no bib: the lane before an empty field, also as the end of 13",
         kMeeting,
         "3,,",
         {3, 2, 4},
         {"MOREAU", "L\xE9o", "AC NICE"}},
        {"an empty key: the last line", kMeeting, "", {0, 1, 2}, {"5", "321", "Jean"}},
        {"a key no line holds", kMeeting, ",999,", {3, 2, 4}, {}},
        {"a field the last match lacks comes from the match before",
         "1,a,x,y,z\r\n1,b\r\n",
         "1",
         {0, 1, 2},
         {"1", "b", "x"}},
        {"a field no match has stays absent", "k\rk,1\n", "k", {0, 1, 2}, {"k", "1\n", {}}},
        {"lines end at CR LF and at a lone CR", "a,1\rb,2\r\nc,3", "b", {1, 0, 2}, {"2", "b", {}}},
        {"an LF inside a line is part of it", "x\ny,1\r\n", "x\ny", {1, 0, 2}, {"1", "x\ny", {}}},
        {"the LF of a CR LF belongs to no line", "x\r\ny,1\r\n", "\ny", {0, 1, 2}, {}},
        {"a CR is in no line", "x\r\ny,1\r\n", "x\r", {0, 1, 2}, {}},
        {"an empty copy", "", "", {0, 1, 2}, {}},
    };
    // Both the class and the reference are held to every row, so the reference the random test
    // trusts is itself pinned down.
    for (const auto& row : rows) {
        StarlistTempCopy copy(row.bytes);
        EXPECT_EQ(copy.lastFields(row.key, row.indices), row.expected) << row.what;
        EXPECT_EQ(readEveryLine(row.bytes, row.key, row.indices), row.expected) << row.what;
    }
}

TEST(StarlistTempCopy, RaceLinesAreThoseAfterTheRacesOwnLine) {
    using Lines = std::vector<std::string_view>;
    // The three competitor lines after 12,S,2,100m Haies CAF, whose first three fields begin the
    // RaceId 12S2CAF.
    const Lines race12{"4,123,Marie,DUPONT,ES LYON", "3,,L\xE9o,MOREAU,AC NICE",
                       "5,321,Jean,PETIT,CA BRON ST-PRIEST"};
    // Lane 1, bib 2, no first name, no club: "1" "2" "" begins the RaceId "12S2CAF".
    const std::string clubless = "12,S,2,100m,\r\n1,2,,X,\r\n\r\n4,9,A,B,\r\n";
    struct Row {
        const char* what;
        std::string bytes;
        const char* raceId;
        const char* nameKey;
        Lines expected;
    };
    // The name key 60m H is in no line yet the race is still found; in the clubless copy, 1,2,,X,
    // also begins like 12S2CAF but must still count as a competitor, and the empty line is
    // dropped.
    const Row rows[] = {
        {"the races before it are left out", kMeeting, "12S2CAF", "100m ", race12},
        {"the name's case is the file system's business", kMeeting, "12s2caf", "100m ", race12},
        {"a race name the camera changed", kMeeting, "12S2CAF", "60m H", race12},
        {"a competitor without a club is told from the race by the name",
         clubless,
         "12S2CAF",
         "100m",
         {"1,2,,X,", "4,9,A,B,"}},
        {"the competitors above the first race",
         "4,9,A,B,C\r\n5,8,D,E,F",
         "4F1",
         "",
         {"4,9,A,B,C", "5,8,D,E,F"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(StarlistTempCopy(row.bytes).raceLines(row.raceId, row.nameKey), row.expected)
            << row.what;
}

TEST(StarlistTempCopy, SameAnswerAsReadingEveryLine) {
    // Random copies over a small alphabet, so that keys, separators and line ends collide.
    std::mt19937 random(20240601);
    // The comma appears three times, so it is drawn three times as often as any other character
    // and empty fields are common.
    const std::string alphabet = "12,,,a\r\n";
    auto draw = [&](std::size_t maxSize) {
        // Length runs from 0 to maxSize, so empty copies and empty keys occur.
        std::string s(random() % (maxSize + 1), ' ');
        for (auto& c : s)
            c = alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        auto bytes = draw(60);
        auto key = draw(4);
        // Indices reach past the fields of most short lines, exercising the skip of fields a line
        // lacks.
        std::array<std::size_t, 3> indices{random() % 4, random() % 4, random() % 6};
        StarlistTempCopy copy(bytes);
        ASSERT_EQ(copy.lastFields(key, indices), readEveryLine(bytes, key, indices))
            << "copy «" << bytes << "» key «" << key << "»";
    }
}

} // namespace
} // namespace passerelle
