#pragma once

#include "auto/ResultPanel.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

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

// The automatic mode without a window, on the same objects as the desktop program: one pass
// at once, then one each time `waitASecond` returns true; it stops when it returns false.
// Prints on `out` what the desktop program's journal says of each conversion, each line after
// the time of day (camera file, the *.lif written or why none was, then any further problem),
// and each failed step on `err`; `shownPath` turns a program path into the path
// the user typed. Returns the exit status: 0 after a stop, 2 when a folder cannot be read at
// the start.
int runWatch(FileSystem& fs, Clock& clock, const WatchOptions& options, ResultConversion convert,
             const std::function<bool()>& waitASecond,
             const std::function<std::string(const std::string&)>& shownPath, std::ostream& out,
             std::ostream& err);

} // namespace passerelle::cli
