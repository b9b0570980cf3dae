#include "platform/SystemFileSystem.h"

#include "platform/MappedFileSystem.h"
#include "platform/NativePath.h"

#include <cstdlib>

namespace passerelle {

#ifndef _WIN32

std::unique_ptr<FileSystem> makeSystemFileSystem() {
    return std::make_unique<MappedFileSystem>(DriveMap::systemDefault());
}

std::string programPathFromNative(const std::string& native) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(nativeFromBytes(native), ec);
    if (ec)
        return {};
    return DriveMap::systemDefault().fromNative(absolute).value_or(std::string{});
}

std::string applicationFolder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return DriveMap::systemDefault().fromNative(base / "passerelle").value_or("c:\\passerelle");
}

#endif

} // namespace passerelle
