#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace passerelle::test {

// A program built beside the running test (in the same bin/ folder), by its name without the
// system's suffix.
std::filesystem::path programBesideThisOne(const std::string& name);

// Runs `program` with `arguments` (no shell in between) and waits for its end; its exit status,
// or -1 when it could not be started.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace passerelle::test
