/*
 * Tests that LogicaReader splits a byte string into lines at CR LF, a lone CR or the end of input.
 * A line starting with a comma is read as a competitor, any other line as a race header. Fields
 * are cut at every comma. A line with too few fields is marked incomplete, and an empty line
 * repeats the last complete competitor without its bib. readAll drains the reader through next()
 * into a vector. Each table-driven test then checks a line's kind, its complete flag, its parsed
 * fields and its 1-based number.
 */
#include "startlist/LogicaReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace passerelle {

// Lets gtest print a header field by field between "|" in failure messages, rather than as raw
// bytes.
void PrintTo(const RaceHeader& h, std::ostream* os) {
    *os << "{" << h.raceNumber << "|" << h.round << "|" << h.heat << "|" << h.raceName << "}";
}

void PrintTo(const CompetitorEntry& c, std::ostream* os) {
    *os << "{" << c.bib << "|" << c.lane << "|" << c.lastName << "|" << c.firstName << "|" << c.club
        << "}";
}

namespace {

using namespace std::string_literals;

// The single LogicaLine is reused across calls, and push_back stores a copy of each one, so every
// element keeps its own values.
std::vector<LogicaLine> readAll(std::string_view bytes) {
    std::vector<LogicaLine> lines;
    LogicaReader reader(bytes);
    LogicaLine line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

TEST(LogicaReader, RaceHeaderLines) {
    struct Row {
        std::string line;
        bool complete;
        RaceHeader header;
    };
    // A header needs four fields: "12,1,2" has three and is incomplete with empty fields, while
    // fields past the fourth are dropped. The "s" literals keep the embedded NUL, which would
    // otherwise end the string.
    const Row rows[] = {
        {"12,1,2,100m CAF", true, {"12", "1", "2", "100m CAF"}},
        {" 12,1,2,100m", true, {" 12", "1", "2", "100m"}}, // a leading space is no comma
        {"12,1,2,100m CAF,+0.4,x", true, {"12", "1", "2", "100m CAF"}},
        {"12,,,", true, {"12", "", "", ""}},
        {"a\xE9\0b,1,2,x y"s, true, {"a\xE9\0b"s, "1", "2", "x y"}},
        {"12,1,2", false, {}},
        {"x", false, {}},
    };
    for (const auto& row : rows) {
        auto lines = readAll(row.line);
        ASSERT_EQ(lines.size(), 1u) << row.line;
        EXPECT_EQ(lines[0].kind, LineKind::RaceHeader) << row.line;
        EXPECT_EQ(lines[0].complete, row.complete) << row.line;
        EXPECT_EQ(lines[0].header, row.header) << row.line;
        // The whole line as read, without its end marker, is kept in raw.
        EXPECT_EQ(lines[0].raw, row.line);
    }
}

TEST(LogicaReader, CompetitorLines) {
    struct Row {
        std::string line;
        bool complete;
        CompetitorEntry competitor;
    };
    // A competitor needs six fields, counting the empty one before the leading comma. So
    // ",123,4,DUPONT,Marie" with five fields is incomplete, and spaces and non-ASCII bytes stay
    // inside their fields.
    const Row rows[] = {
        {",123,4,DUPONT,Marie,ES LYON", true, {"123", "4", "DUPONT", "Marie", "ES LYON"}},
        {",123,4,DUPONT,Marie,ES LYON,extra", true, {"123", "4", "DUPONT", "Marie", "ES LYON"}},
        // Every comma separates, also one inside a name.
        {",123,4,DUPONT,Marie,Jo,ES LYON", true, {"123", "4", "DUPONT", "Marie", "Jo"}},
        {",,,,,", true, {"", "", "", "", ""}},
        {", 7 ,4, L\xC9ON ,x,", true, {" 7 ", "4", " L\xC9ON ", "x", ""}},
        {",123,4,DUPONT,Marie", false, {}},
        {",", false, {}},
    };
    for (const auto& row : rows) {
        auto lines = readAll(row.line);
        ASSERT_EQ(lines.size(), 1u) << row.line;
        EXPECT_EQ(lines[0].kind, LineKind::Competitor) << row.line;
        EXPECT_EQ(lines[0].complete, row.complete) << row.line;
        EXPECT_EQ(lines[0].competitor, row.competitor) << row.line;
    }
}

TEST(LogicaReader, EmptyLineRepeatsTheLastCompetitorWithoutBib) {
    auto lines = readAll("\r\n"           // no competitor yet: all empty
                         ",1,2,A,a,X\r"   // lone CR ends a line too
                         "9,1,1,200m\r\n" // a header does not clear the memory
                         "\r\n"           //
                         ",3,4,B\r\n"     // too short: remembered by nobody
                         "\r\n"           //
                         ",5,6,C,c,Y");   // last line without end marker
    ASSERT_EQ(lines.size(), 7u);
    const CompetitorEntry none{};
    const CompetitorEntry a{"", "2", "A", "a", "X"};
    EXPECT_EQ(lines[0].competitor, none);
    EXPECT_TRUE(lines[0].complete);
    EXPECT_EQ(lines[3].competitor, a);
    EXPECT_FALSE(lines[4].complete);
    EXPECT_EQ(lines[5].competitor, a);
    EXPECT_EQ(lines[6].competitor, (CompetitorEntry{"5", "6", "C", "c", "Y"}));
    // Numbers run from 1 and count every line, empty ones included.
    for (long i = 0; i < 7; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].number, i + 1);
}

} // namespace
} // namespace passerelle
