/*
 * Implements the program's file system over a DriveMap. Every call turns its program path into a
 * native one through native(), then runs the standard library, C stdio or the system call that
 * does the work. Failures are worded as "what path : reason" through failure(). Reads go through
 * openNative, which on Windows shares the file so its writer is not blocked, and writes go through
 * NativeWriteHandle, which owns its FILE until close(). On POSIX, a listing with facts makes one
 * stat per entry, relative to the open folder.
 */
#include "platform/MappedFileSystem.h"

#include "platform/FileTime.h"
#include "platform/FolderIdentity.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace passerelle {

namespace fs = std::filesystem;

namespace {

// A file opened for reading or writing; null with `reason` set when it cannot be.
std::FILE* openNative(const fs::path& path, bool write, std::string& reason) {
#ifdef _WIN32
    // Windows writes use the C runtime's ordinary open; only reads need the wider sharing.
    if (write) {
        std::FILE* file = _wfopen(path.c_str(), L"wb");
        if (!file)
            reason = describeErrno(errno);
        return file;
    }
    // Read sharing everything, so that the one writing the file may go on, delete or replace
    // it while it is read.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = describeWindowsError(GetLastError());
        return nullptr;
    }
    // Once fd is valid it owns the handle, so on failure only fd is closed, which closes the
    // handle too. CloseHandle is called directly only when no fd was made.
    int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "rb");
    if (!file) {
        reason = describeErrno(errno);
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(handle);
    }
    return file;
#else
    // On POSIX, "wb" creates or truncates the file and "rb" opens it for reading.
    std::FILE* file = std::fopen(path.c_str(), write ? "wb" : "rb");
    if (!file)
        reason = describeErrno(errno);
    return file;
#endif
}

// Returns zero on success, as both underlying calls do.
int syncToDisk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file));
#else
    return fsync(fileno(file));
#endif
}

// Every message reads "what path : reason".
Status failure(const std::string& what, const std::string& path, const std::string& reason) {
    return Status::failure(what + " " + path + " : " + reason);
}

class NativeWriteHandle final : public WriteHandle {
public:
    // Owns file from here on: the destructor closes it unless close() already did.
    NativeWriteHandle(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    ~NativeWriteHandle() override {
        if (file_)
            std::fclose(file_);
    }

    Status write(std::string_view bytes) override {
        if (!file_)
            return failure("impossible d'écrire le fichier", path_, "fichier fermé");
        // A short fwrite is a failure, with errno saying why. Empty input writes nothing and
        // succeeds.
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            return failure("impossible d'écrire le fichier", path_, describeErrno(errno));
        return Status::success();
    }
    Status flush() override {
        // fflush moves stdio's buffer to the system, then the sync asks the system to put it on
        // the disk. A closed handle fails here as well.
        if (!file_ || std::fflush(file_) != 0 || syncToDisk(file_) != 0)
            return failure("impossible d'écrire sur le disque le fichier", path_,
                           describeErrno(errno));
        return Status::success();
    }
    Status close() override {
        if (!file_)
            return Status::success();
        int rc = std::fclose(file_);
        // Set to null even when fclose fails, since the FILE may not be used after fclose. A
        // second close() then succeeds, and write() reports the file closed.
        file_ = nullptr;
        if (rc != 0)
            return failure("impossible de fermer le fichier", path_, describeErrno(errno));
        return Status::success();
    }

private:
    std::FILE* file_;
    std::string path_;
};

} // namespace

MappedFileSystem::MappedFileSystem(DriveMap map) : map_(std::move(map)) {}

Result<fs::path> MappedFileSystem::native(const std::string& path) {
    // The map decides first; the checks below only choose the message.
    if (auto n = map_.toNativeOnDisk(path))
        return *n;
    // Only the part of the path before the NUL is shown, followed by an ellipsis. An empty path
    // shows as (vide).
    if (auto nul = path.find('\0'); nul != std::string::npos)
        return failure("chemin inaccessible", path.substr(0, nul) + "…",
                       "caractère nul dans le chemin");
    return failure("chemin inaccessible", path.empty() ? std::string("(vide)") : path,
                   "lecteur introuvable");
}

