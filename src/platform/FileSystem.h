#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace passerelle {

struct FileInfo {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the Unix epoch

    friend bool operator==(const FileInfo&, const FileInfo&) = default;
};

// One regular file of a folder, as a listing with facts gives it.
struct ListedFile {
    std::string name; // without folder
    FileInfo info;

    friend bool operator==(const ListedFile&, const ListedFile&) = default;
};

// Which folder a path names now: a folder replaced under the same path (renamed away and made
// again) has another identity.
struct FolderIdentity {
    std::uint64_t volume = 0;
    std::uint64_t node = 0;

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// A file being written; owned by the caller, closed (and discarded when unfinished) on
// destruction.
class WriteHandle {
public:
    virtual ~WriteHandle() = default;
    virtual Status write(std::string_view bytes) = 0;
    virtual Status flush() = 0; // to the disk, not only to the system's cache
    virtual Status close() = 0;
};

// No file the program reads whole comes near this size; one that does is the wrong file, and
// holding it would exhaust the memory.
inline constexpr std::uint64_t kLargestFileRead = std::uint64_t{1} << 30;

// The one place that touches the operating system's files. Every path is a program path:
// absolute, with a drive ("c:\meet\start.evt"), as bytes in the system's 8-bit encoding.
// Implementations: the native one (a drive map on Linux, the real drives on Windows), and
// test doubles that fail chosen operations. Messages are ready to show, in French.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The whole file, bytes unchanged. Fails for a file larger than kLargestFileRead.
    virtual Result<std::string> readFile(const std::string& path) = 0;
    // Creates or truncates a file for writing.
    virtual Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) = 0;
    // Replaces `to` with `from` in one step: a reader sees the old file or the new one.
    virtual Status rename(const std::string& from, const std::string& to) = 0;
    virtual Status removeFile(const std::string& path) = 0;
    // Adds `bytes` at the end of a file, made when missing (its folder must exist): for a log
    // that only grows, whose each line would otherwise rewrite the whole file. A reader may see
    // the addition in part while it is written; use writeFileAtomically for what a peer reads.
    // The native systems append in place; the default reads the file and writes it whole.
    virtual Status appendToFile(const std::string& path, std::string_view bytes);
    // Creates one folder level; the parent must exist.
    virtual Status createFolder(const std::string& path) = 0;

    // Names (without folder) of the regular files, or of the sub-folders, of a folder,
    // in no particular order.
    virtual Result<std::vector<std::string>> listFiles(const std::string& folder) = 0;
    virtual Result<std::vector<std::string>> listFolders(const std::string& folder) = 0;
    // The regular files of a folder, as listFiles names them, each with the size and time that
    // fileInfo would give, in no particular order: what a look at a folder needs in one
    // enumeration (Windows gives both with each name: no call per file; elsewhere one look-up
    // per file, relative to the open folder). A file that goes away meanwhile is left out.
    virtual Result<std::vector<ListedFile>> listFilesWithInfo(const std::string& folder) = 0;
    virtual bool folderExists(const std::string& path) = 0;
    virtual Result<FileInfo> fileInfo(const std::string& path) = 0;
    // What tells this folder from another made later at the same path. Systems that cannot
    // tell fail, and the folder is then known by its path alone.
    virtual Result<FolderIdentity> folderIdentity(const std::string& path) {
        return Status::failure("identité du dossier " + path + " inconnue");
    }
    // True while another program holds the file open in a way that forbids sharing it (the
    // camera still writing it, on Windows). Systems without such locks always say false.
    virtual bool isLockedByAnotherProgram(const std::string& path) {
        (void)path;
        return false;
    }

    // Makes the entries of a folder (a file renamed into it) last through a power cut, where the
    // system needs that asked for; nothing to do elsewhere. Best effort: the entries are in
    // place whatever it says.
    virtual Status flushFolder(const std::string& folder) {
        (void)folder;
        return Status::success();
    }

    // Drives available now, as "c:", in letter order.
    virtual std::vector<std::string> drives() = 0;
    // The folder a drive list moves to on that drive: the process's current folder when it
    // lies on that drive, the drive's root otherwise.
    virtual std::string currentFolder(const std::string& drive) = 0;
    // The process's current folder, as a program path.
    virtual std::string processCurrentFolder() = 0;
};

// How much a finished file must survive.
enum class Durability {
    Renamed, // whole or absent for any reader; may be lost in a power cut (working copies)
    Flushed, // also on the disk before it replaces the old one (files a peer reads)
};

// The waits, in milliseconds, between the tries of a write's create or replace that another
// program holds for a moment (Status::heldByAnotherProgram): growing, 2 s in all, none longer
// than a window may go unpainted. Taken through pauseFor (platform/Pause.h).
inline constexpr int kHeldFileWaitsMs[] = {10, 20, 40, 80, 150, 200, 250, 250, 250, 250, 250, 250};

// Writes `bytes` to a temporary sibling of `path`, then renames it over `path`. A create or a
// replace that another program holds is tried again after each of kHeldFileWaitsMs; any other
// failure, or the same past the waits, is returned at once, told under `path`'s name. On
// failure the previous file stays as it was and the temporary file is removed. With
// Durability::Flushed the folder is flushed too once the file is in place.
Status writeFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           Durability durability);

// The name of a new temporary sibling for one write of `path`: a name no other write takes,
// in this process or another (on this machine or another one writing to the same folder). It
// matches none of the patterns the program or its peers look for ("*.evt", "*.cl", "*.lif",
// "Startlist.csv").
std::string temporarySiblingOf(const std::string& path);

} // namespace passerelle
