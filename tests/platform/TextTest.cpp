/*
 * Checks the text helpers the converters build on: line and field splitting, column slicing, space
 * trimming, Windows-1252 upper-casing, code-page conversion, case-ignoring name order and wildcard
 * matching. Most tests are tables of rows, each run through one function, with the row's input or
 * label streamed into the failure message so a failing row names itself. The encoding tests feed
 * one text in several forms: UTF-8 with and without its mark, and both UTF-16 byte orders built by
 * test::utf16. They expect the same Windows-1252 bytes from toWindows1252 whichever form came in,
 * and a report of what became of each character the code page lacks.
 */
#include "platform/Text.h"
#include "platform/TextEncoding.h"

#include "support/TextForms.h"

#include <gtest/gtest.h>

namespace passerelle::text {
namespace {

// A text holding any CR is split on CR or CR LF only, so its lone LFs stay inside lines. A text
// without CR is split on LF. A final line end adds no empty line, so "" gives no lines and "\n"
// gives one empty line. In "a\r\r\nb" the lone CR ends "a" and the CR LF ends an empty line. A NUL
// byte is ordinary text.
TEST(SplitLines, EndMarkersAndLastLine) {
    struct Row {
        std::string input;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\nb\r\n", {"a\nb"}}, // a lone LF stays inside its line
        {"a\nb\r", {"a\nb"}},   // ... of a file holding any CR
        {"a\nb\n", {"a", "b"}}, // without any CR, LF ends a line
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    for (const auto& row : rows) {
        // The result is copied into a vector of strings so it compares directly with the row's
        // expected lines.
        auto got = splitLines(row.input);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), row.lines) << row.input;
    }
}

TEST(Split, EverySeparatorCounts) {
    // Unlike splitLines, split keeps every empty field: the rows expect n separators to give n+1
    // pieces, so "" is one empty field and "," is two.
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(split("", ','), (std::vector<std::string_view>{""}));
    EXPECT_EQ(split(",", ','), (std::vector<std::string_view>{"", ""}));
}

TEST(Columns, RangesPastTheEndYieldWhatIsThere) {
    // Columns are 1-based and inclusive, so (2, 4) on "abcdef" gives the second to fourth
    // characters, "bcd". A range running past the end is cut to what is there. One starting past
    // the end gives "", and so does a range starting at column 0.
    EXPECT_EQ(columns("abcdef", 2, 4), "bcd");
    EXPECT_EQ(columns("abcdef", 5, 10), "ef");
    EXPECT_EQ(columns("abc", 4, 10), "");
    EXPECT_EQ(columns("abc", 0, 2), "");
}

TEST(Trim, SpacesOnlyNotTabs) {
    // Only the space character is trimmed. Tabs count as text, so "\ta\t" comes back unchanged,
    // and a string of spaces trims to "".
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");
    EXPECT_EQ(trim("    "), "");
    EXPECT_EQ(trimLeft("  a  "), "a  ");
    EXPECT_EQ(trimRight("  a  "), "  a");
}

TEST(Windows1252, UpperCaseAccentedLetters) {
    // Lower-case letters outside ASCII are raised to their Windows-1252 capitals as well. Bytes
    // the code page gives no capital for are kept, as the last two of the row show.
    EXPECT_EQ(toUpper1252("100m haies \xE9quipe \x9C\xFF\xDF\xF7"),
              "100M HAIES \xC9QUIPE \x8C\x9F\xDF\xF7");
}

TEST(Windows1252, DecodeAndEncodeRoundTrip) {
    // Every byte but NUL, once each. Decoding to UTF-8 and encoding back must give the same bytes,
    // the code page's unassigned bytes included. A character the code page lacks encodes as "?".
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(decode1252("D\xE9part \x80"), "Départ €");
    EXPECT_EQ(encode1252(decode1252(all)), all);
    EXPECT_EQ(encode1252("日"), "?");
}

// The rows show how the encoding is decided. A byte-order mark decides first, even over ASCII-only
// text. Otherwise, valid UTF-8 holding something beyond ASCII is taken as UTF-8. Plain ASCII, a
// lead byte without its follower, overlong forms and empty input all pass through unchanged as
// Windows-1252. A character outside the first plane has no byte and becomes "?".
TEST(Encoding, MarksAndValidUtf8DecideAndEverythingElsePassesThrough) {
    struct Row {
        const char* what;
        std::string bytes;
        Encoding encoding;
        std::string windows1252;
    };
    const Row rows[] = {
        {"plain ASCII", "DUPONT,Marie\r\n", Encoding::Windows1252, "DUPONT,Marie\r\n"},
        {"Windows-1252 accents", "Zo\xE9 \x80\x9C", Encoding::Windows1252, "Zo\xE9 \x80\x9C"},
        {"almost UTF-8: a lead byte without its follower", "\xC3(", Encoding::Windows1252, "\xC3("},
        {"overlong UTF-8 is no UTF-8", "\xC0\xAF", Encoding::Windows1252, "\xC0\xAF"},
        {"UTF-8 without mark", "Zoé € Œ", Encoding::Utf8, "Zo\xE9 \x80 \x8C"},
        {"UTF-8 with mark, ASCII only", test::kUtf8Mark + "a", Encoding::Utf8, "a"},
        {"UTF-16 LE", test::utf16("É\r\n", true, true), Encoding::Utf16Le, "\xC9\r\n"},
        {"UTF-16 BE, outside the first plane", test::utf16("a😀", false, true), Encoding::Utf16Be,
         "a?"},
        {"empty", "", Encoding::Windows1252, ""},
        // U+0080 is no "€": C1 controls are kept only where Windows-1252 has a hole.
        {"C1 controls", "\u0080\u0081\u009D\u009F", Encoding::Utf8, "?\x81\x9D?"},
    };
    for (const auto& row : rows) {
        // Each row must convert without error, report the expected encoding and give the expected
        // bytes; the row's label names it in any failure.
        auto got = toWindows1252(row.bytes);
        EXPECT_TRUE(got.ok()) << row.what;
        EXPECT_EQ(got.encoding, row.encoding) << row.what;
        EXPECT_EQ(got.bytes, row.windows1252) << row.what;
    }
}

// Plain runs are read by the block: a character outside ASCII must be found wherever it
// falls in one, and the bytes around it kept in order. "é" sets the low byte's top bit in
// UTF-16, "Œ" (U+0152) only the high byte.
TEST(Encoding, OneAccentAnywhereInALongLine) {
    const std::string plain = "DUPONT Marie,CA Montreuil,";
    const std::pair<std::string, std::string> accents[] = {{"é", "\xE9"}, {"Œ", "\x8C"}};
    for (const auto& [utf8, windows1252] : accents) {
        // Every insertion point is tried, from before the first character to after the last, so
        // the accent falls at each offset of whatever block the reader takes.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const auto line = plain.substr(0, at) + utf8 + plain.substr(at);
            const auto expected = plain.substr(0, at) + windows1252 + plain.substr(at);
            // The same line in UTF-8 and in both UTF-16 byte orders. Each must give the expected
            // bytes and must never be taken for Windows-1252.
            const std::string forms[] = {line, test::utf16(line, true, true),
                                         test::utf16(line, false, true)};
            for (const auto& bytes : forms) {
                auto got = toWindows1252(bytes);
                EXPECT_EQ(got.bytes, expected) << utf8 << " at " << at;
                EXPECT_NE(got.encoding, Encoding::Windows1252) << utf8 << " at " << at;
            }
            // The expected Windows-1252 bytes must also come back as they are, so one high byte
            // among ASCII is never mistaken for UTF-8.
            EXPECT_EQ(toWindows1252(expected).bytes, expected) << utf8 << " at " << at;
        }
    }
}

