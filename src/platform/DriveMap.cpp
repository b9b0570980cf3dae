#include "platform/DriveMap.h"

#include "platform/NativePath.h"
#include "platform/WinPath.h"

namespace passerelle {

namespace {
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

DriveMap DriveMap::systemDefault() {
    DriveMap map;
    map.add('c', std::filesystem::path("/"));
    return map;
}

void DriveMap::add(char letter, std::filesystem::path root) {
    roots_[lower(letter)] = std::filesystem::absolute(root).lexically_normal();
}

std::optional<std::filesystem::path> DriveMap::toNative(std::string_view path) const {
    return native(path, false);
}

std::optional<std::filesystem::path> DriveMap::toNativeOnDisk(std::string_view path) const {
    return native(path, true);
}

std::optional<std::filesystem::path> DriveMap::native(std::string_view path, bool onDisk) const {
    // The system reads a path only up to a NUL: "c:\cam" followed by a NUL and anything would
    // name the folder "c:\cam" itself, which a settings line could then pass off as its own.
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto normal = winpath::normalize(path);
    if (normal.empty())
        return std::nullopt;
    auto it = roots_.find(lower(normal[0]));
    if (it == roots_.end())
        return std::nullopt;
    std::filesystem::path native = it->second;
    std::string_view rest = std::string_view(normal).substr(3);
    while (!rest.empty()) {
        auto end = rest.find('\\');
        const std::string bytes(rest.substr(0, end));
        auto part = nativeFromBytes(bytes);
        // On Windows a component such as "d:" would replace the whole path, out of the drive.
        if (part.has_root_path())
            return std::nullopt;
#ifndef _WIN32
        if (onDisk && part.native() != bytes) {
            namespace fs = std::filesystem;
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(native / part, ec))) {
                if (fs::exists(fs::symlink_status(native / bytes, ec)))
                    part = bytes;
                else
                    onDisk = false; // past a component in neither form nothing more can be
            }
        }
#else
        (void)onDisk;
#endif
        native /= part;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return native;
}

std::optional<std::string> DriveMap::fromNative(const std::filesystem::path& native) const {
    auto full = std::filesystem::absolute(native).lexically_normal();
    const std::pair<const char, std::filesystem::path>* best = nullptr;
    std::size_t bestDepth = 0;
    for (const auto& entry : roots_) {
        auto rel = full.lexically_relative(entry.second);
        if (rel.empty() || *rel.begin() == "..")
            continue;
        auto depth =
            static_cast<std::size_t>(std::distance(entry.second.begin(), entry.second.end()));
        if (!best || depth > bestDepth) {
            best = &entry;
            bestDepth = depth;
        }
    }
    if (!best)
        return std::nullopt;
    std::string out{best->first, ':'};
    auto rel = full.lexically_relative(best->second);
    for (const auto& part : rel) {
        auto s = bytesFromNative(part);
        if (s.empty() || s == "." || s == "/")
            continue;
        out += '\\';
        out += s;
    }
    if (out.size() == 2)
        out += '\\';
    return out;
}

std::vector<std::string> DriveMap::drives() const {
    std::vector<std::string> out;
    for (const auto& entry : roots_)
        out.push_back(std::string{entry.first, ':'});
    return out;
}

} // namespace passerelle
