#include "platform/WindowsFileSystem.h"

#include "platform/FileTime.h"
#include "platform/FolderIdentity.h"
#include "platform/NativePath.h"
#include "platform/SafeFileName.h"
#include "platform/SystemError.h"
#include "platform/WinPath.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace passerelle {

namespace {

Status failure(const std::string& what, const std::string& path, const std::string& reason) {
    return Status::failure(what + " " + path + " : " + reason);
}

Status lastError(const std::string& what, const std::string& path) {
    return failure(what, path, describeWindowsError(GetLastError()));
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool driveExists(char letter) {
    letter = lower(letter);
    return letter >= 'a' && letter <= 'z' && ((GetLogicalDrives() >> (letter - 'a')) & 1u) != 0;
}

// Why a component of a path cannot be given to the system, or nothing.
const char* badComponent(std::string_view part) {
    for (char c : part) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view(":*?\"<>|").find(c) != std::string_view::npos)
            return "nom invalide";
    }
    if (isDeviceName(part))
        return "nom réservé par Windows";
    return nullptr;
}

// Calls `get(buffer, size)` (a system function that returns the length it needs when the
// buffer is too small) until the text fits.
template <class Get> std::wstring wideText(Get get) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = get(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(static_cast<std::size_t>(n) + 1);
    }
}

std::wstring fullPathOf(const std::wstring& path) {
    return wideText(
        [&](wchar_t* b, DWORD size) { return GetFullPathNameW(path.c_str(), size, b, nullptr); });
}

bool isFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Status refusal(const std::string& what, const std::string& path, const std::wstring& wide,
               DWORD error) {
    DWORD attributes = INVALID_FILE_ATTRIBUTES, lookupError = ERROR_SUCCESS;
    if (error == ERROR_ACCESS_DENIED) {
        attributes = GetFileAttributesW(wide.c_str());
        lookupError = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
    }
    return refusalOf(what, path, error, attributes, lookupError);
}

// Opens a file to look at it or read it, sharing everything: the program that writes it may
// go on writing, reopen it, delete it or replace it meanwhile. Only one that denies others
// even reading refuses this.
HANDLE openToLook(const std::wstring& path, DWORD flags) {
    return CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

class WindowsWriteHandle final : public WriteHandle {
public:
    WindowsWriteHandle(HANDLE file, std::string path) : file_(file), path_(std::move(path)) {}
    ~WindowsWriteHandle() override {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }

    Status write(std::string_view bytes) override {
        if (file_ == INVALID_HANDLE_VALUE)
            return failure("impossible d'écrire le fichier", path_, "fichier fermé");
        while (!bytes.empty()) {
            // WriteFile counts in 32 bits.
            auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr))
                return lastError("impossible d'écrire le fichier", path_);
            if (written == 0)
                return failure("impossible d'écrire le fichier", path_, "disque plein");
            bytes.remove_prefix(written);
        }
        return Status::success();
    }
    Status flush() override {
        if (file_ == INVALID_HANDLE_VALUE)
            return failure("impossible d'écrire sur le disque le fichier", path_, "fichier fermé");
        if (!FlushFileBuffers(file_))
            return lastError("impossible d'écrire sur le disque le fichier", path_);
        return Status::success();
    }
    Status close() override {
        if (file_ == INVALID_HANDLE_VALUE)
            return Status::success();
        HANDLE file = file_;
        file_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(file))
            return lastError("impossible de fermer le fichier", path_);
        return Status::success();
    }

private:
    HANDLE file_;
    std::string path_;
};

// Hidden and system entries are the system's own (pagefile.sys, $Recycle.Bin, desktop.ini)
// or someone's wish not to see them.
constexpr DWORD kNotListed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Calls `take(entry)` for each entry of a folder that a listing shows: not "." or "..", not
// hidden, not the system's own. One enumeration, in large batches: a network share answers it
// in a few round trips, however many files the folder holds.
template <class Take>
Status eachEntry(const std::string& folder, const std::wstring& wide, Take&& take) {
    std::wstring pattern = wide;
    if (pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';

    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty drive root has no "." entry to find.
        if (GetLastError() == ERROR_FILE_NOT_FOUND && isFolder(wide))
            return Status::success();
        return lastError("impossible de lire le dossier", folder);
    }
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L".." && !(entry.dwFileAttributes & kNotListed))
            take(entry);
        if (!FindNextFileW(find, &entry)) {
            error = GetLastError();
            break;
        }
    }
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        return failure("impossible de lire le dossier", folder, describeWindowsError(error));
    return Status::success();
}

