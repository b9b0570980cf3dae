#include "platform/Text.h"

#include <gtest/gtest.h>

namespace passerelle::text {
namespace {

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
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    for (const auto& row : rows) {
        auto got = splitLines(row.input);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), row.lines) << row.input;
    }
}

TEST(Split, EverySeparatorCounts) {
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(split("", ','), (std::vector<std::string_view>{""}));
    EXPECT_EQ(split(",", ','), (std::vector<std::string_view>{"", ""}));
}

TEST(Columns, RangesPastTheEndYieldWhatIsThere) {
    EXPECT_EQ(columns("abcdef", 2, 4), "bcd");
    EXPECT_EQ(columns("abcdef", 5, 10), "ef");
    EXPECT_EQ(columns("abc", 4, 10), "");
    EXPECT_EQ(columns("abc", 0, 2), "");
}

TEST(Trim, SpacesOnlyNotTabs) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");
    EXPECT_EQ(trim("    "), "");
    EXPECT_EQ(trimLeft("  a  "), "a  ");
    EXPECT_EQ(trimRight("  a  "), "  a");
}

TEST(Windows1252, UpperCaseAccentedLetters) {
    EXPECT_EQ(toUpper1252("100m haies \xE9quipe \x9C\xFF\xDF\xF7"),
              "100M HAIES \xC9QUIPE \x8C\x9F\xDF\xF7");
}

TEST(Windows1252, DecodeAndEncodeRoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(decode1252("D\xE9part \x80"), "Départ €");
    EXPECT_EQ(encode1252(decode1252(all)), all);
    EXPECT_EQ(encode1252("日"), "?");
}

TEST(NameOrder, CaseIgnoredThenBytes) {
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
        {"start.evt", "*.evt", true},   {"START.EVT", "*.evt", true},
        {"start.evt.tmp", "*.evt", false}, {"a.cl", "*.cl", true},
        {"a.clx", "*.cl", false},       {".cl", "*.cl", true},
        {"x", "?", true},               {"xy", "?", false},
        {"a.b.c.lif", "*.lif", true},   {"Startlist.csv", "*.lif", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(matchesPattern(row.name, row.pattern), row.match) << row.name << " " << row.pattern;
}

} // namespace
} // namespace passerelle::text
