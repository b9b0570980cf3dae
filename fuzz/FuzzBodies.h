#pragma once

#include "support/TempDrives.h"

#include <string>
#include <string_view>

namespace passerelle::fuzz {

// Removes everything from both drives, so that one pair of drives serves input after input.
void emptyDrives(const test::TempDrives& drives);

// Each body empties the drives, runs one input through one part of the program on them, and then
// checks what must hold whatever the input: files appear only where they belong, none is left
// half-written or as a temporary, the input is untouched, and what the run says it wrote is
// what is on disk. Returns "" when all of that holds, otherwise what broke. Crashes, hangs and
// sanitizer reports are for the fuzzer (or the replaying test) to see.

// The whole input is a LOGICA start list; its length picks the camera model.
std::string startListInput(std::string_view data, test::TempDrives& drives);

// The input is a flags byte (camera model, *.lif folder and working folder at a drive root or
// not), then three parts split at kPartSeparator: the camera file's name, its bytes, and the
// bytes of the StarlistTemp copy that name leads to.
std::string resultInput(std::string_view data, test::TempDrives& drives);

// The whole input is the settings file the program starts with; it is restored, the working
// folder dialog is opened and validated, and the program is left by its exit button.
std::string settingsInput(std::string_view data, test::TempDrives& drives);

inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

} // namespace passerelle::fuzz