bool isDirectoryEntry(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::int64_t unixNs(const FILETIME& time) {
    return unixNsFromWindowsTicks((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime);
}

} // namespace

Status refusalOf(const std::string& what, const std::string& path, unsigned long error,
                 unsigned long attributes, unsigned long lookupError) {
    const std::string words = what + " " + path + " : ";
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
        error == ERROR_USER_MAPPED_FILE)
        return Status::held(words + describeWindowsError(error));
    if (error != ERROR_ACCESS_DENIED)
        return Status::failure(words + describeWindowsError(error));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A file being deleted while others still hold it cannot even be looked at.
        if (lookupError == ERROR_ACCESS_DENIED)
            return Status::held(words + "fichier utilisé par un autre programme");
        return Status::failure(words + describeWindowsError(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Status::failure(words + "c'est un dossier");
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return Status::failure(words + "fichier en lecture seule");
    return Status::held(words + "fichier utilisé par un autre programme");
}

Result<std::wstring> windowsPath(const std::string& path) {
    auto normal = winpath::normalize(path);
    if (normal.empty() || !driveExists(normal[0]))
        return failure("chemin inaccessible", path.empty() ? std::string("(vide)") : path,
                       "lecteur introuvable");
    std::string_view rest = std::string_view(normal).substr(3);
    while (!rest.empty()) {
        auto end = rest.find('\\');
        if (const char* reason = badComponent(rest.substr(0, end)))
            return failure("chemin inaccessible", path, reason);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    auto wide = wideFromBytes(normal);
    // Past MAX_PATH only the "\\?\" form reaches the file; it is taken as is, which the
    // normal form above allows.
    if (wide.size() >= MAX_PATH - 12)
        wide.insert(0, L"\\\\?\\");
    return wide;
}

std::optional<std::string> programPathFromWindows(std::wstring_view full) {
    std::wstring path(full);
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
        path.erase(0, 4);
    auto isLetter = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    };
    if (path.size() < 2 || !isLetter(path[0]) || path[1] != L':')
        return std::nullopt;
    bool exact = false;
    auto bytes = bytesFromWide(path, &exact);
    if (!exact) {
        // Folders made on a system of another language can still be named through their
        // short names, which are plain ASCII.
        auto shortPath = wideText(
            [&](wchar_t* b, DWORD size) { return GetShortPathNameW(path.c_str(), b, size); });
        bytes = bytesFromWide(shortPath, &exact);
        if (shortPath.empty() || !exact)
            return std::nullopt;
    }
    auto normal = winpath::normalize(bytes);
    if (normal.empty())
        return std::nullopt;
    return normal;
}

Result<std::string> WindowsFileSystem::readFile(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    if (isFolder(*wide))
        return failure("impossible d'ouvrir le fichier", path, "c'est un dossier");
    HANDLE file = openToLook(*wide, FILE_FLAG_SEQUENTIAL_SCAN);
    if (file == INVALID_HANDLE_VALUE)
        return lastError("impossible d'ouvrir le fichier", path);
    if (whileLooking)
        whileLooking(path);
    std::string bytes;
    // The size only sizes the first allocation (the file may still grow or shrink), and a huge
    // one is left to grow as it is read.
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 26))
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    // A file larger than any the program reads (a wrong file chosen, a sparse one) must fail
    // like any unreadable file, not exhaust the memory and end the program.
    bool tooLarge = size.QuadPart > static_cast<LONGLONG>(kLargestFileRead);
    char buffer[1 << 16];
    try {
        while (!tooLarge) {
            DWORD got = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                auto status = lastError("impossible de lire le fichier", path);
                CloseHandle(file);
                return status;
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
            tooLarge = bytes.size() > kLargestFileRead;
        }
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    CloseHandle(file);
    if (tooLarge)
        return failure("impossible de lire le fichier", path, "trop volumineux (plus de 1 Go)");
    return bytes;
}

Result<std::unique_ptr<WriteHandle>> WindowsFileSystem::createFile(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    HANDLE file = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_PATH_NOT_FOUND)
            return failure("impossible de créer le fichier", path, "dossier introuvable");
        return refusal("impossible de créer le fichier", path, *wide, error);
    }
    return std::unique_ptr<WriteHandle>(std::make_unique<WindowsWriteHandle>(file, path));
}

Status WindowsFileSystem::rename(const std::string& from, const std::string& to) {
    auto a = resolve(from);
    if (!a)
        return a.status();
    auto b = resolve(to);
    if (!b)
        return b.status();
    // No MOVEFILE_COPY_ALLOWED: a copy across drives would not replace the file in one step.
    if (!MoveFileExW(a->c_str(), b->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return refusal("impossible de remplacer le fichier", to, *b, GetLastError());
    return Status::success();
}

Status WindowsFileSystem::removeFile(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    if (!DeleteFileW(wide->c_str()))
        return refusal("impossible de supprimer le fichier", path, *wide, GetLastError());
    return Status::success();
}

Status WindowsFileSystem::appendToFile(const std::string& path, std::string_view bytes) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    // FILE_APPEND_DATA alone: every write lands at the end. Shared for reading and writing, so
    // that an editor that has the file open neither blocks nor is blocked.
    HANDLE file = CreateFileW(wide->c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_PATH_NOT_FOUND)
            return failure("impossible d'écrire le fichier", path, "dossier introuvable");
        return refusal("impossible d'écrire le fichier", path, *wide, error);
    }
    WindowsWriteHandle handle(file, path);
    if (auto written = handle.write(bytes); !written)
        return written;
    return handle.close();
}

