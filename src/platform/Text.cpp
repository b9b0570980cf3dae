/*
 * Byte-level helpers for Windows-1252 file contents. LineCursor walks lines and splitLines
 * collects them. The split, trim and column helpers return string_views into the caller's buffer,
 * which must outlive them. Comparison and glob matching fold case byte by byte through
 * toUpper1252(char). Conversion to UTF-8 maps each byte through codePoint1252. The way back uses
 * windows1252Byte, which finds characters above U+00FF in the kUpperSlots table built at compile
 * time.
 */
#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace passerelle::text {

// Returns false once rest_ is used up, and latches done_. A marker as the last byte yields no
// empty line after it: "a\r" gives only "a", while "a\r\r" gives "a" and "". With end_ CR,
// "a\r\nb" gives "a" and "b", because the LF right after the CR is skipped with it.
bool LineCursor::next(std::string_view& line) {
    if (done_ || rest_.empty()) {
        done_ = true;
        return false;
    }
    auto end = rest_.find(end_);
    if (end == std::string_view::npos) {
        line = rest_;
        rest_ = {};
        done_ = true;
        return true;
    }
    line = rest_.substr(0, end);
    std::size_t skip = end + 1;
    if (end_ == '\r' && skip < rest_.size() && rest_[skip] == '\n')
        ++skip;
    rest_.remove_prefix(skip);
    return true;
}

bool endsLinesAtLf(std::string_view bytes) {
    return bytes.find('\r') == std::string_view::npos;
}

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    LineCursor cursor(bytes);
    std::string_view line;
    while (cursor.next(line))
        lines.push_back(line);
    return lines;
}

void appendLineCrLf(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n");
}

// Sizes the output once (each line plus two bytes for CR LF), so the appends never reallocate.
std::string joinLinesCrLf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines)
        size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines)
        appendLineCrLf(out, l);
    return out;
}

// A trailing separator adds one empty last field: "a," gives "a" and "".
std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        auto pos = line.find(separator, start);
        if (pos == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

// An empty string, or one of spaces only, gives an empty view.
std::string_view trimLeft(std::string_view s) {
    auto first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

std::string_view trimRight(std::string_view s) {
    auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

std::string_view trim(std::string_view s) {
    return trimRight(trimLeft(s));
}

// Returns empty when from is 0, lies past the end, or exceeds to. substr clips a `to` past the
// end, so columns("ABCDEF", 5, 9) gives "EF".
std::string_view columns(std::string_view s, std::size_t from, std::size_t to) {
    if (from < 1 || from > s.size() || to < from)
        return {};
    return s.substr(from - 1, to - from + 1);
}

char toUpper1252(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 0x20);
    // Accented lower-case letters sit 0x20 above their capitals; 0xF7 is the one byte in this
    // range left unchanged.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 0x20);
    switch (u) {
    case 0x9A:
        return static_cast<char>(0x8A); // š
    case 0x9C:
        return static_cast<char>(0x8C); // œ
    case 0x9E:
        return static_cast<char>(0x8E); // ž
    case 0xFF:
        return static_cast<char>(0x9F); // ÿ
    default:
        return c;
    }
}

std::string toUpper1252(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = toUpper1252(c);
    return out;
}

namespace {

// Text in another script asks for nearly every character whether the code page has it: one
// multiplication finds the only slot where one of the 27 characters Windows-1252 puts at
// 0x80..0x9F can be (a hash without collisions for these 27).
constexpr std::size_t upperSlot(char32_t cp) {
    // Keeps the low 32 bits of the product and takes their top five bits, so the slot is always
    // 0..31, one per entry of kUpperSlots.
    return static_cast<std::uint32_t>(cp * 0x3C351F2Bu) >> 27;
}

// Each used slot holds a character and its byte, 0x80 + index. Unused slots keep code point 0,
// which never matches because windows1252Byte only looks up code points of 0x80 and above. A throw
// reached during constant initialization makes compilation fail, so a colliding table cannot be
// built.
constexpr std::array<std::pair<char32_t, char>, 32> kUpperSlots = [] {
    std::array<std::pair<char32_t, char>, 32> slots{};
    for (std::size_t k = 0; k < kWindows1252Upper.size(); ++k) {
        const char32_t cp = kWindows1252Upper[k];
        if (cp < 0x100)
            continue; // a hole: the C1 control of the same value
        if (slots[upperSlot(cp)].first != 0)
            throw "two characters share a slot"; // stops the build
        slots[upperSlot(cp)] = {cp, static_cast<char>(0x80 + k)};
    }
    return slots;
}();

} // namespace

std::optional<char> windows1252Byte(char32_t cp) {
    // 0x80..0x9F hold the letters and signs Windows puts there; the five bytes it leaves
    // undefined stand for the C1 controls of the same value.
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100))
        return static_cast<char>(cp);
    // Other values in 0x80..0x9F fall through to the slot lookup, which holds only code points
    // above U+00FF, so they give nullopt. For example, U+0080 has no byte, while U+20AC finds slot
    // entry {0x20AC, 0x80}.
    if (cp < 0xA0 && codePoint1252(static_cast<unsigned char>(cp)) == cp)
        return static_cast<char>(cp); // a hole
    const auto& slot = kUpperSlots[upperSlot(cp)];
    if (slot.first == cp)
        return slot.second;
    return std::nullopt;
}

std::pair<char32_t, std::size_t> utf8At(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(s[i]);
    };
    auto lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t len = 0;
    char32_t cp = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return {kInvalid, 1};
    }
    if (at + len > s.size())
        return {kInvalid, 1};
    for (std::size_t i = 1; i < len; ++i) {
        auto next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return {kInvalid, 1};
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {kInvalid, 1};
    return {cp, len};
}

// Example: U+20AC becomes E2 82 AC, that is 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string decode1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Each byte gives exactly one code point, so any input yields valid UTF-8. Bytes 0x80..0x9F go
    // through the table; all other bytes keep their value.
    for (char c : s)
        appendUtf8(out, codePoint1252(static_cast<unsigned char>(c)));
    return out;
}

std::string encode1252(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    // Continuation bytes are not checked here. A truncated sequence, a lone continuation byte and
    // any four-byte sequence become "?", since windows1252Byte has no byte for U+FFFD. A four-byte
    // lead skips four bytes, which can step past the end; that simply ends the loop.
    while (i < utf8.size()) {
        auto u = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t len = 1;
        if (u < 0x80) {
            cp = u;
        } else if ((u & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((u & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            len = 2;
        } else if ((u & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            cp = ((u & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
            len = 3;
        } else {
            cp = 0xFFFD;
            len = (u & 0xF8) == 0xF0 ? 4 : 1;
        }
        i += len;
        out += windows1252Byte(cp).value_or('?');
    }
    return out;
}

// Compares upper-cased bytes as unsigned values, then puts the shorter string first, then compares
// raw bytes. So "abc" < "ABD" because C < D, and "A" < "a" because 0x41 < 0x61.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
    auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ua = static_cast<unsigned char>(toUpper1252(a[i]));
        auto ub = static_cast<unsigned char>(toUpper1252(b[i]));
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toUpper1252(a[i]) != toUpper1252(b[i]))
            return false;
    return true;
}

// Trace of "report.evt" against "*.evt": the star records starP = 0 and starN = 0. Each mismatch
// resets p to 1 and advances starN, until n = 6 meets the ".", and "evt" then matches to the end.
// A "?" matches any single byte, and trailing stars are skipped, so "abc*" matches "abc".
bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative glob with one backtrack point: linear in practice, no recursion on long names.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || toUpper1252(pattern[p]) == toUpper1252(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace passerelle::text
