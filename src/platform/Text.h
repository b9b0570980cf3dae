#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// File contents are 8-bit text in Windows-1252 and pass through the program unchanged; these
// helpers split, join and compare them as bytes and decode them only for display.
namespace passerelle::text {

// Splits a file's bytes into lines. A line ends with CR LF or with a lone CR; the end marker
// is not part of the line, and a last line without one still counts. A lone LF stays inside
// its line, as the peers' own readers keep it. A file that holds no CR at all (saved by a Unix
// tool, downloaded, checked out of a repository) ends its lines at each LF instead: read the
// peers' way it would be one line. An empty input has no line.
std::vector<std::string_view> splitLines(std::string_view bytes);

// Whether a file's lines end at LF alone: it holds no CR at all.
bool endsLinesAtLf(std::string_view bytes);

// Reads lines one at a time from a buffer, without building the whole list.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes)
        : rest_(bytes), end_(endsLinesAtLf(bytes) ? '\n' : '\r') {}
    bool next(std::string_view& line);

private:
    std::string_view rest_;
    char end_; // the byte that ends a line: CR (an LF right after it goes with it), or LF
    bool done_ = false;
};

// Every line followed by CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);
void appendLineCrLf(std::string& out, std::string_view line);

// Splits at every occurrence of `separator`: "a,,b" gives "a", "", "b"; "" gives one empty field.
std::vector<std::string_view> split(std::string_view line, char separator);

// Removes leading and trailing spaces (spaces only, not tabs).
std::string_view trim(std::string_view s);
std::string_view trimLeft(std::string_view s);
std::string_view trimRight(std::string_view s);

// Characters `from` (1-based) to `to` inclusive; what lies past the end of `s` is simply absent.
std::string_view columns(std::string_view s, std::size_t from, std::size_t to);

// Upper case as Windows-1252 text: "é" becomes "É", "œ" becomes "Œ"; other bytes unchanged.
std::string toUpper1252(std::string_view s);
char toUpper1252(char c);

// What the bytes 0x80..0x9F of Windows-1252 stand for; the five holes of the code page stand
// for the C1 controls of the same value, as Windows has them.
inline constexpr std::array<char16_t, 32> kWindows1252Upper = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t codePoint1252(unsigned char u) {
    return (u >= 0x80 && u <= 0x9F) ? kWindows1252Upper[u - 0x80] : u;
}

// The Windows-1252 byte of a code point, or nothing when the code page lacks it.
std::optional<char> windows1252Byte(char32_t cp);

// Windows-1252 bytes to UTF-8, for showing file contents on screen.
std::string decode1252(std::string_view s);

// What utf8At gives where no well-formed sequence starts.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// One well-formed UTF-8 sequence at `at` (no overlong forms, no surrogates, nothing past
// U+10FFFF): its code point and length, or kInvalid and 1.
std::pair<char32_t, std::size_t> utf8At(std::string_view s, std::size_t at);

// Appends the code point `cp` encoded in UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// UTF-8 to Windows-1252; characters the code page lacks become "?".
std::string encode1252(std::string_view utf8);

// Orders names the way the file lists show them: case ignored (as Windows-1252 text), then by
// bytes so that two names differing only in case still have a fixed order.
bool lessIgnoringCase(std::string_view a, std::string_view b);
bool equalIgnoringCase(std::string_view a, std::string_view b);

// Wildcard match of a file name against a pattern such as "*.evt" ("*" and "?"), case ignored.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace passerelle::text
