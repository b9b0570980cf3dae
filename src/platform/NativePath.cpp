/*
 * Converts paths between the program's 8-bit bytes and the native form. On Windows both directions
 * go through the ANSI code page with the system's wide-text conversion calls. Elsewhere, ASCII
 * passes unchanged. Other names are decoded with text::decode1252 on the way in. On the way out,
 * each UTF-8 character is mapped back to one Windows-1252 byte, and the whole name keeps its raw
 * bytes if any character fails.
 */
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
    // The first call, with no buffer, only asks for the length; a failure gives an empty string
    // rather than a partial path.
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
    // With UTF-8 as the code page, no flag and no usedDefault pointer are passed, so usedDefault
    // stays FALSE and `exact` reports true.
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
    // usedDefault is set when a character was replaced by the default character, which clears
    // `exact` below.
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

// Bytes below 0x80 are the same in Windows-1252 and UTF-8, so such names skip any conversion.
bool isAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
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
    // The name is walked one UTF-8 character at a time. For example, "SÉRIE" turns the two bytes
    // of É into a single byte.
    for (std::size_t at = 0; at < bytes.size();) {
        auto [cp, length] = text::utf8At(bytes, at);
        auto byte = cp == text::kInvalid ? std::nullopt : text::windows1252Byte(cp);
        // If any sequence is not valid UTF-8, or a character has no Windows-1252 byte, the whole
        // name is returned with its bytes untouched, not just the failing character.
        if (!byte)
            return std::string(bytes);
        program += *byte;
        at += length;
    }
    return program;
}

#endif

} // namespace passerelle
