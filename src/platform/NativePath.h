#pragma once

#include <filesystem>
#include <string>

namespace passerelle {

// Program paths are bytes in the system's 8-bit encoding (UTF-8 on Linux, the ANSI code page
// on Windows); these convert one path component or whole path to and from the native form.
std::filesystem::path nativeFromBytes(const std::string& bytes);
std::string bytesFromNative(const std::filesystem::path& native);

} // namespace passerelle
