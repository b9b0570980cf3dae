#include "QtText.h"

#include "platform/Text.h"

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
    return QString::fromLocal8Bit(bytes.data(), sizeOf(bytes));
}

QString fileLine(std::string_view bytes1252) {
    auto utf8 = text::decode1252(bytes1252);
    return QString::fromUtf8(utf8.data(), sizeOf(utf8));
}

std::string pathBytes(const QString& shown) {
    return shown.toLocal8Bit().toStdString();
}

} // namespace passerelle::gui