TEST(Encoding, EveryWindows1252CharacterComesBackAsItsByte) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    // With a UTF-8 mark in front, the decoded code page must come back byte for byte. Since every
    // character has its own byte, nothing is listed as replaced.
    auto got = toWindows1252(test::kUtf8Mark + decode1252(all));
    EXPECT_EQ(got.bytes, all);
    EXPECT_TRUE(got.replaced.empty());
}

// A name from a UTF-8 or UTF-16 list must stay readable for the camera operator: letters the
// code page lacks come down to the nearest ones it has, "?" only where no letter is near.
TEST(Encoding, MissingCharactersBecomeTheirNearestLetters) {
    struct Row {
        const char* what;
        std::string utf8;
        std::string windows1252;
    };
    const Row rows[] = {
        {"Polish, Turkish, Romanian, Hungarian, Croatian", "Płońsk Śląsk ğış őđ Đ",
         "Plonsk Slask gis od D"},
        {"a letter with two accents keeps the one the code page has", "Nguyễn ǖ", "Nguy\xEAn \xFC"},
        {"several letters for one", "ĳ ŀl ẞ ǆ", "ij l\xB7l SS d\x9E"},
        {"one character, four letters, several times: the text grows", "⑽⑽⑽⑽⑽⑽⑽⑽⑽ abcdefghijklm",
         "(10)(10)(10)(10)(10)(10)(10)(10)(10) abcdefghijklm"},
        {"no letter near", "日 😀", "? ?"},
        {"never a field separator: a full-width comma stays \"?\"", "a，b；c", "a?b?c"},
        {"an accent given apart joins its letter (macOS writes names so)", "Zoe\u0301 E\u0300",
         "Zo\xE9 \xC8"},
        {"an accent the code page has no letter for drops", "l\u0327 \u0301x", "l x"},
        {"invisible characters drop", "A\u200BB\u2060C\uFEFF", "ABC"},
        {"dashes and apostrophes of other scripts", "Jean‐Pierre Taʻala Nʼdiaye",
         "Jean-Pierre Ta'ala N'diaye"},
    };
    for (const auto& row : rows) {
        // Four forms per row: UTF-8 plain and with its mark, and UTF-16 LE and BE. The
        // nearest-letter mapping therefore works on decoded characters and does not depend on the
        // input encoding.
        const std::string forms[] = {row.utf8, test::kUtf8Mark + row.utf8,
                                     test::utf16(row.utf8, true, true),
                                     test::utf16(row.utf8, false, true)};
        for (const auto& bytes : forms) {
            auto got = toWindows1252(bytes);
            EXPECT_TRUE(got.ok()) << row.what;
            EXPECT_EQ(got.bytes, row.windows1252) << row.what;
        }
    }
}

