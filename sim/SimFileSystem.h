#pragma once

#include "platform/FileSystem.h"
#include "platform/FolderWatcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace passerelle::sim {

// A disk as the program meets it: our own PC's, or a share on another PC.
struct Volume {
    std::string drive;                // "c:"
    int pc = 0;                       // the PC whose clock stamps the files written there
    std::int64_t granularityNs = 100; // file times rounded down to this: 2 s on FAT, 1 s, 100 ns
    std::int64_t cacheNs = 0;         // a share's cached facts: they may be this old
    bool remote = false;              // a share: every call may wait for the network
    std::int64_t hungUntilNs = 0;     // calls wait until then (a PC that stopped answering)
    std::int64_t goneUntilNs = 0;     // calls fail until then (a share that went away)
    bool full = false;                // writes fail: the disk is full
};

// What the file system asks of the world around it.
class FileSystemHost {
public:
    virtual ~FileSystemHost() = default;
    // The time a call happens at: the worker's own time while it runs a piece of work.
    virtual std::int64_t callTimeNs() = 0;
    // The running call waits until `ns` (a share that does not answer).
    virtual void waitUntil(std::int64_t ns) = 0;
    // Each call costs a little time (a round trip on a share).
    virtual void charge(std::int64_t ns) = 0;
    // The wall clock of a PC at the world's time `ns`.
    virtual std::int64_t wallOf(int pc, std::int64_t ns) = 0;
    // A call from the window's thread on a folder that may hang.
    virtual void blockingCall(const std::string& what) = 0;
    // Something changed in a folder: for the watchers.
    // `close`: its writer closed a file (systems without close reports say nothing).
    virtual void folderChanged(const std::string& folder, const FolderEvent& event, bool close) = 0;
    // The program made a file hold `bytes` under `path` (created, written, renamed into
    // place): every such version is checked.
    virtual void fileVersion(const std::string& path, const std::string& bytes) = 0;
};

// The world's files, for the program (through FileSystem) and for the actors (directly, at the
// world's time, without costs). Paths are program paths; names compare exactly.
class SimFileSystem final : public FileSystem {
public:
    explicit SimFileSystem(FileSystemHost& host) : host_(host) {}

    Volume& addVolume(Volume v);
    Volume* volumeOf(const std::string& path);

    // --- the program's side ---
    Result<std::string> readFile(const std::string& path) override;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status removeFile(const std::string& path) override;
    Status createFolder(const std::string& path) override;
    Result<std::vector<std::string>> listFiles(const std::string& folder) override;
    Result<std::vector<std::string>> listFolders(const std::string& folder) override;
    Result<std::vector<ListedFile>> listFilesWithInfo(const std::string& folder) override;
    bool folderExists(const std::string& path) override;
    Result<FileInfo> fileInfo(const std::string& path) override;
    Result<FolderIdentity> folderIdentity(const std::string& path) override;
    bool isLockedByAnotherProgram(const std::string& path) override;
    std::vector<std::string> drives() override;
    std::string currentFolder(const std::string& drive) override;
    std::string processCurrentFolder() override { return "c:\\"; }

    // --- the actors' side ---
    void makeFolder(const std::string& path);
    // Creates or truncates; the writer keeps it open (refusing others' writes, and their reads
    // too when `denyRead`).
    void open(const std::string& path, int pc, bool denyRead);
    // Opens an existing file again to add to it.
    void reopen(const std::string& path, int pc, bool denyRead);
    void append(const std::string& path, int pc, const std::string& bytes);
    void close(const std::string& path);
    void put(const std::string& path, int pc, const std::string& bytes); // in one go
    void moveActor(const std::string& from, const std::string& to);
    void removeActor(const std::string& path);
    void setTime(const std::string& path, std::int64_t modifiedNs);
    // Another program holds the file (a scanner, LOGICA importing it) until `ns`.
    void hold(const std::string& path, std::int64_t untilNs);
    void failNextRead(const std::string& path) { failRead_.insert(path); }
    void failNextCreateIn(const std::string& folder) { failCreate_.insert(folder); }
    // The folder is made again under its path: another identity, the same files.
    void replaceFolder(const std::string& folder);

    std::optional<std::string> bytesOf(const std::string& path) const;
    std::optional<FileInfo> infoOf(const std::string& path) const;
    bool openForWriting(const std::string& path) const;
    std::vector<std::string> namesIn(const std::string& folder) const;
    std::vector<std::string> allFiles() const;
    std::uint64_t folderNode(const std::string& folder) const;

private:
    struct File {
        std::string bytes;
        FileInfo info;
        int writerPc = -1; // held open for writing by an actor; -1: closed
        bool denyRead = false;
        std::int64_t heldUntilNs = 0;
    };
    struct Cached {
        std::int64_t at = 0;
        FileInfo info;
    };
    // Common start of every call of the program: time, waits, failures of the volume.
    Status enter(const std::string& path, const std::string& what);
    std::int64_t stamp(const std::string& path, int pc);
    FileInfo seen(const std::string& path, const File& f);
    std::string norm(const std::string& path) const;
    void changed(const std::string& path, FolderEvent::Kind kind, bool close = false);

    FileSystemHost& host_;
    std::vector<Volume> volumes_;
    std::map<std::string, File> files_;
    std::map<std::string, std::uint64_t> folders_; // path -> identity
    std::map<std::string, Cached> cache_;
    std::set<std::string> failRead_;
    std::set<std::string> failCreate_;
    std::uint64_t nextNode_ = 1;

    friend class SimWriteHandle;
};

} // namespace passerelle::sim
