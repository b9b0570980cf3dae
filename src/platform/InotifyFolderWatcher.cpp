/*
 * Watches one folder through a single non-blocking inotify descriptor, which is also the wait
 * handle the file worker polls. watch() replaces the one watch descriptor inside it, and stop()
 * removes that watch and discards whatever is queued. takeEvents() reads every queued record and
 * maps those of the current watch to FolderEvents. Losing the folder or overflowing the queue ends
 * the watch and sets lost.
 */
#include "platform/FolderWatcher.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace passerelle {

namespace {

// One inotify instance for the watcher's life, so that the file worker sets up its wait
// once; a new folder only replaces the watch inside it.
class InotifyFolderWatcher final : public FolderWatcher {
public:
    // Takes ownership of fd and closes it when destroyed.
    InotifyFolderWatcher(int fd, NativeFolderOf nativeOf)
        : fd_(fd), nativeOf_(std::move(nativeOf)) {}
    ~InotifyFolderWatcher() override { ::close(fd_); }

    Status watch(const std::string& folder) override {
        // Stopping first means a failed watch leaves nothing watched and folder() empty.
        stop();
        auto native = nativeOf_(folder);
        if (!native)
            return Status::failure("impossible de surveiller le dossier " + folder +
                                   " : aucun lecteur ne le contient");
        // Opens for reading are left out: the conversion reading a camera file must not wake
        // the mode again.
        constexpr std::uint32_t kMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO |
                                        IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                                        IN_ONLYDIR;
        // IN_ONLYDIR makes the call fail when the path is not a folder.
        int wd = inotify_add_watch(fd_, native->c_str(), kMask);
        if (wd < 0)
            return Status::failure("impossible de surveiller le dossier " + folder + " : " +
                                   describeErrno(errno));
        wd_ = wd;
        folder_ = folder;
        return Status::success();
    }

    void stop() override {
        if (wd_ >= 0)
            inotify_rm_watch(fd_, wd_);
        wd_ = -1;
        folder_.clear();
        // Records already queued for the old watch are read and dropped, so none of them are
        // reported after a new watch().
        drain(nullptr);
    }

    const std::string& folder() const override { return folder_; }
    bool reportsClose() const override { return true; }
    Handle waitHandle() const override { return fd_; }

    FolderEvents takeEvents() override {
        FolderEvents out;
        drain(&out);
        return out;
    }

private:
    // Reads everything queued; events of an earlier watch are dropped.
    void drain(FolderEvents* out) {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            // The descriptor is non-blocking: once nothing is queued, read returns -1 with EAGAIN
            // and the drain ends.
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return; // EAGAIN: nothing more for now
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                // The header is copied out rather than cast, so it is read whatever the record's
                // alignment. Each record is a header followed by len bytes of name, padded with
                // nulls; building the std::string stops at the first null.
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof event;
                at += static_cast<ssize_t>(sizeof event + event.len);
                if (out)
                    take(event, event.len > 0 ? std::string(name) : std::string{}, *out);
            }
        }
    }

    void take(const inotify_event& event, std::string name, FolderEvents& out) {
        // Checked before the watch filter, because an overflow record carries wd -1 rather than
        // this watch.
        if (event.mask & IN_Q_OVERFLOW) {
            out.lost = true;
            return;
        }
        if (event.wd != wd_ || wd_ < 0)
            return;
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
            out.lost = true;
            // After a move the kernel keeps the watch on the moved folder, so it is removed here.
            // After a deletion or an unmount the kernel has already removed it.
            if (event.mask & IN_MOVE_SELF)
                inotify_rm_watch(fd_, wd_);
            wd_ = -1;
            folder_.clear();
            return;
        }
        if (name.empty() || (event.mask & IN_ISDIR))
            return;
        FolderEvent::Kind kind = FolderEvent::Kind::Written;
        // Each record gets one kind, and the first match wins: a rename in, then a close after
        // writing, then a removal. A create or modify stays Written.
        if (event.mask & IN_MOVED_TO)
            kind = FolderEvent::Kind::Renamed;
        else if (event.mask & IN_CLOSE_WRITE)
            kind = FolderEvent::Kind::Closed;
        else if (event.mask & (IN_DELETE | IN_MOVED_FROM))
            kind = FolderEvent::Kind::Removed;
        out.events.push_back({std::move(name), kind});
    }

    int fd_;
    int wd_ = -1;
    std::string folder_;
    NativeFolderOf nativeOf_;
};

} // namespace

std::unique_ptr<FolderWatcher> makeSystemFolderWatcher(NativeFolderOf nativeOf) {
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr; // no instance left for this user: the passes do the work
    return std::make_unique<InotifyFolderWatcher>(fd, std::move(nativeOf));
}

} // namespace passerelle