Status WindowsFileSystem::createFolder(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    if (isFolder(*wide))
        return Status::success();
    if (!CreateDirectoryW(wide->c_str(), nullptr)) {
        DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS && isFolder(*wide))
            return Status::success();
        if (error == ERROR_ALREADY_EXISTS)
            return failure("impossible de créer le dossier", path, "un fichier porte ce nom");
        return failure("impossible de créer le dossier", path, describeWindowsError(error));
    }
    return Status::success();
}

Result<std::vector<std::string>> WindowsFileSystem::list(const std::string& folder, bool folders) {
    auto wide = resolve(folder);
    if (!wide)
        return wide.status();
    std::vector<std::string> names;
    auto listed = eachEntry(folder, *wide, [&](const WIN32_FIND_DATAW& entry) {
        if (isDirectoryEntry(entry) == folders)
            names.push_back(bytesFromWide(entry.cFileName));
    });
    if (!listed)
        return listed;
    return names;
}

Result<std::vector<std::string>> WindowsFileSystem::listFiles(const std::string& folder) {
    return list(folder, false);
}

Result<std::vector<std::string>> WindowsFileSystem::listFolders(const std::string& folder) {
    return list(folder, true);
}

Result<std::vector<ListedFile>> WindowsFileSystem::listFilesWithInfo(const std::string& folder) {
    auto wide = resolve(folder);
    if (!wide)
        return wide.status();
    std::vector<ListedFile> files;
    // The enumeration gives each file's size and last write time with its name.
    auto listed = eachEntry(folder, *wide, [&](const WIN32_FIND_DATAW& entry) {
        if (isDirectoryEntry(entry))
            return;
        FileInfo info;
        info.size = (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        info.modifiedNs = unixNs(entry.ftLastWriteTime);
        files.push_back({bytesFromWide(entry.cFileName), info});
    });
    if (!listed)
        return listed;
    return files;
}

bool WindowsFileSystem::folderExists(const std::string& path) {
    auto wide = resolve(path);
    return wide && isFolder(*wide);
}

Result<FolderIdentity> WindowsFileSystem::folderIdentity(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    return nativeFolderIdentity(std::filesystem::path(*wide), path);
}

Result<FileInfo> WindowsFileSystem::fileInfo(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return wide.status();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data))
        return lastError("impossible de lire le fichier", path);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return failure("impossible de lire le fichier", path, "c'est un dossier");
    FileInfo info;
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.modifiedNs = unixNs(data.ftLastWriteTime);
    return info;
}

bool WindowsFileSystem::isLockedByAnotherProgram(const std::string& path) {
    auto wide = resolve(path);
    if (!wide)
        return false;
    // An open that refuses to share writing fails while any other program holds the file open
    // for writing, one that lets others read included. It is asked only of a file waited for,
    // never while it is read, and closed at once: the writer's own reopen could be refused only
    // in that instant.
    HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }
    if (whileLooking)
        whileLooking(path);
    CloseHandle(file);
    return false;
}

Result<std::wstring> WindowsFileSystem::resolve(const std::string& path) {
    pathsGiven_.fetch_add(1, std::memory_order_relaxed);
    return windowsPath(path);
}

std::vector<std::string> WindowsFileSystem::drives() {
    std::vector<std::string> out;
    DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if ((mask >> i) & 1u)
            out.push_back(std::string{static_cast<char>('a' + i), ':'});
    return out;
}

std::string WindowsFileSystem::currentFolder(const std::string& drive) {
    if (!winpath::isDrive(std::string_view(drive).substr(0, 2)))
        return processCurrentFolder();
    std::string root = winpath::rootOf(drive);
    // "X:" alone is the drive's current folder, which the system keeps for each drive.
    auto full = fullPathOf(std::wstring{static_cast<wchar_t>(drive[0]), L':'});
    auto folder = programPathFromWindows(full);
    if (!folder || !winpath::equalDrive(winpath::driveOf(*folder), winpath::driveOf(root)) ||
        !folderExists(*folder))
        return root;
    return *folder;
}

std::string WindowsFileSystem::processCurrentFolder() {
    auto current = wideText([](wchar_t* b, DWORD size) { return GetCurrentDirectoryW(size, b); });
    if (auto folder = programPathFromWindows(current))
        return *folder;
    // A network folder has no drive: start from a drive the user can pick from.
    auto all = drives();
    bool hasC = std::find(all.begin(), all.end(), "c:") != all.end();
    return winpath::rootOf(hasC || all.empty() ? std::string("c:") : all.front());
}

} // namespace passerelle
