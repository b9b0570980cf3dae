#pragma once

#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace passerelle {

// What the settings line remembers between runs.
struct SettingsValues {
    std::string evtFolder;  // F1: the folder of the start-list file list `startListFiles`
    std::string csvFolder;  // F2: `csvFolder`, where Startlist.csv goes
    std::string clFolder;   // F3: `cameraFolder`, the camera's result folder
    std::string lifFolder;  // F4: the folder of the file list `lifFiles`
    std::string workFolder; // F5: `workingFolder` of `WorkingFolderDialog`, the working folder
    int cameraModel = 0;    // F6: the state of `cameraModelBox`; written "0" when cleared, else "1"
};

// Written by the working-folder dialog when it cannot read the settings.
inline constexpr std::string_view kDefaultSettingsLine = ";c:\\;c:\\;c:\\;c:\\;c:\\;;";

// The program writes one line of five paths, a few hundred bytes. A file larger than this is
// not its settings: applying it line after line, each through the folder lists, would hold the
// program up for minutes.
inline constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// The settings file's bytes, or why they are not usable (missing, unreadable, too large).
Result<std::string> readSettingsFile(FileSystem& fs, const std::string& applicationFolder);

// A piece of the settings file as a message quotes it: decoded for the screen, and cut short,
// since a damaged file may hold a line of any length and any bytes.
std::string quotedSettingsText(std::string_view bytes);

// ";" F1 ";" F2 ";" F3 ";" F4 ";" F5 ";" F6 ";", without the line end.
std::string settingsLine(const SettingsValues& values);

// The folder "TmpOmega" under the application folder, and "TempDir.ini" in it.
std::string settingsFolder(const std::string& applicationFolder);
std::string settingsFilePath(const std::string& applicationFolder);

// `saveSettings`: replaces the settings file with the one line built from `values`, ended by
// CR LF. The file is replaced whole or not at all (written beside it, flushed, then renamed),
// so a failed save never leaves a half line. Fails when the folder TmpOmega is missing or
// the file cannot be written; it creates nothing.
Status saveSettings(FileSystem& fs, const std::string& applicationFolder,
                    const SettingsValues& values);

// Replaces the settings file with the default line, the same way.
Status writeDefaultSettings(FileSystem& fs, const std::string& applicationFolder);

// Creates the folder TmpOmega, and first the application folder and its missing parents (on a
// fresh Linux account the per-user data folder may not exist yet). Succeeds when it already
// exists.
Status createSettingsFolder(FileSystem& fs, const std::string& applicationFolder);

} // namespace passerelle
