/*
 * Reads and writes the program's own state file, one Key=value line per value, beside the settings
 * line. Reading checks the size, then walks the lines, filling a `ProgramState` from the four
 * known keys and keeping only the first unreadable line as `problem`; values on lines before and
 * after a bad one still count. Saving builds the whole file with CRLF line ends and replaces it
 * atomically, flushed.
 */
#include "settings/ProgramState.h"

#include "platform/Text.h"
#include "settings/SettingsFile.h"

#include <charconv>
#include <string_view>

namespace passerelle {

namespace {

constexpr std::string_view kStartList = "ListeDeDepart";
constexpr std::string_view kAutomaticMode = "ModeAutomatique";
constexpr std::string_view kWindow = "Fenetre";
constexpr std::string_view kWindowMaximized = "FenetreAgrandie";

// A handful of short lines; anything larger is not this file.
constexpr std::uint64_t kLargestStateFile = 64 * 1024;

bool parseInt(std::string_view text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12a" stops early and fails, an empty text or a leading
    // '+' or space fails in from_chars, and negatives are refused; `out` keeps its value on
    // failure.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return false;
    out = value;
    return true;
}

bool parseFlag(std::string_view text, bool& out) {
    if (text != "0" && text != "1")
        return false;
    out = text == "1";
    return true;
}

bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first 'x': "7920x11160" gives 7920 and 11160; both halves must parse or
    // neither output changes.
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace

std::string programStatePath(const std::string& applicationFolder) {
    return settingsFolder(applicationFolder) + "\\Passerelle.ini";
}

std::string conversionMemoryPath(const std::string& applicationFolder) {
    return settingsFolder(applicationFolder) + "\\Conversions.txt";
}

ProgramStateRead readProgramState(FileSystem& fs, const std::string& applicationFolder) {
    ProgramStateRead out;
    const auto path = programStatePath(applicationFolder);
    auto info = fs.fileInfo(path);
    // Any failure to get the file's facts counts as no file: defaults and no problem.
    if (!info)
        return out; // nothing saved yet
    if (info->size > kLargestStateFile) {
        out.problem = path + " ignoré : " + std::to_string(info->size) + " octets";
        return out;
    }
    auto bytes = fs.readFile(path);
    if (!bytes) {
        out.problem = bytes.message();
        return out;
    }
    text::LineCursor lines(*bytes);
    std::string_view line;
    long number = 0;
    while (lines.next(line)) {
        // Counted before empty lines are skipped, so the reported line number matches the file.
        ++number;
        if (line.empty())
            continue;
        auto eq = line.find('=');
        auto key = line.substr(0, eq == std::string_view::npos ? line.size() : eq);
        auto value = eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
        // A line without '=' is unreadable; a known key whose value does not parse leaves that
        // field at its default.
        bool ok = eq != std::string_view::npos;
        if (ok && key == kStartList)
            out.state.startList = std::string(value);
        else if (ok && key == kAutomaticMode)
            ok = parseFlag(value, out.state.automaticMode);
        else if (ok && key == kWindow)
            ok = parseSize(value, out.state.windowWidth, out.state.windowHeight);
        else if (ok && key == kWindowMaximized)
            ok = parseFlag(value, out.state.windowMaximized);
        // Keys of a later version are left alone, not reported.
        if (!ok && out.problem.empty())
            out.problem = path + ", ligne " + std::to_string(number) +
                          " illisible : " + quotedSettingsText(line);
    }
    return out;
}

Status saveProgramState(FileSystem& fs, const std::string& applicationFolder,
                        const ProgramState& state) {
    std::string bytes;
    auto add = [&bytes](std::string_view key, const std::string& value) {
        std::string line(key);
        line.append("=").append(value);
        text::appendLineCrLf(bytes, line);
    };
    add(kStartList, state.startList);
    add(kAutomaticMode, state.automaticMode ? "1" : "0");
    // A size with either side zero or less is left out, so reading keeps the 0 default that means
    // as built.
    if (state.windowWidth > 0 && state.windowHeight > 0)
        add(kWindow, std::to_string(state.windowWidth) + "x" + std::to_string(state.windowHeight));
    add(kWindowMaximized, state.windowMaximized ? "1" : "0");
    return writeFileAtomically(fs, programStatePath(applicationFolder), bytes, Durability::Flushed);
}

} // namespace passerelle
