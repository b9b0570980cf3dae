#pragma once

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

namespace passerelle {

// The file system seen through a drive map: the program's own on Linux ("c:" on "/"), and the
// one tests use on every system ("c:" and "d:" on temporary folders).
class MappedFileSystem : public FileSystem {
public:
    explicit MappedFileSystem(DriveMap map = DriveMap::systemDefault());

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
    // On Linux: fsync of the folder.
    Status flushFolder(const std::string& folder) override;
    Result<FolderIdentity> folderIdentity(const std::string& path) override;
    std::vector<std::string> drives() override;
    std::string currentFolder(const std::string& drive) override;
    std::string processCurrentFolder() override;

    const DriveMap& driveMap() const { return map_; }

private:
    Result<std::filesystem::path> native(const std::string& path);
    Result<std::vector<std::string>> list(const std::string& folder, bool folders);

    DriveMap map_;
};

} // namespace passerelle
