#pragma once

#include <string>
#include <string_view>

namespace passerelle::win32 {

// The wide API's UTF-16 from the program's three kinds of strings: captions written in the
// source (UTF-8), paths (the system's ANSI code page, as the file system gives them) and file
// contents (Windows-1252, whatever the system).
std::wstring caption(std::string_view utf8);
std::wstring path(std::string_view ansi);
std::wstring fileLine(std::string_view bytes1252);
// A line that joins the program's words (UTF-8) and paths (ANSI code page), as the status line
// does: every well-formed UTF-8 sequence is read as UTF-8, every other byte in the code page.
// On a system whose code page is UTF-8 both agree anyway.
std::wstring mixedLine(std::string_view bytes);

// UTF-16 back to UTF-8, for tests and messages.
std::string utf8(std::wstring_view wide);

} // namespace passerelle::win32
