#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <string>

namespace passerelle {

// The identity of the folder at a native path (device and inode on POSIX, volume serial and
// file index on Windows); `path` names it in the message.
Result<FolderIdentity> nativeFolderIdentity(const std::filesystem::path& native,
                                            const std::string& path);

} // namespace passerelle
