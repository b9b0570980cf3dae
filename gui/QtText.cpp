#include "QtText.h"

#include "platform/Text.h"
#include "platform/TextEncoding.h"

namespace passerelle::gui {

namespace {
qsizetype sizeOf(std::string_view s) {
    return static_cast<qsizetype>(s.size());
}
} // namespace

QString caption(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), sizeOf(utf8));
}

QString path(std::string_view bytes) {
    // A path may stand alone or inside the program's own words: every well-formed UTF-8
    // sequence is read as such, every other byte as Windows-1252. A name the file system kept
    // in its own UTF-8 bytes (letters Windows-1252 lacks) shows right that way too.
    auto utf8 = text::utf8FromMixed(bytes);
    return QString::fromUtf8(utf8.data(), sizeOf(utf8));
}

QString fileLine(std::string_view bytes1252) {
    auto utf8 = text::decode1252(bytes1252);
    return QString::fromUtf8(utf8.data(), sizeOf(utf8));
}

} // namespace passerelle::gui
