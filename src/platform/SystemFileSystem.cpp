/*
 * Picks, at compile time, the machine's file system and the conversion from native paths to
 * program paths. Elsewhere than Windows, every conversion goes through DriveMap::systemDefault(),
 * whose fromNative gives nothing for a path no drive covers. On Windows, the Windows API resolves
 * full paths and module names, and programPathFromWindows converts them. Both applicationFolder
 * variants fall back step by step and end on the fixed "c:\\passerelle", so they never return
 * empty.
 */
#include "platform/SystemFileSystem.h"

#include "platform/MappedFileSystem.h"
#include "platform/NativePath.h"

#include <cstdlib>

#ifdef _WIN32
#include "platform/WinPath.h"
#include "platform/WindowsFileSystem.h"

#include <windows.h>
#endif

namespace passerelle {

#ifndef _WIN32

std::unique_ptr<FileSystem> makeSystemFileSystem() {
    return std::make_unique<MappedFileSystem>(DriveMap::systemDefault());
}

// Returns empty when absolute() fails, or when no drive of the default map covers the absolute
// path.
std::string programPathFromNative(const std::string& native) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(std::filesystem::path(native), ec);
    if (ec)
        return {};
    return DriveMap::systemDefault().fromNative(absolute).value_or(std::string{});
}

std::string applicationFolder() {
    std::filesystem::path base;
    // XDG_DATA_HOME is taken only when it is an absolute path; an empty or relative value falls
    // through to HOME, then to the temporary folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    // When the chosen folder lies outside every drive of the map, the fixed program path is
    // returned instead.
    return DriveMap::systemDefault().fromNative(base / "passerelle").value_or("c:\\passerelle");
}

#else

std::unique_ptr<FileSystem> makeSystemFileSystem() {
    return std::make_unique<WindowsFileSystem>();
}

std::string programPathFromNative(const std::string& native) {
    if (native.empty())
        return {};
    // Relative paths and "X:" alone are resolved the way the system resolves them, from the
    // process's current folder or that drive's own.
    auto wide = wideFromBytes(native);
    std::wstring full(MAX_PATH, L'\0');
    // GetFullPathNameW returns the length without the terminator when the path fits, and the size
    // it needs when the buffer is too small. So n < size means done, and otherwise the buffer
    // grows to n + 1 and the call is retried.
    for (;;) {
        DWORD n =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return {};
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(static_cast<std::size_t>(n) + 1);
    }
    return programPathFromWindows(full).value_or(std::string{});
}

std::wstring executableFolder() {
    std::wstring module(MAX_PATH, L'\0');
    // GetModuleFileNameW truncates and returns the buffer size when the path is longer, so n equal
    // to the size doubles the buffer and retries.
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (n == 0)
            return {};
        if (n < module.size()) {
            module.resize(n);
            break;
        }
        module.resize(module.size() * 2);
    }
    // Cuts at the last separator, so "C:\\Outils\\p.exe" gives "C:\\Outils"; a name without any
    // separator gives empty.
    auto slash = module.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : module.substr(0, slash);
}

std::string applicationFolder() {
    if (auto module = executableFolder(); !module.empty())
        if (auto folder = programPathFromWindows(module))
            return *folder;
    // A program started from a network folder has no drive to keep its settings on: they go
    // to the user's local application data instead.
    wchar_t local[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    // n >= MAX_PATH means the buffer was too small, and n = 0 means the variable is absent; both
    // skip to the fixed folder.
    if (n > 0 && n < MAX_PATH)
        if (auto folder = programPathFromWindows(local))
            return winpath::join(*folder, "Passerelle");
    return "c:\\passerelle";
}

#endif

} // namespace passerelle
