#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace passerelle::gui {

// The program's strings come in three encodings, and each is turned into screen text its own
// way: captions written in the source (UTF-8), paths (the system's 8-bit encoding, as the
// file system gives them) and file contents (Windows-1252, whatever the system).
QString caption(std::string_view utf8);
QString path(std::string_view bytes);
QString fileLine(std::string_view bytes1252);

// A path typed or chosen on screen, back to the file system's bytes.
std::string pathBytes(const QString& shown);

} // namespace passerelle::gui
