#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace passerelle::gui {

// The program's strings come in three encodings, and each is turned into screen text its own
// way: captions written in the source (UTF-8), paths (Windows-1252, as the file system gives
// them, also within messages and journal lines written in UTF-8) and file contents
// (Windows-1252).
QString caption(std::string_view utf8);
QString path(std::string_view bytes);
QString fileLine(std::string_view bytes1252);

} // namespace passerelle::gui
