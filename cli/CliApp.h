#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace passerelle::cli {

// Exit statuses shared by every command.
enum ExitCode : int {
    kAllWritten = 0, // everything was written
    kIncomplete = 1, // the run completed, but something was skipped or not written
    kUsage = 2,      // bad usage, or an input that cannot be read at all
};

// Runs the command line `args` (without the program name) and returns the exit status.
// Everything printed goes to `out` and `err`, so tests run it in-process.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace passerelle::cli
