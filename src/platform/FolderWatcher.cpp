#include "platform/FolderWatcher.h"

#include "platform/DriveMap.h"
#include "platform/NativePath.h"

namespace passerelle {

std::optional<std::filesystem::path> systemNativeFolderOf(const std::string& path) {
#ifdef _WIN32
    // The program's paths are the system's own there.
    return nativeFromBytes(path);
#else
    static const DriveMap map = DriveMap::systemDefault();
    return map.toNativeOnDisk(path);
#endif
}

} // namespace passerelle