Result<std::string> MappedFileSystem::readFile(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    std::error_code ec;
    // A folder is rejected with its own message before opening; on POSIX, fopen may open a folder
    // for reading.
    if (fs::is_directory(*n, ec))
        return failure("impossible d'ouvrir le fichier", path, "c'est un dossier");
    std::string reason;
    std::FILE* file = openNative(*n, false, reason);
    if (!file)
        return failure("impossible d'ouvrir le fichier", path, reason);
    std::string bytes;
    bool tooLarge = false;
    char buffer[1 << 16];
    // A file larger than any the program reads (a wrong file chosen, a sparse one, a device
    // without end) must fail like any unreadable file, not exhaust the memory and end the
    // program.
    try {
        // A size known up front serves two purposes: it refuses a file over kLargestFileRead
        // before any byte is read, and it reserves the string once. When the size cannot be read,
        // the loop alone decides.
        if (auto size = fs::file_size(*n, ec); !ec) {
            tooLarge = size > kLargestFileRead;
            if (!tooLarge)
                bytes.reserve(static_cast<std::size_t>(size));
        }
        while (!tooLarge) {
            // Reads 64 KiB at a time. A short read ends the loop, either at the end of the file or
            // on an error, which ferror tells apart below.
            auto got = std::fread(buffer, 1, sizeof buffer, file);
            bytes.append(buffer, got);
            // Checked again as bytes arrive, for a file that grows or reports no true size.
            tooLarge = bytes.size() > kLargestFileRead;
            if (got < sizeof buffer)
                break;
        }
    } catch (const std::bad_alloc&) {
        // Either allocation failure ends the read as too large rather than ending the program.
        tooLarge = true;
    } catch (const std::length_error&) {
        tooLarge = true;
    }
    bool bad = std::ferror(file) != 0;
    // errno is saved before fclose can change it. When both apply, tooLarge takes precedence over
    // a read error in the message.
    int savedErrno = errno;
    std::fclose(file);
    if (tooLarge)
        return failure("impossible de lire le fichier", path, "trop volumineux (plus de 1 Go)");
    if (bad)
        return failure("impossible de lire le fichier", path, describeErrno(savedErrno));
    return bytes;
}

Result<std::unique_ptr<WriteHandle>> MappedFileSystem::createFile(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    std::string reason;
    std::FILE* file = openNative(*n, true, reason);
    if (!file) {
        std::error_code ec;
        // When the folder itself is missing, that reason replaces the system's.
        if (!fs::is_directory(n->parent_path(), ec))
            reason = "dossier introuvable";
        return failure("impossible de créer le fichier", path, reason);
    }
    return std::unique_ptr<WriteHandle>(std::make_unique<NativeWriteHandle>(file, path));
}

