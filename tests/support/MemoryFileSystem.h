#pragma once

#include "platform/FileSystem.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace passerelle::test {

// Drives "c:" and "d:" held in memory, with the rules of a real disk that the program meets:
// a file needs its folder, a folder its parent, a name is at most 255 bytes and holds no NUL,
// a file and a folder never share a path, a rename replaces in one step. Names are compared
// exactly, case included. Fast enough for a fuzzer to run thousands of inputs a second,
// and never touches the disk.
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();

    Result<std::string> readFile(const std::string& path) override;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status removeFile(const std::string& path) override;
    Status appendToFile(const std::string& path, std::string_view bytes) override;
    Status createFolder(const std::string& path) override;
    Result<std::vector<std::string>> listFiles(const std::string& folder) override;
    Result<std::vector<std::string>> listFolders(const std::string& folder) override;
    Result<std::vector<ListedFile>> listFilesWithInfo(const std::string& folder) override;
    bool folderExists(const std::string& path) override;
    Result<FileInfo> fileInfo(const std::string& path) override;
    std::vector<std::string> drives() override;
    std::string currentFolder(const std::string& drive) override;
    std::string processCurrentFolder() override { return startFolder; }

    std::string startFolder = "c:\\";

    // Set-up and inspection, around the rules: folders are made with their parents, files
    // with their folders.
    void clear();
    void makeFolder(const std::string& path);
    void put(const std::string& path, std::string bytes);
    std::string get(const std::string& path) const; // "" when there is no such file
    bool holds(const std::string& path, std::string_view bytes) const; // compared in place
    bool exists(const std::string& path) const;
    // Every folder (ending in "\") and file, sorted; the drive roots left out.
    std::vector<std::string> everything() const;

private:
    friend class MemoryWriteHandle;
    struct File {
        std::string bytes;
        std::int64_t modifiedNs = 0;
    };
    // The path as the maps key it: `path` itself when it is already in that form (nearly
    // always), otherwise its normal form held in `scratch`.
    Result<std::string_view> checked(const std::string& path, std::string& scratch) const;
    Result<std::vector<std::string>> children(const std::string& folder, bool folders) const;
    bool isFolder(std::string_view normal) const { return folders_.count(normal) > 0; }
    bool parentExists(std::string_view normal) const;
    std::int64_t tick() { return ++clock_; }

    // Looked up by string_view: no copy of the path for each operation.
    std::map<std::string, File, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
    std::int64_t clock_ = 0;
};

} // namespace passerelle::test
