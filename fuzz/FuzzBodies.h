#pragma once

#include <string>
#include <string_view>

namespace passerelle::fuzz {

// Each body runs one input through one part of the program on fresh temporary drives and then
// checks what must hold whatever the input: files appear only where they belong, none is left
// half-written or as a temporary, the input is untouched, and what the run says it wrote is
// what is on disk. Returns "" when all of that holds, otherwise what broke. Crashes, hangs and
// sanitizer reports are for the fuzzer (or the replaying test) to see.

// The whole input is a LOGICA start list; its length picks the camera model.
std::string startListInput(std::string_view data);

} // namespace passerelle::fuzz
