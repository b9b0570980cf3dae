#include "platform/FolderWatcher.h"

#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace passerelle {

namespace {

// One overlapped ReadDirectoryChangesW at a time on the watched folder, completing into one
// manual-reset event that lives as long as the watcher: the front end's loop waits on that
// event whatever folder is watched. Windows says nothing when a writer closes a file, so a
// file counts as finished once quiet and no longer held open by its writer.
class WindowsFolderWatcher final : public FolderWatcher {
public:
    WindowsFolderWatcher(HANDLE event, NativeFolderOf nativeOf)
        : event_(event), nativeOf_(std::move(nativeOf)) {}
    ~WindowsFolderWatcher() override {
        stop();
        CloseHandle(event_);
    }

    Status watch(const std::string& folder) override {
        stop();
        auto native = nativeOf_(folder);
        if (!native)
            return Status::failure("impossible de surveiller le dossier " + folder +
                                   " : aucun lecteur ne le contient");
        HANDLE dir =
            CreateFileW(native->c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (dir == INVALID_HANDLE_VALUE)
            return Status::failure("impossible de surveiller le dossier " + folder + " : " +
                                   describeWindowsError(GetLastError()));
        dir_ = dir;
        folder_ = folder;
        if (!issue()) {
            auto error = GetLastError();
            stop();
            return Status::failure("impossible de surveiller le dossier " + folder + " : " +
                                   describeWindowsError(error));
        }
        return Status::success();
    }

    void stop() override {
        if (dir_ != INVALID_HANDLE_VALUE) {
            if (pending_) {
                CancelIoEx(dir_, &overlapped_);
                DWORD ignored = 0;
                GetOverlappedResult(dir_, &overlapped_, &ignored, TRUE);
            }
            CloseHandle(dir_);
        }
        dir_ = INVALID_HANDLE_VALUE;
        pending_ = false;
        folder_.clear();
        ResetEvent(event_);
    }

    const std::string& folder() const override { return folder_; }
    bool reportsClose() const override { return false; }
    Handle waitHandle() const override { return reinterpret_cast<Handle>(event_); }

    FolderEvents takeEvents() override {
        FolderEvents out;
        if (!pending_)
            return out;
        DWORD bytes = 0;
        if (!GetOverlappedResult(dir_, &overlapped_, &bytes, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE)
                return out;
            // The folder went away or the share dropped: nothing is watched any more.
            out.lost = true;
            stop();
            return out;
        }
        pending_ = false;
        if (bytes == 0)
            out.lost = true; // more changes than the buffer held
        else
            parse(bytes, out);
        if (!issue()) {
            out.lost = true;
            stop();
        }
        return out;
    }

private:
    bool issue() {
        ResetEvent(event_);
        std::memset(&overlapped_, 0, sizeof overlapped_);
        overlapped_.hEvent = event_;
        constexpr DWORD kFilter =
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
        if (!ReadDirectoryChangesW(dir_, buffer_.data(), static_cast<DWORD>(buffer_.size()), FALSE,
                                   kFilter, nullptr, &overlapped_, nullptr))
            return false;
        pending_ = true;
        return true;
    }

    void parse(DWORD bytes, FolderEvents& out) {
        for (DWORD at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
            FILE_NOTIFY_INFORMATION info;
            std::memcpy(&info, buffer_.data() + at, sizeof info);
            std::wstring name(info.FileNameLength / sizeof(wchar_t), L'\0');
            std::memcpy(name.data(),
                        buffer_.data() + at + offsetof(FILE_NOTIFY_INFORMATION, FileName),
                        info.FileNameLength);
            FolderEvent::Kind kind = FolderEvent::Kind::Written;
            if (info.Action == FILE_ACTION_REMOVED || info.Action == FILE_ACTION_RENAMED_OLD_NAME)
                kind = FolderEvent::Kind::Removed;
            // A file renamed into the folder was written elsewhere and closed before.
            else if (info.Action == FILE_ACTION_RENAMED_NEW_NAME)
                kind = FolderEvent::Kind::Closed;
            out.events.push_back({bytesFromWide(name), kind});
            if (info.NextEntryOffset == 0)
                break;
            at += info.NextEntryOffset;
        }
    }

    HANDLE event_;
    HANDLE dir_ = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped_{};
    bool pending_ = false;
    alignas(DWORD) std::array<char, 64 * 1024> buffer_{};
    std::string folder_;
    NativeFolderOf nativeOf_;
};

} // namespace

std::unique_ptr<FolderWatcher> makeSystemFolderWatcher(NativeFolderOf nativeOf) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return nullptr;
    return std::make_unique<WindowsFolderWatcher>(event, std::move(nativeOf));
}

} // namespace passerelle
