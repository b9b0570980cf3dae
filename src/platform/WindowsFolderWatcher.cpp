#include "platform/FolderWatcher.h"

#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

namespace passerelle {

namespace {

// One overlapped ReadDirectoryChangesW at a time on the watched folder, completing into one
// manual-reset event that lives as long as the watcher: the file worker waits on that event
// whatever folder is watched. Windows says nothing when a writer closes a file, so a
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
        read_ = std::make_unique<Read>();
        read_->dir = dir;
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
        if (read_) {
            if (read_->pending) {
                CancelIoEx(read_->dir, &read_->overlapped);
                // On a share whose PC went down the cancelled read may never complete: wait a
                // while, then leave it its buffer for good rather than hang the worker.
                if (WaitForSingleObject(event_, kCancelWaitMs) == WAIT_OBJECT_0) {
                    DWORD ignored = 0;
                    GetOverlappedResult(read_->dir, &read_->overlapped, &ignored, FALSE);
                    read_->pending = false;
                }
            }
            CloseHandle(read_->dir);
            if (read_->pending)
                read_.release(); // the system may still write into it: never freed
            read_.reset();
        }
        folder_.clear();
        ResetEvent(event_);
    }

    const std::string& folder() const override { return folder_; }
    bool reportsClose() const override { return false; }
    Handle waitHandle() const override { return reinterpret_cast<Handle>(event_); }

    FolderEvents takeEvents() override {
        FolderEvents out;
        if (!read_ || !read_->pending) {
            // A read given up on a dead share completed at last and signalled the event: the
            // worker's wait would return at once for ever.
            ResetEvent(event_);
            return out;
        }
        DWORD bytes = 0;
        if (!GetOverlappedResult(read_->dir, &read_->overlapped, &bytes, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE) {
                // Signalled by an abandoned read, not by ours: quiet the event, unless ours
                // completed in between.
                ResetEvent(event_);
                if (HasOverlappedIoCompleted(&read_->overlapped))
                    SetEvent(event_);
                return out;
            }
            // The folder went away or the share dropped: nothing is watched any more.
            read_->pending = false;
            out.lost = true;
            stop();
            return out;
        }
        read_->pending = false;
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
    static constexpr DWORD kCancelWaitMs = 2000;

    // One read of the folder's changes: what the system writes into while it is pending.
    struct Read {
        HANDLE dir = INVALID_HANDLE_VALUE;
        OVERLAPPED overlapped{};
        bool pending = false;
        alignas(DWORD) std::array<char, 64 * 1024> buffer{};
    };

    bool issue() {
        ResetEvent(event_);
        std::memset(&read_->overlapped, 0, sizeof read_->overlapped);
        read_->overlapped.hEvent = event_;
        constexpr DWORD kFilter =
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
        if (!ReadDirectoryChangesW(read_->dir, read_->buffer.data(),
                                   static_cast<DWORD>(read_->buffer.size()), FALSE, kFilter,
                                   nullptr, &read_->overlapped, nullptr))
            return false;
        read_->pending = true;
        return true;
    }

    void parse(DWORD bytes, FolderEvents& out) {
        const char* buffer = read_->buffer.data();
        for (DWORD at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
            FILE_NOTIFY_INFORMATION info;
            std::memcpy(&info, buffer + at, sizeof info);
            std::wstring name(info.FileNameLength / sizeof(wchar_t), L'\0');
            std::memcpy(name.data(), buffer + at + offsetof(FILE_NOTIFY_INFORMATION, FileName),
                        info.FileNameLength);
            FolderEvent::Kind kind = FolderEvent::Kind::Written;
            if (info.Action == FILE_ACTION_REMOVED || info.Action == FILE_ACTION_RENAMED_OLD_NAME)
                kind = FolderEvent::Kind::Removed;
            // A file renamed into the folder was written elsewhere and closed before.
            else if (info.Action == FILE_ACTION_RENAMED_NEW_NAME)
                kind = FolderEvent::Kind::Renamed;
            out.events.push_back({bytesFromWide(name), kind});
            if (info.NextEntryOffset == 0)
                break;
            at += info.NextEntryOffset;
        }
    }

    HANDLE event_;
    std::unique_ptr<Read> read_;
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
