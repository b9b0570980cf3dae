#include "platform/NativePath.h"

#include <optional>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/Text.h"
#endif

namespace passerelle {

#ifdef _WIN32

std::wstring wideFromBytes(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const auto size = static_cast<int>(bytes.size());
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), n);
    return wide;
}

std::string bytesFromWide(std::wstring_view wide, bool* exact) {
    if (exact)
        *exact = true;
    if (wide.empty())
        return {};
    const auto size = static_cast<int>(wide.size());
    // A system set to UTF-8 as its ANSI code page writes every character and refuses the
    // flags that ask about the ones it cannot.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    int n = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        if (exact)
            *exact = false;
        return {};
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), size, bytes.data(), n, nullptr, usedDefaultOut);
    if (exact)
        *exact = !usedDefault;
    return bytes;
}

std::filesystem::path nativeFromBytes(const std::string& bytes) {
    return std::filesystem::path(wideFromBytes(bytes));
}

std::string bytesFromNative(const std::filesystem::path& native) {
    return bytesFromWide(native.native());
}

#else

namespace {

bool isAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The code point of the well-formed UTF-8 sequence at `at` (advanced past it), or nothing.
std::optional<char32_t> utf8At(std::string_view s, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > s.size())
        return std::nullopt;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are no UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return std::nullopt;
    at += length;
    return cp;
}

} // namespace

std::filesystem::path nativeFromBytes(const std::string& bytes) {
    if (isAscii(bytes))
        return std::filesystem::path(bytes);
    return std::filesystem::path(text::decode1252(bytes));
}

std::string bytesFromNative(const std::filesystem::path& native) {
    return bytesFromNativeName(native.native());
}

std::string bytesFromNativeName(std::string_view bytes) {
    if (isAscii(bytes))
        return std::string(bytes);
    std::string program;
    program.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        auto cp = utf8At(bytes, at);
        auto byte = cp ? text::windows1252Byte(*cp) : std::nullopt;
        if (!byte)
            return std::string(bytes);
        program += *byte;
    }
    return program;
}

#endif

} // namespace passerelle
