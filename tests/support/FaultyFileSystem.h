#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace passerelle::test {

// Wraps a file system and fails its Nth file operation that changes or reads a file (read,
// create, write, flush, close, append, rename, remove, create folder), the way a full disk, a
// locked file or a pulled stick would. Listing and look-ups are passed through untouched.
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
    // The next `times` reads, creates, renames and removals whose logged form ("read c:\x",
    // "create c:\x", "rename c:\target", "remove c:\x") contains `fragment` fail as a file
    // another program holds for a moment (Status::held); -1: every one. They are neither
    // counted nor logged.
    void holdOperations(std::string fragment, int times) {
        holdWhat_ = std::move(fragment);
        holdsLeft_ = times;
    }

    long operations() const { return count_; }
    bool failed() const { return failed_; }
    const std::vector<std::string>& log() const { return log_; } // "create c:\x", ...
    // Each folder flushed, with the last operation logged before: "c:\lif after rename c:\...".
    const std::vector<std::string>& folderFlushes() const { return folderFlushes_; }

    Result<std::string> readFile(const std::string& path) override;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status removeFile(const std::string& path) override;
    Status appendToFile(const std::string& path, std::string_view bytes) override;
    Status createFolder(const std::string& path) override;
    Result<std::vector<std::string>> listFiles(const std::string& folder) override {
        return inner_.listFiles(folder);
    }
    Result<std::vector<std::string>> listFolders(const std::string& folder) override {
        return inner_.listFolders(folder);
    }
    Result<std::vector<ListedFile>> listFilesWithInfo(const std::string& folder) override {
        return inner_.listFilesWithInfo(folder);
    }
    bool folderExists(const std::string& path) override { return inner_.folderExists(path); }
    Result<FileInfo> fileInfo(const std::string& path) override { return inner_.fileInfo(path); }
    // Neither counted nor failed: seen in folderFlushes().
    Status flushFolder(const std::string& folder) override {
        folderFlushes_.push_back(folder + " after " + (log_.empty() ? "" : log_.back()));
        return inner_.flushFolder(folder);
    }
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
    // True when this operation must fail as held.
    bool shouldHold(const std::string& what, const std::string& path);

    FileSystem& inner_;
    long failAt_ = 0;
    long count_ = 0;
    bool failed_ = false;
    std::string failPath_;
    std::string passPath_;
    std::string holdWhat_;
    int holdsLeft_ = 0;
    std::vector<std::string> log_;
    std::vector<std::string> folderFlushes_;
};

} // namespace passerelle::test
