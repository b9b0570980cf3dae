#pragma once

#include "platform/MappedFileSystem.h"

#include <filesystem>
#include <string>

namespace passerelle::test {

// Two drives for one test: "c:" and "d:" on fresh temporary folders, removed afterwards.
// No test touches the machine's real root.
class TempDrives {
public:
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    MappedFileSystem& fs() { return fs_; }
    // Native folder behind a drive letter ('c' or 'd').
    const std::filesystem::path& root(char drive) const { return drive == 'd' ? d_ : c_; }
    // Native path of a program path such as "c:\meet\x.evt".
    std::filesystem::path native(const std::string& path) const;

    // Helpers that go around the program's file system, to set up and inspect.
    void makeFolder(const std::string& path) const;
    void put(const std::string& path, const std::string& bytes) const;
    std::string get(const std::string& path) const;
    bool exists(const std::string& path) const;
    // Names in a folder, sorted, for checking that nothing else was left there.
    std::vector<std::string> namesIn(const std::string& folder) const;

private:
    std::filesystem::path base_, c_, d_;
    MappedFileSystem fs_;
};

// Reads a fixture under tests/data/.
std::string readFixture(const std::string& relativePath);

} // namespace passerelle::test
