#pragma once

#include "platform/FileSystem.h"

#include "support/MemoryFileSystem.h"
#include "support/TempDrives.h"

#include <string>
#include <string_view>
#include <vector>

namespace passerelle::fuzz {

// The drives "c:" and "d:" one body runs on: in memory for the fuzzer (thousands of inputs a
// second, no disk wear), on temporary folders for the tests that replay the kept inputs, so
// that what a real disk does with odd names stays covered.
class Drives {
public:
    virtual ~Drives() = default;
    virtual FileSystem& fs() = 0;
    virtual void clear() = 0; // removes everything from both drives
    virtual void makeFolder(const std::string& path) = 0;
    virtual void put(const std::string& path, const std::string& bytes) = 0;
    virtual std::string get(const std::string& path) = 0;
    // Whether the file is there and holds exactly `bytes`.
    virtual bool holds(const std::string& path, std::string_view bytes) {
        return exists(path) && get(path) == bytes;
    }
    virtual bool exists(const std::string& path) = 0;
    // Every folder (ending in "\") and file on both drives, as program paths, sorted.
    virtual std::vector<std::string> everything() = 0;
};

class MemoryDrives final : public Drives {
public:
    FileSystem& fs() override { return files_; }
    void clear() override { files_.clear(); }
    void makeFolder(const std::string& path) override { files_.makeFolder(path); }
    void put(const std::string& path, const std::string& bytes) override {
        files_.put(path, bytes);
    }
    std::string get(const std::string& path) override { return files_.get(path); }
    bool holds(const std::string& path, std::string_view bytes) override {
        return files_.holds(path, bytes);
    }
    bool exists(const std::string& path) override { return files_.exists(path); }
    std::vector<std::string> everything() override { return files_.everything(); }

private:
    test::MemoryFileSystem files_;
};

class DiskDrives final : public Drives {
public:
    FileSystem& fs() override { return drives_.fs(); }
    void clear() override;
    void makeFolder(const std::string& path) override { drives_.makeFolder(path); }
    void put(const std::string& path, const std::string& bytes) override {
        drives_.put(path, bytes);
    }
    std::string get(const std::string& path) override { return drives_.get(path); }
    bool exists(const std::string& path) override { return drives_.exists(path); }
    std::vector<std::string> everything() override;

private:
    test::TempDrives drives_;
};

// Each body empties the drives, runs one input through one part of the program on them, and then
// checks what must hold whatever the input: files appear only where they belong, none is left
// half-written or as a temporary, the input is untouched, and what the run says it wrote is
// what is on disk; a file read in another encoding or with LF line ends gives what the same
// text in Windows-1252 with CR LF gives. Returns "" when all of that holds, otherwise what
// broke. Crashes, hangs and sanitizer reports are for the fuzzer (or the replaying test) to see.

// The whole input is a LOGICA start list; its length picks the camera model.
std::string startListInput(std::string_view data, Drives& drives);

// The input is a flags byte (camera model, *.lif folder and working folder at a drive root or
// not, a *.lif of another race already in the way), then three parts split at kPartSeparator:
// the camera file's name, its bytes, and the bytes of the StarlistTemp copy that name leads to.
std::string resultInput(std::string_view data, Drives& drives);

// The whole input is the settings file the program starts with; it is restored, the working
// folder dialog is opened and validated, and the program is left by its exit button.
std::string settingsInput(std::string_view data, Drives& drives);

inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

} // namespace passerelle::fuzz