Status MappedFileSystem::rename(const std::string& from, const std::string& to) {
    auto a = native(from);
    // Both paths are resolved before either is checked, so an unmapped source is reported ahead of
    // an unmapped target.
    auto b = native(to);
    if (!a)
        return a.status();
    if (!b)
        return b.status();
#ifdef _WIN32
    // The standard library's rename may fall back to copying, which is not one step.
    if (!MoveFileExW(a->c_str(), b->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failure("impossible de remplacer le fichier", to,
                       describeWindowsError(GetLastError()));
#else
    std::error_code ec;
    // On POSIX, rename replaces an existing target in one step within one file system.
    fs::rename(*a, *b, ec);
    if (ec)
        return failure("impossible de remplacer le fichier", to, describeError(ec));
#endif
    return Status::success();
}

Status MappedFileSystem::removeFile(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    std::error_code ec;
    // remove returns false without an error when nothing was there, so removing a missing file
    // succeeds.
    if (!fs::remove(*n, ec) && ec)
        return failure("impossible de supprimer le fichier", path, describeError(ec));
    return Status::success();
}

Status MappedFileSystem::appendToFile(const std::string& path, std::string_view bytes) {
    auto n = native(path);
    if (!n)
        return n.status();
    std::error_code ec;
    // The parent folder is checked first so that a missing folder gets its own message; the file
    // itself is created by the open below.
    if (!fs::is_directory(n->parent_path(), ec))
        return failure("impossible d'écrire le fichier", path, "dossier introuvable");
#ifdef _WIN32
    // "ab" creates the file when it is missing and puts every write at its end.
    std::FILE* file = _wfopen(n->c_str(), L"ab");
    if (!file)
        return failure("impossible d'écrire le fichier", path, describeErrno(errno));
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int savedErrno = errno;
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return failure("impossible d'écrire le fichier", path,
                       describeErrno(written ? errno : savedErrno));
#else
    // O_APPEND: each write lands at the end whoever else appends meanwhile.
    int fd = ::open(n->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure("impossible d'écrire le fichier", path, describeErrno(errno));
    // write may take fewer bytes than given, so the loop carries on from where it stopped and
    // retries on EINTR.
    while (!bytes.empty()) {
        auto got = ::write(fd, bytes.data(), bytes.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A write of zero bytes made no progress; it is reported as a full disk so the loop
            // cannot spin.
            int savedErrno = got < 0 ? errno : ENOSPC;
            ::close(fd);
            return failure("impossible d'écrire le fichier", path, describeErrno(savedErrno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(got));
    }
    // A failing close is reported too, since some file systems report a write error only at that
    // point.
    if (::close(fd) != 0)
        return failure("impossible d'écrire le fichier", path, describeErrno(errno));
#endif
    return Status::success();
}

Status MappedFileSystem::createFolder(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    std::error_code ec;
    // false without an error means the name already exists. A folder there counts as success; a
    // file with that name is an error.
    if (!fs::create_directory(*n, ec)) {
        if (ec)
            return failure("impossible de créer le dossier", path, describeError(ec));
        if (!fs::is_directory(*n, ec))
            return failure("impossible de créer le dossier", path, "un fichier porte ce nom");
    }
    return Status::success();
}

Result<std::vector<std::string>> MappedFileSystem::list(const std::string& folder, bool folders) {
    auto n = native(folder);
    if (!n)
        return n.status();
    std::error_code ec;
    fs::directory_iterator it(*n, ec);
    if (ec)
        return failure("impossible de lire le dossier", folder, describeError(ec));
    std::vector<std::string> names;
    // On a read error, increment(ec) sets ec and ends the loop, and the error is reported after
    // it.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // The entry's type follows symbolic links. An entry whose type cannot be read is neither
        // folder nor file, so it is left out of both lists.
        bool isFolder = it->is_directory(typeError);
        bool isFile = !isFolder && it->is_regular_file(typeError);
        if (folders ? isFolder : isFile)
            names.push_back(bytesFromNative(it->path().filename()));
    }
    if (ec)
        return failure("impossible de lire le dossier", folder, describeError(ec));
    return names;
}

Result<std::vector<std::string>> MappedFileSystem::listFiles(const std::string& folder) {
    return list(folder, false);
}

Result<std::vector<std::string>> MappedFileSystem::listFolders(const std::string& folder) {
    return list(folder, true);
}

bool MappedFileSystem::folderExists(const std::string& path) {
    auto n = map_.toNativeOnDisk(path);
    std::error_code ec;
    // No message is needed: a path that no drive holds is simply not a folder.
    return n && fs::is_directory(*n, ec);
}

Result<FolderIdentity> MappedFileSystem::folderIdentity(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    return nativeFolderIdentity(*n, path);
}

Result<FileInfo> MappedFileSystem::fileInfo(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    FileInfo info;
#ifdef _WIN32
    std::error_code ec;
    // On Windows, size and time come from two separate calls, so the file may change between them.
    auto size = fs::file_size(*n, ec);
    if (ec)
        return failure("impossible de lire le fichier", path, describeError(ec));
    info.size = size;
    // The MinGW library reads file times in whole seconds, too coarse to tell a file the
    // camera is still writing from one it finished a moment ago.
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Any failure here is reported as introuvable, whatever reason the system gives.
    if (!GetFileAttributesExW(n->c_str(), GetFileExInfoStandard, &data))
        return failure("impossible de lire le fichier", path, "introuvable");
    // The two 32-bit halves of the 100 ns count are joined, then converted with clamping to the
    // range FileInfo can hold.
    info.modifiedNs = unixNsFromWindowsTicks(
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime);
#else
    // One call for both size and time.
    struct stat st;
    if (::stat(n->c_str(), &st) != 0)
        return failure("impossible de lire le fichier", path, describeErrno(errno));
    // A folder is refused with the system's own is-a-directory message.
    if (S_ISDIR(st.st_mode))
        return failure("impossible de lire le fichier", path, describeErrno(EISDIR));
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.modifiedNs = unixNsFromSeconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
#endif
    return info;
}

Result<std::vector<ListedFile>> MappedFileSystem::listFilesWithInfo(const std::string& folder) {
#ifdef _WIN32
    // Drives mapped on Windows serve tests only: the names, then each one's facts.
    auto names = listFiles(folder);
    if (!names)
        return names.status();
    std::vector<ListedFile> files;
    files.reserve(names->size());
    // A file whose facts cannot be read, such as one removed meanwhile, is left out rather than
    // failing the listing.
    for (auto& name : *names)
        if (auto info = fileInfo(winpath::join(folder, name)))
            files.push_back({std::move(name), *info});
    return files;
#else
    auto n = native(folder);
    if (!n)
        return n.status();
    DIR* dir = ::opendir(n->c_str());
    if (!dir)
        return failure("impossible de lire le dossier", folder, describeErrno(errno));
    // Each entry is looked up by its name in the open folder: no path is built per file, and
    // the system does not walk the folder's path again for each.
    const int fd = ::dirfd(dir);
    std::vector<ListedFile> files;
    int error = 0;
    for (;;) {
        // errno is cleared before each readdir: a null return with errno still 0 is the end of the
        // folder, and anything else is a read error.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        // Entries the folder already marks as folders skip the stat; entries of unknown type and
        // links go through fstatat.
        if (entry->d_type == DT_DIR)
            continue;
        struct stat st;
        // Flags of 0 follow symbolic links. An entry that vanished or is not a regular file is
        // skipped.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.push_back({bytesFromNativeName(entry->d_name),
                         {static_cast<std::uint64_t>(st.st_size),
                          unixNsFromSeconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec)}});
    }
    ::closedir(dir);
    // On a read error, the entries read so far are discarded and only the error is returned.
    if (error != 0)
        return failure("impossible de lire le dossier", folder, describeErrno(error));
    return files;
#endif
}

Status MappedFileSystem::flushFolder(const std::string& folder) {
#ifdef _WIN32
    (void)folder;
    return Status::success();
#else
    auto n = native(folder);
    if (!n)
        return n.status();
    // Syncing the folder itself makes changes to its entries, such as a rename into it, reach the
    // disk.
    const int fd = ::open(n->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure("impossible d'écrire sur le disque le dossier", folder,
                       describeErrno(errno));
    const int rc = ::fsync(fd);
    const int savedErrno = errno;
    ::close(fd);
    if (rc != 0)
        return failure("impossible d'écrire sur le disque le dossier", folder,
                       describeErrno(savedErrno));
    return Status::success();
#endif
}

std::vector<std::string> MappedFileSystem::drives() {
    return map_.drives();
}

std::string MappedFileSystem::processCurrentFolder() {
    std::error_code ec;
    auto cwd = fs::current_path(ec);
    if (!ec)
        if (auto p = map_.fromNative(cwd))
            return *p;
    auto all = map_.drives();
    return all.empty() ? std::string("c:\\") : winpath::rootOf(all.front());
}

std::string MappedFileSystem::currentFolder(const std::string& drive) {
    auto cwd = processCurrentFolder();
    // Any drive other than the one holding the process folder starts at its root.
    if (winpath::equalDrive(winpath::driveOf(cwd), drive))
        return cwd;
    return winpath::rootOf(drive);
}

} // namespace passerelle
