#pragma once

// One text as the tools people use save it: the line ends of Windows, Unix or old Macs, and
// Windows-1252, UTF-8 or UTF-16 with or without a byte-order mark.

#include <string>
#include <string_view>
#include <vector>

namespace passerelle::test {

// `crlfText` with each CR LF replaced by `end`.
inline std::string withLineEnds(std::string_view crlfText, std::string_view end) {
    std::string out;
    for (std::size_t at = 0; at < crlfText.size();) {
        if (crlfText.substr(at, 2) == "\r\n") {
            out += end;
            at += 2;
        } else {
            out += crlfText[at++];
        }
    }
    return out;
}

// UTF-8 text as UTF-16, little- or big-endian, with its byte-order mark or without.
inline std::string utf16(std::string_view utf8, bool littleEndian, bool mark) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    std::string out;
    auto unit = [&](char32_t u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    };
    if (mark)
        unit(0xFEFF);
    for (char32_t cp : points) {
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

inline const std::string kUtf8Mark = "\xEF\xBB\xBF";

} // namespace passerelle::test
