#include "platform/MappedFileSystem.h"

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
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace passerelle {

namespace fs = std::filesystem;

namespace {

std::FILE* openNative(const fs::path& path, bool write) {
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

int syncToDisk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file));
#else
    return fsync(fileno(file));
#endif
}

Status failure(const std::string& what, const std::string& path, const std::string& reason) {
    return Status::failure(what + " " + path + " : " + reason);
}

class NativeWriteHandle final : public WriteHandle {
public:
    NativeWriteHandle(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    ~NativeWriteHandle() override {
        if (file_)
            std::fclose(file_);
    }

    Status write(std::string_view bytes) override {
        if (!file_)
            return failure("impossible d'écrire le fichier", path_, "fichier fermé");
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            return failure("impossible d'écrire le fichier", path_, describeErrno(errno));
        return Status::success();
    }
    Status flush() override {
        if (!file_ || std::fflush(file_) != 0 || syncToDisk(file_) != 0)
            return failure("impossible d'écrire sur le disque le fichier", path_,
                           describeErrno(errno));
        return Status::success();
    }
    Status close() override {
        if (!file_)
            return Status::success();
        int rc = std::fclose(file_);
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
    if (auto n = map_.toNative(path))
        return *n;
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
    if (fs::is_directory(*n, ec))
        return failure("impossible d'ouvrir le fichier", path, "c'est un dossier");
    std::FILE* file = openNative(*n, false);
    if (!file)
        return failure("impossible d'ouvrir le fichier", path, describeErrno(errno));
    std::string bytes;
    bool tooLarge = false;
    char buffer[1 << 16];
    // A file larger than any the program reads (a wrong file chosen, a sparse one, a device
    // without end) must fail like any unreadable file, not exhaust the memory and end the
    // program.
    try {
        if (auto size = fs::file_size(*n, ec); !ec) {
            tooLarge = size > kLargestFileRead;
            if (!tooLarge)
                bytes.reserve(static_cast<std::size_t>(size));
        }
        while (!tooLarge) {
            auto got = std::fread(buffer, 1, sizeof buffer, file);
            bytes.append(buffer, got);
            tooLarge = bytes.size() > kLargestFileRead;
            if (got < sizeof buffer)
                break;
        }
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    } catch (const std::length_error&) {
        tooLarge = true;
    }
    bool bad = std::ferror(file) != 0;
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
    std::FILE* file = openNative(*n, true);
    if (!file) {
        std::error_code ec;
        auto parent = n->parent_path();
        std::string reason = !fs::is_directory(parent, ec) ? std::string("dossier introuvable")
                                                           : describeErrno(errno);
        return failure("impossible de créer le fichier", path, reason);
    }
    return std::unique_ptr<WriteHandle>(std::make_unique<NativeWriteHandle>(file, path));
}

Status MappedFileSystem::rename(const std::string& from, const std::string& to) {
    auto a = native(from);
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
    if (!fs::remove(*n, ec) && ec)
        return failure("impossible de supprimer le fichier", path, describeError(ec));
    return Status::success();
}

Status MappedFileSystem::createFolder(const std::string& path) {
    auto n = native(path);
    if (!n)
        return n.status();
    std::error_code ec;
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
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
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
    auto n = map_.toNative(path);
    std::error_code ec;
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
    auto size = fs::file_size(*n, ec);
    if (ec)
        return failure("impossible de lire le fichier", path, describeError(ec));
    info.size = size;
    // The MinGW library reads file times in whole seconds, too coarse to tell a file the
    // camera is still writing from one it finished a moment ago.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(n->c_str(), GetFileExInfoStandard, &data))
        return failure("impossible de lire le fichier", path, "introuvable");
    constexpr std::int64_t kEpochOffset = 116444736000000000; // 1601 to 1970, in 100 ns
    auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime);
    info.modifiedNs = (ticks - kEpochOffset) * 100;
#else
    // One call for both: the automatic mode asks this of every camera file at every tick.
    struct stat st;
    if (::stat(n->c_str(), &st) != 0)
        return failure("impossible de lire le fichier", path, describeErrno(errno));
    if (S_ISDIR(st.st_mode))
        return failure("impossible de lire le fichier", path, describeErrno(EISDIR));
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.modifiedNs = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
#endif
    return info;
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
    if (winpath::equalDrive(winpath::driveOf(cwd), drive))
        return cwd;
    return winpath::rootOf(drive);
}

} // namespace passerelle
