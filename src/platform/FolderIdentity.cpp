/*
 * Reads the pair of numbers that tells one folder from another, whatever path reaches it: the
 * volume serial and 64-bit file index on Windows, or st_dev and st_ino on POSIX. Failures are
 * worded like the program's other folder errors.
 */
#include "platform/FolderIdentity.h"

#include "platform/SystemError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

namespace passerelle {

Result<FolderIdentity> nativeFolderIdentity(const std::filesystem::path& native,
                                            const std::string& path) {
#ifdef _WIN32
    // No access asked for: only the handle's facts are read, whoever else holds the folder.
    HANDLE folder =
        CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return Status::failure("impossible de lire le dossier " + path + " : " +
                               describeWindowsError(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(folder, &info) != FALSE;
    // GetLastError is saved before CloseHandle, which may change it, so the message names the
    // failure of the read.
    const auto error = GetLastError();
    CloseHandle(folder);
    if (!ok)
        return Status::failure("impossible de lire le dossier " + path + " : " +
                               describeWindowsError(error));
    // The index is joined from two 32-bit halves: the high half is shifted up by 32 and the low
    // half fills the bottom.
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
#else
    struct stat st;
    // stat follows symbolic links, so a link to a folder gives the folder's own identity.
    if (::stat(native.c_str(), &st) != 0)
        return Status::failure("impossible de lire le dossier " + path + " : " +
                               describeErrno(errno));
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
#endif
}

} // namespace passerelle
