#pragma once

#include "auto/ResultPanel.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatcher.h"

#include <functional>
#include <ostream>
#include <string>

namespace passerelle::cli {

struct WatchOptions {
    std::string cameraFolder; // program paths
    std::string lifFolder;
    std::string workFolder;
    bool star = false;
};

// What ended one wait of the loop.
enum class Wake {
    Stop,     // Ctrl+C, SIGTERM, or the end a test or benchmark chose
    Notified, // the handle is ready
    TimedOut, // the time asked for has passed
};

// Waits until `handle` is ready (never when it is -1) or `timeoutMs` has passed (never when it
// is negative).
using WatchWait = std::function<Wake(FolderWatcher::Handle handle, long timeoutMs)>;

// A WatchWait on the real system: waits in steps of `stepMs`, asking `stopped` before each, so
// that a stop request is taken within one step.
Wake waitInSteps(FolderWatcher::Handle handle, long timeoutMs, long stepMs,
                 const std::function<bool()>& stopped);

// The automatic mode without a window, on the same objects as the desktop program: one pass
// at once, then one at each of the mode's ticks (every second) and wake-ups, and whenever the
// camera folder's notifications (`watcher`, may be null) say something changed; it stops when
// `wait` says so. Prints one line per conversion on `out` (time of day, camera file, the *.lif
// written or why none was) and each failed step on `err`; `shownPath` turns a program path
// into the path the user typed. Returns the exit status: 0 after a stop, 2 when a folder
// cannot be read at the start.
int runWatch(FileSystem& fs, Clock& clock, FolderWatcher* watcher, const WatchOptions& options,
             ResultConversion convert, const WatchWait& wait,
             const std::function<std::string(const std::string&)>& shownPath, std::ostream& out,
             std::ostream& err);

} // namespace passerelle::cli
