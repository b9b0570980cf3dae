#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace passerelle {

// Drive letters of program paths, each on a native folder: "c:" on "/" by default on Linux,
// or "c:" and "d:" on two temporary folders in a test.
class DriveMap {
public:
    // One drive "c:" on the native root "/".
    static DriveMap systemDefault();

    void add(char letter, std::filesystem::path root);

    // The native path of a program path; nothing when its drive is not mapped or it has none,
    // or when it holds a NUL, which no file name can.
    // ".." never climbs above the drive's root.
    std::optional<std::filesystem::path> toNative(std::string_view path) const;
    // The same for a path that may name what is already on the disk: a component whose native
    // form (nativeFromBytes) is not there, but whose bytes as they are name an entry, takes those
    // bytes, so that a name listed with its bytes kept (see bytesFromNative) opens again. Looks
    // at the disk only for components with bytes outside ASCII, and only on Linux.
    std::optional<std::filesystem::path> toNativeOnDisk(std::string_view path) const;
    // The program path of a native path, through the drive whose root holds it (the deepest
    // root wins); nothing when no drive holds it.
    std::optional<std::string> fromNative(const std::filesystem::path& native) const;

    std::vector<std::string> drives() const; // "c:", "d:", ... in letter order

private:
    std::optional<std::filesystem::path> native(std::string_view path, bool onDisk) const;

    std::map<char, std::filesystem::path> roots_; // lower-case letter -> absolute native root
};

} // namespace passerelle
