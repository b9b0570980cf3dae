#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace passerelle {

// Program paths are bytes in an 8-bit code page: the ANSI code page on Windows (1252 on the
// meeting PCs), Windows-1252 elsewhere, the text of the start lists and camera files that names
// are made from. These convert one path component or a whole path to and from the native form.
//
// On Windows the native form is the system's wide text. On Linux it is UTF-8, as every tool
// there reads names: "SÉRIE" is written with the two bytes of É in UTF-8. A native name that
// is not UTF-8, or holds a character Windows-1252 lacks, keeps its bytes as they are in the
// program (a name written by an older version in Windows-1252 then even shows right), and
// DriveMap::toNativeOnDisk finds it again from them.
std::filesystem::path nativeFromBytes(const std::string& bytes);
std::string bytesFromNative(const std::filesystem::path& native);

#ifndef _WIN32
// bytesFromNative of a name as the system gives it, without making a path of it first.
std::string bytesFromNativeName(std::string_view native);
#endif

#ifdef _WIN32
// The same between the ANSI code page and the wide text of the system's W functions. A
// character the code page lacks becomes "?", never a look-alike letter, so that a name that
// cannot be written in the code page never names another file ("?" is no valid file name
// character); `exact`, when given, tells whether that happened.
std::wstring wideFromBytes(std::string_view bytes);
std::string bytesFromWide(std::wstring_view wide, bool* exact = nullptr);
#endif

} // namespace passerelle
