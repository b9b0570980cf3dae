#pragma once

#include "platform/FileSystem.h"

#include <memory>

namespace passerelle {

// The file system of the machine the program runs on: the real drives on Windows, the drive
// "c:" on "/" elsewhere.
std::unique_ptr<FileSystem> makeSystemFileSystem();

// Program path of a native path given on a command line (relative paths are taken from the
// process's current folder); empty when no drive holds it.
std::string programPathFromNative(const std::string& native);

// The folder the program keeps its settings under: the executable's folder on Windows, the
// per-user data folder + "passerelle" elsewhere; a program path without trailing separator.
std::string applicationFolder();

#ifdef _WIN32
// The folder of the running executable as the system names it; empty when it cannot say.
std::wstring executableFolder();
#endif

} // namespace passerelle
