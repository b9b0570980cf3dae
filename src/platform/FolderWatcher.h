#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace passerelle {

// What the system said about one name in a watched folder.
struct FolderEvent {
    enum class Kind {
        Written, // created or written; its writer may still hold it open
        Closed,  // its writer closed it after writing
        Renamed, // renamed into the folder whole (written elsewhere and closed before)
        Removed, // deleted or renamed away
    };
    std::string name; // without folder, in the program's bytes
    Kind kind = Kind::Written;

    friend bool operator==(const FolderEvent&, const FolderEvent&) = default;
};

// Every notification waiting at one moment.
struct FolderEvents {
    std::vector<FolderEvent> events;
    // Some were dropped (the system's queue overflowed) or the folder itself went away: what
    // changed meanwhile is unknown, and nothing is watched any more.
    bool lost = false;
};

// Notifications of the changes in one folder, for a single-threaded event loop: the loop waits
// on waitHandle() and calls takeEvents() when it is ready. The handle stays the same for the
// watcher's whole life, whatever folder it watches.
class FolderWatcher {
public:
    // A file descriptor that becomes readable (POSIX), or an event object that becomes
    // signalled (a Windows HANDLE), when notifications wait.
    using Handle = std::intptr_t;

    virtual ~FolderWatcher() = default;

    // Watches `folder` (a program path) instead of whatever was watched before. On failure
    // nothing is watched.
    virtual Status watch(const std::string& folder) = 0;
    virtual void stop() = 0;
    // The folder watched now; empty when none.
    virtual const std::string& folder() const = 0;
    // Whether the system says when a writer closes a file. Where it does not, a file counts as
    // finished once it has been quiet for a while and no other program holds it.
    virtual bool reportsClose() const = 0;
    virtual Handle waitHandle() const = 0;
    // Never blocks.
    virtual FolderEvents takeEvents() = 0;
};

// Turns a program path into the path the system knows; nothing when no drive holds it.
using NativeFolderOf = std::function<std::optional<std::filesystem::path>(const std::string&)>;

// The system's own notifications (inotify on Linux, ReadDirectoryChangesW on Windows); null
// where the system offers none or refuses one now (then the one-second pass does the work).
std::unique_ptr<FolderWatcher> makeSystemFolderWatcher(NativeFolderOf nativeOf);

// The native folder of a program path for the program's own file system (see
// makeSystemFileSystem).
std::optional<std::filesystem::path> systemNativeFolderOf(const std::string& path);

} // namespace passerelle
