/*
 * Makes names usable as Windows file names. A compile-time table marks refused bytes, and
 * safeFileNameChars replaces each one with "_". isDeviceName recognises reserved device stems, and
 * safeFileName combines both checks.
 */
#include "platform/SafeFileName.h"

#include "platform/Text.h"

#include <array>

namespace passerelle {

namespace {

// The bytes Windows refuses in a file name: controls, DEL and \ / : * ? " < > |.
constexpr std::array<bool, 256> kRefused = [] {
    // Every byte not set below stays false and passes unchanged.
    std::array<bool, 256> refused{};
    for (int c = 0; c < 0x20; ++c)
        refused[c] = true;
    refused[0x7F] = true;
    for (unsigned char c : std::string_view("\\/:*?\"<>|"))
        refused[c] = true;
    return refused;
}();

} // namespace

std::string safeFileNameChars(std::string_view name) {
    std::string out(name);
    for (auto& c : out)
        if (kRefused[static_cast<unsigned char>(c)])
            c = '_';
    return out;
}

bool isDeviceName(std::string_view name) {
    // Windows ignores the extension and trailing spaces when it looks for a device.
    auto stem = text::trimRight(name.substr(0, name.find('.')));
    if (stem.size() != 3 && stem.size() != 4)
        return false;
    auto upper = text::toUpper1252(stem);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")))
        return upper[3] >= '1' && upper[3] <= '9';
    return false;
}

std::string safeFileName(std::string_view name) {
    auto out = safeFileNameChars(name);
    // An empty name is not counted as only dots; "..." becomes "_...".
    bool onlyDots = out.find_first_not_of('.') == std::string::npos && !out.empty();
    if (onlyDots || isDeviceName(out))
        out.insert(out.begin(), '_');
    return out;
}

} // namespace passerelle
