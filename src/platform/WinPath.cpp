/*
 * Byte-level helpers for drive-letter paths. They read "\" and "/" alike as separators and write
 * "\" only. normalize rebuilds a path part by part into the form the other helpers assume, where
 * only a drive root ends in a separator.
 */
#include "platform/WinPath.h"

namespace passerelle::winpath {

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

bool isDriveRoot(std::string_view path) {
    // Only the length and the third character are checked: "c:/" counts, and so does any
    // three-character text ending in a separator.
    return path.size() == 3 && isSeparator(path[2]);
}

std::string driveOf(std::string_view path) {
    return std::string(path.substr(0, 2));
}

bool isDrive(std::string_view drive) {
    return drive.size() == 2 && isLetter(drive[0]) && drive[1] == ':';
}

bool equalDrive(std::string_view a, std::string_view b) {
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Only the letter's case is ignored; the colon must match exactly.
    return a.size() == 2 && b.size() == 2 && lower(a[0]) == lower(b[0]) && a[1] == b[1];
}

std::string rootOf(std::string_view drive) {
    return std::string(drive.substr(0, 2)) + "\\";
}

std::string join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || !isSeparator(out.back()))
        out += '\\';
    out += name;
    return out;
}

std::string withTrailingSeparator(std::string_view folder) {
    std::string out(folder);
    // Only a backslash counts here, unlike join, which also accepts "/".
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}

std::string fileName(std::string_view path) {
    auto pos = path.find_last_of("\\/");
    // A path ending in a separator gives "".
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string parentOf(std::string_view path) {
    auto pos = path.find_last_of("\\/");
    if (pos == std::string_view::npos)
        return {};
    // A separator at index 2 or earlier means the parent is the root: "c:\x" gives "c:\".
    if (pos <= 2)
        return rootOf(path.substr(0, 2));
    return std::string(path.substr(0, pos));
}

std::string baseName(std::string_view name) {
    // A name with no "." is returned whole, since find gives npos.
    return std::string(name.substr(0, name.find('.')));
}

std::string normalize(std::string_view path) {
    if (path.size() < 2 || !isDrive(path.substr(0, 2)))
        return {};
    // Built in place: every file operation normalizes its path, so no list of parts.
    std::string out(path.substr(0, 2));
    out.reserve(path.size() + 1);
    std::string_view rest = path.substr(2);
    while (!rest.empty()) {
        while (!rest.empty() && isSeparator(rest.front()))
            rest.remove_prefix(1);
        auto end = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Back to the separator before the last part; nothing above the drive's root.
            if (auto cut = out.rfind('\\'); cut != std::string::npos)
                out.resize(cut);
            continue;
        }
        out += '\\';
        out += part;
    }
    if (out.size() == 2)
        out += '\\';
    // For example, "c:/meet//./x\" ends as "c:\meet\x".
    return out;
}

} // namespace passerelle::winpath
