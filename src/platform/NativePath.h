#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace passerelle {

// Program paths are bytes in the system's 8-bit encoding (UTF-8 on Linux, the ANSI code page
// on Windows); these convert one path component or whole path to and from the native form.
std::filesystem::path nativeFromBytes(const std::string& bytes);
std::string bytesFromNative(const std::filesystem::path& native);

#ifdef _WIN32
// The same between the ANSI code page and the wide text of the system's W functions. A
// character the code page lacks becomes "?", never a look-alike letter, so that a name that
// cannot be written in the code page never names another file ("?" is no valid file name
// character); `exact`, when given, tells whether that happened.
std::wstring wideFromBytes(std::string_view bytes);
std::string bytesFromWide(std::wstring_view wide, bool* exact = nullptr);
#endif

} // namespace passerelle
