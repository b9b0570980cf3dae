#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"
#include "ui/Conversions.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace passerelle::cli {

// Program paths. The result side (camera and LOGICA folders) and the start-list side (the
// start list and the camera's start-list folder) may each be left out, not both.
struct WatchOptions {
    std::string cameraFolder;
    std::string lifFolder;
    std::string workFolder;
    bool star = false;
    std::string evtPath;
    std::string csvFolder;
    // Where what the result side converted is kept between runs; empty: kWatchMemoryName in
    // the working folder.
    std::string memoryPath{};
};

inline constexpr const char* kWatchMemoryName = "Conversions-watch.txt";

// What ended one wait of the loop.
enum class Wake {
    Stop,     // Ctrl+C, SIGTERM, or the end a test or benchmark chose
    Notified, // the handle is ready
    TimedOut, // the time asked for has passed
};

// Waits until one of `handles` is ready (never one that is -1) or `timeoutMs` has passed (never
// when it is negative).
using WatchHandles = std::vector<FolderWatcher::Handle>;
using WatchWait = std::function<Wake(const WatchHandles& handles, long timeoutMs)>;

// A WatchWait on the real system: waits in steps of `stepMs`, asking `stopped` before each, so
// that a stop request is taken within one step.
Wake waitInSteps(const WatchHandles& handles, long timeoutMs, long stepMs,
                 const std::function<bool()>& stopped);

// What the watch works with besides its options.
struct WatchSystem {
    FileSystem& fs;
    Clock& clock;
    FileWorker& worker;
    // Notifications of the camera folder and of the start list's folder; may be null.
    FolderWatcher* cameraWatcher = nullptr;
    FolderWatcher* startListWatcher = nullptr;
    // The results' own worker, so that a camera share that hangs holds up the results only;
    // null: `worker`.
    FileWorker* resultWorker = nullptr;
};

// The automatic mode without a window, on the same objects as the desktop program: a pass at
// once, then one at each of the mode's ticks (every second) and wake-ups, and whenever the
// folders' notifications say something changed; it stops when `wait` says so. The loop waits
// on the file workers' handles: a folder that stops answering never holds it. Prints one line
// per conversion on `out` (time of day, the journal's words) and each failed step on `err`;
// `shownPath` turns a program path into the path the user typed, in every line. Returns the
// exit status: 0 after a stop, 2 when a folder or the start list cannot be read at the start.
int runWatch(const WatchSystem& system, const WatchOptions& options, Conversions convert,
             const WatchWait& wait, const std::function<std::string(const std::string&)>& shownPath,
             std::ostream& out, std::ostream& err);

} // namespace passerelle::cli
