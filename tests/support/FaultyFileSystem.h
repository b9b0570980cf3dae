#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace passerelle::test {

// Wraps a file system and fails its Nth file operation that changes or reads a file (read,
// create, write, flush, close, rename, remove, create folder), the way a full disk, a locked
// file or a pulled stick would. Listing and look-ups are passed through untouched.
class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

    // Fails operation number `n` (1-based) from now on; 0 fails none.
    void failOperation(long n) {
        failAt_ = n;
        count_ = 0;
        failed_ = false;
    }
    // Fails every operation whose path contains `fragment` (0 disables).
    void failPathsContaining(std::string fragment) { failPath_ = std::move(fragment); }
    // Neither counts nor fails the operations whose path contains `fragment` (empty: none).
    void passPathsContaining(std::string fragment) { passPath_ = std::move(fragment); }

    long operations() const { return count_; }
    bool failed() const { return failed_; }
    const std::vector<std::string>& log() const { return log_; } // "create c:\x", ...

    Result<std::string> readFile(const std::string& path) override;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status removeFile(const std::string& path) override;
    Status createFolder(const std::string& path) override;
    Result<std::vector<std::string>> listFiles(const std::string& folder) override {
        return inner_.listFiles(folder);
    }
    Result<std::vector<std::string>> listFolders(const std::string& folder) override {
        return inner_.listFolders(folder);
    }
    bool folderExists(const std::string& path) override { return inner_.folderExists(path); }
    Result<FileInfo> fileInfo(const std::string& path) override { return inner_.fileInfo(path); }
    bool isLockedByAnotherProgram(const std::string& path) override {
        return inner_.isLockedByAnotherProgram(path);
    }
    std::vector<std::string> drives() override { return inner_.drives(); }
    std::string currentFolder(const std::string& drive) override {
        return inner_.currentFolder(drive);
    }
    std::string processCurrentFolder() override { return inner_.processCurrentFolder(); }

    // True when this operation must fail; counts it.
    bool shouldFail(const std::string& what, const std::string& path);

private:
    FileSystem& inner_;
    long failAt_ = 0;
    long count_ = 0;
    bool failed_ = false;
    std::string failPath_;
    std::string passPath_;
    std::vector<std::string> log_;
};

} // namespace passerelle::test
