#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace passerelle {

// The machine's own drives, through the system's wide (W) functions. Program paths are bytes
// in the ANSI code page and are converted on the way in and out.
//
// Beyond the FileSystem contract:
// - a path on a drive the system does not have fails with "lecteur introuvable", as with a
//   drive map;
// - a path with a character no Windows name may hold (: * ? " < > |, control characters) or a
//   component that names a device (CON, NUL, COM1, ...) is refused before the system sees it:
//   the first could name a stream inside a file, the second swallows what is written to it;
// - listings leave out the entries marked hidden or system, as the Windows Explorer does;
// - the current folder of a drive is the one Windows keeps for it (a command prompt sets it),
//   or the drive's root when that folder no longer exists.
class WindowsFileSystem final : public FileSystem {
public:
    Result<std::string> readFile(const std::string& path) override;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status removeFile(const std::string& path) override;
    Status createFolder(const std::string& path) override;
    Result<std::vector<std::string>> listFiles(const std::string& folder) override;
    Result<std::vector<std::string>> listFolders(const std::string& folder) override;
    bool folderExists(const std::string& path) override;
    Result<FileInfo> fileInfo(const std::string& path) override;
    Result<FolderIdentity> folderIdentity(const std::string& path) override;
    // True when the file cannot be opened while refusing writers: someone is writing it.
    bool isLockedByAnotherProgram(const std::string& path) override;
    std::vector<std::string> drives() override;
    std::string currentFolder(const std::string& drive) override;
    std::string processCurrentFolder() override;
};

// The wide path the system functions take for a program path, or why there is none.
Result<std::wstring> windowsPath(const std::string& path);

// The program path of a full native path, the drive letter as the system gives it
// ("C:\Meet\x.evt", "\\?\C:\Meet\" gives "C:\Meet"); nothing when it has no drive letter (a
// network path) or cannot be written in the ANSI code page, even through its short 8.3 form.
std::optional<std::string> programPathFromWindows(std::wstring_view full);

} // namespace passerelle
