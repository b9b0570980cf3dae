#pragma once

#include "platform/FileSystem.h"

#include <atomic>
#include <cstdint>
#include <functional>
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
// - a create, replace or removal refused by a sharing or lock violation, or by access denied
//   over a plain file (someone deleting it or holding it mapped), is held (Status::held);
//   over a folder or a read-only file it is not;
// - files are read, and looked at by isLockedByAnotherProgram, sharing reading, writing and
//   deleting: the camera may reopen, delete or replace its file while we read it;
// - the current folder of a drive is the one Windows keeps for it (a command prompt sets it),
//   or the drive's root when that folder no longer exists.
class WindowsFileSystem final : public FileSystem {
public:
    Result<std::string> readFile(const std::string& path) override;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status removeFile(const std::string& path) override;
    Status appendToFile(const std::string& path, std::string_view bytes) override;
    Status createFolder(const std::string& path) override;
    Result<std::vector<std::string>> listFiles(const std::string& folder) override;
    Result<std::vector<std::string>> listFolders(const std::string& folder) override;
    // One enumeration, no call per file: the system gives size and time with each name.
    Result<std::vector<ListedFile>> listFilesWithInfo(const std::string& folder) override;
    bool folderExists(const std::string& path) override;
    Result<FileInfo> fileInfo(const std::string& path) override;
    Result<FolderIdentity> folderIdentity(const std::string& path) override;
    // True when someone holds the file without letting others read it (a writer that shares
    // nothing). A writer that lets others read is not seen.
    bool isLockedByAnotherProgram(const std::string& path) override;
    std::vector<std::string> drives() override;
    std::string currentFolder(const std::string& drive) override;
    std::string processCurrentFolder() override;

    // How many times a path was handed to the system: one for each call that names a file or
    // folder, a listing counting one for its folder and none for the files in it.
    std::uint64_t pathsGiven() const { return pathsGiven_.load(std::memory_order_relaxed); }
    // Runs while readFile or isLockedByAnotherProgram holds the file open, with its path: for
    // tests that act as the camera meanwhile.
    std::function<void(const std::string&)> whileLooking;

private:
    Result<std::wstring> resolve(const std::string& path);
    Result<std::vector<std::string>> list(const std::string& folder, bool folders);

    std::atomic<std::uint64_t> pathsGiven_{0}; // the calls may come from several threads
};

// How an operation refused on `path` with the system's `error` is told. A refusal another
// program causes for a moment is held (Status::held): a sharing or lock violation, and access
// denied over a plain file, which is how Windows refuses a file that someone is deleting or
// holds mapped. Access denied over a folder or a read-only file is not, and says which. The file's
// `attributes` are looked up for access denied only; INVALID_FILE_ATTRIBUTES with the
// `lookupError` when that failed.
Status refusalOf(const std::string& what, const std::string& path, unsigned long error,
                 unsigned long attributes, unsigned long lookupError);

// The wide path the system functions take for a program path, or why there is none.
Result<std::wstring> windowsPath(const std::string& path);

// The program path of a full native path, the drive letter as the system gives it
// ("C:\Meet\x.evt", "\\?\C:\Meet\" gives "C:\Meet"); nothing when it has no drive letter (a
// network path) or cannot be written in the ANSI code page, even through its short 8.3 form.
std::optional<std::string> programPathFromWindows(std::wstring_view full);

} // namespace passerelle
