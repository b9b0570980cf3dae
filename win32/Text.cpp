/*
 * Converts the program's byte strings into the UTF-16 that the wide Win32 API takes, and converts
 * UTF-16 back to UTF-8. Each entry point picks a code page and passes the bytes to widen.
 * mixedLine first splits a line into runs of well-formed UTF-8 and runs of other bytes, widens
 * each run in its own code page, and joins the results in order.
 */
#include "Text.h"

#include "platform/Text.h"

#include <windows.h>

namespace passerelle::win32 {

namespace {

std::wstring widen(UINT codePage, std::string_view bytes) {
    if (bytes.empty())
        return {};
    int size = static_cast<int>(bytes.size());
    // The first call, given no buffer, returns the number of UTF-16 units needed; the second call
    // fills a string of exactly that length.
    int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), length);
    return out;
}

} // namespace

std::wstring caption(std::string_view utf8Text) {
    return widen(CP_UTF8, utf8Text);
}

std::wstring path(std::string_view ansi) {
    return widen(CP_ACP, ansi);
}

std::wstring fileLine(std::string_view bytes1252) {
    return widen(CP_UTF8, text::decode1252(bytes1252));
}

namespace {

// Length of the well-formed UTF-8 sequence of two to four bytes at `at`, 0 if there is none.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    unsigned char lead = byte(at);
    // Only lead bytes C2 to F4 start a sequence: C0 and C1 could only begin overlong two-byte
    // forms, and F5 and above would lie past U+10FFFF.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

std::wstring mixedLine(std::string_view bytes) {
    std::wstring out;
    std::size_t start = 0;
    bool inUtf8 = true; // ASCII reads the same either way: counted with the UTF-8 run
    auto flush = [&](std::size_t end) {
        if (end > start)
            out += widen(inUtf8 ? CP_UTF8 : CP_ACP, bytes.substr(start, end - start));
        start = end;
    };
    // Take the bytes C3 A9 E9 41. C3 A9 forms one UTF-8 run. E9 asks for three bytes where only
    // two remain, so it is flushed alone in the code page. 41 is ASCII and starts a new UTF-8 run,
    // which is flushed at the end.
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length =
            static_cast<unsigned char>(bytes[i]) < 0x80 ? 1 : utf8SequenceAt(bytes, i);
        bool utf8Here = length > 0;
        if (utf8Here != inUtf8) {
            flush(i);
            inUtf8 = utf8Here;
        }
        i += utf8Here ? length : 1;
    }
    flush(bytes.size());
    return out;
}

std::string utf8(std::wstring_view wide) {
    if (wide.empty())
        return {};
    int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

} // namespace passerelle::win32