TEST(Encoding, WhatBecameOfEachMissingCharacterIsSaidOnTheLineTheReadersSee) {
    auto got =
        toWindows1252("a\nPłońsk ŁÓDŹ\nb\n\nc ✓ d e\u0327\u200B\n一二三四五六七八九十百千\nŁŁŁ"
                      "\n\u0301x\u0301");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.bytes, "a\nPlonsk L\xD3" "DZ\nb\n\nc ? d e\n????????????\nLLL\nx");
    using R = Windows1252Text::Replaced;
    auto said = [](const R& r) {
        return std::to_string(r.line) + " " + r.changes;
    };
    std::vector<std::string> expected{
        "2 ł devenu l, ń devenu n, Ł devenu L, Ź devenu Z",
        "5 ✓ devenu ?, e\u0327 devenu e, U+200B supprimé",
        // The first ten are named; a message need not carry a whole line of another script.
        "6 一 devenu ?, 二 devenu ?, 三 devenu ?, 四 devenu ?, 五 devenu ?, 六 devenu ?, "
        "七 devenu ?, 八 devenu ?, 九 devenu ?, 十 devenu ?, …",
        // Each change once, however often the line holds it.
        "7 Ł devenu L",
        // A mark with no letter before it; one at the end of its line belongs to it.
        "8 ◌\u0301 supprimé, x\u0301 devenu x",
    };
    std::vector<std::string> lines;
    for (const auto& r : got.replaced)
        lines.push_back(said(r));
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(got.replaced[0].characters, 4u);
    EXPECT_EQ(got.replaced[3].characters, 1u);

    Report report;
    // asWindows1252 turns the same replacements into one warning per line, carrying the line
    // number. It adds that the letters are absent from the code page, using the plural form for
    // several changes and the singular for one.
    ASSERT_TRUE(asWindows1252(test::kUtf8Mark + "Płońsk\nŁ", report));
    EXPECT_EQ(
        report.problems,
        (std::vector<Problem>{
            {Problem::Severity::Warning, 1, "ł devenu l, ń devenu n (absents de Windows-1252)"},
            {Problem::Severity::Warning, 2, "Ł devenu L (absent de Windows-1252)"}}));
}

TEST(NameOrder, CaseIgnoredThenBytes) {
    // Letters are compared ignoring case first, and bytes only break a tie. "B.cl" sorts after
    // "a1.cl" because b comes after a. "AB" sorts before "ab" and never the reverse, which gives a
    // strict order for sorting names. Accented Windows-1252 letters fold too, as the last check
    // shows.
    EXPECT_TRUE(lessIgnoringCase("abc", "ABD"));
    EXPECT_TRUE(lessIgnoringCase("B.cl", "a1.cl") == false);
    EXPECT_TRUE(lessIgnoringCase("ab", "abc"));
    EXPECT_TRUE(lessIgnoringCase("AB", "ab")); // same letters: a fixed order all the same
    EXPECT_FALSE(lessIgnoringCase("ab", "AB"));
    EXPECT_TRUE(equalIgnoringCase("\xE9t\xE9.CL", "\xC9T\xC9.cl"));
}

TEST(Pattern, WildcardsCaseIgnored) {
    struct Row {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Row rows[] = {
        {"start.evt", "*.evt", true},
        {"START.EVT", "*.evt", true},
        {"start.evt.tmp", "*.evt", false},
        {"a.cl", "*.cl", true},
        {"a.clx", "*.cl", false},
        {".cl", "*.cl", true},
        {"x", "?", true},
        {"xy", "?", false},
        {"a.b.c.lif", "*.lif", true},
        {"Startlist.csv", "*.lif", false},
    };
    // "*" matches any run, empty included, and "?" exactly one character, ignoring case. The whole
    // name must match, so ".tmp" after ".evt" defeats "*.evt" while ".cl" alone matches "*.cl".
    for (const auto& row : rows)
        EXPECT_EQ(matchesPattern(row.name, row.pattern), row.match)
            << row.name << " " << row.pattern;
}

} // namespace
} // namespace passerelle::text
