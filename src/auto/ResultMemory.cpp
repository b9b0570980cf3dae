/*
 * Turns a ResultMemory into the text file its header describes, and back again. resultMemoryBytes
 * writes the header, the LOGICA line, each non-empty camera folder in map order with one line per
 * file, and then the end line. parseResultMemory walks those lines in the same order and builds a
 * local memory that reaches the result only once the end line has been seen. readResultMemory
 * checks the file's size before reading it and hands the bytes to parseResultMemory.
 */
#include "auto/ResultMemory.h"

#include "platform/Text.h"

#include <charconv>
#include <vector>

namespace passerelle {

namespace {

// Compared byte for byte with the first line, so a different version number or a single stray
// character makes the whole file unreadable.
constexpr std::string_view kHeader = "Passerelle conversions 1";
constexpr std::string_view kLifFolder = "LOGICA";
constexpr std::string_view kFolder = "Dossier";
constexpr std::string_view kEnd = "Fin";

// Tens of thousands of races fit in a few megabytes; anything larger is not this file.
constexpr std::uint64_t kLargestMemory = 64u << 20;

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "%09";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        // '%' is coded as well, otherwise a name holding "%09" would come back as a tab.
        case '%':
            out += "%25";
            break;
        default:
            out += c;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes every "%" followed by two hex digits of either case, not only the four codes that
// escaped writes. A "%" with fewer than two characters after it, or followed by a non-hex digit,
// fails. Example: "c:%5Clif" gives "c:\lif", while "50%" fails.
bool unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Lowercase digits without leading zeros; 17 chars hold the 16 digits of the largest uint64.
std::string hex(std::uint64_t value) {
    char text[17];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, 16);
    (void)ec;
    return std::string(text, end);
}

// Accepts only text that is one whole number in the given base. Empty text, a trailing character
// or a value out of T's range gives false, and from_chars takes no "0x" prefix in base 16.
template <class T> bool number(std::string_view text, T& out, int base = 10) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string resultMemoryBytes(const ResultMemory& memory) {
    std::string out;
    text::appendLineCrLf(out, kHeader);
    text::appendLineCrLf(out, std::string(kLifFolder) + '\t' + escaped(memory.lifFolder));
    // Folders with no files are skipped, so such a folder is absent from the memory read back.
    for (const auto& [folder, files] : memory.folders) {
        if (files.empty())
            continue;
        text::appendLineCrLf(out, std::string(kFolder) + '\t' + escaped(folder));
        for (const auto& [name, file] : files) {
            std::string line = escaped(name);
            line += '\t' + std::to_string(file.info.size);
            line += '\t' + std::to_string(file.info.modifiedNs);
            line += '\t' + hex(file.hash);
            line += '\t' + (file.copyHash ? hex(*file.copyHash) : std::string("-"));
            line += '\t' + (file.lifName ? escaped(*file.lifName) : std::string("-"));
            text::appendLineCrLf(out, line);
        }
    }
    text::appendLineCrLf(out, kEnd);
    return out;
}

ResultMemoryRead parseResultMemory(std::string_view bytes, const std::string& path) {
    ResultMemoryRead out;
    ResultMemory memory;
    auto damaged = [&](long line, const std::string& why) {
        out.problem =
            path + (line > 0 ? ", ligne " + std::to_string(line) : std::string{}) + " : " + why;
        return out;
    };
    text::LineCursor lines(bytes);
    std::string_view line;
    long lineNumber = 0;
    bool ended = false;
    std::map<std::string, RememberedFile>* files = nullptr;
    std::string value;
    while (lines.next(line)) {
        ++lineNumber;
        if (ended)
            return damaged(lineNumber, "lignes après la fin");
        if (lineNumber == 1) {
            if (line != kHeader)
                return damaged(1, "ce n'est pas une mémoire de conversions de cette version");
            continue;
        }
        // Checked before the line-2 test, so a header followed directly by the end line reads as
        // an empty memory with an empty LOGICA folder.
        if (line == kEnd) {
            ended = true;
            continue;
        }
        auto fields = text::split(line, '\t');
        if (lineNumber == 2) {
            if (fields.size() != 2 || fields[0] != kLifFolder || !unescaped(fields[1], value))
                return damaged(2, "pas de dossier LOGICA");
            memory.lifFolder = value;
            continue;
        }
        if (fields.size() == 2 && fields[0] == kFolder) {
            if (!unescaped(fields[1], value) || value.empty())
                return damaged(lineNumber, "dossier illisible");
            // operator[] creates the folder's map or reuses it, so a folder named twice gathers
            // its files in one map and a repeated file name keeps its last line.
            files = &memory.folders[value];
            continue;
        }
        RememberedFile file;
        std::uint64_t copy = 0;
        std::string lifName;
        // copyKnown and lifKnown test whole first, so fields 4 and 5 are never indexed on a short
        // line; !files and !whole likewise come first in the test below.
        const bool whole = fields.size() == 6;
        const bool copyKnown = whole && fields[4] != "-";
        const bool lifKnown = whole && fields[5] != "-";
        if (!files || !whole || !unescaped(fields[5], lifName) || !unescaped(fields[0], value) ||
            value.empty() || !number(fields[1], file.info.size) ||
            !number(fields[2], file.info.modifiedNs) || !number(fields[3], file.hash, 16) ||
            (copyKnown && !number(fields[4], copy, 16)))
            return damaged(lineNumber, "ligne illisible");
        if (copyKnown)
            file.copyHash = copy;
        if (lifKnown)
            file.lifName = lifName;
        (*files)[value] = file;
    }
    if (lineNumber == 0)
        return damaged(0, "fichier vide");
    if (!ended)
        return damaged(0, "fichier coupé avant sa fin");
    out.memory = std::move(memory);
    return out;
}

ResultMemoryRead readResultMemory(FileSystem& fs, const std::string& path) {
    auto info = fs.fileInfo(path);
    if (!info)
        return {}; // nothing remembered yet
    // Checked from the file's facts before any byte is read; 64u << 20 is 67,108,864 bytes.
    if (info->size > kLargestMemory) {
        ResultMemoryRead out;
        out.problem = path + " : " + std::to_string(info->size) + " octets";
        return out;
    }
    auto bytes = fs.readFile(path);
    if (!bytes) {
        ResultMemoryRead out;
        out.problem = bytes.message();
        return out;
    }
    return parseResultMemory(*bytes, path);
}

} // namespace passerelle
