#include "platform/NativePath.h"

#ifdef _WIN32
#include <windows.h>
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

std::filesystem::path nativeFromBytes(const std::string& bytes) {
    return std::filesystem::path(bytes);
}
std::string bytesFromNative(const std::filesystem::path& native) {
    return native.string();
}

#endif

} // namespace passerelle
