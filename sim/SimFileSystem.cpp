/*
 * Keeps the world's files and folders in memory for two kinds of caller. The program's calls each
 * go first through enter, which charges a time cost and applies the volume's hangs and outages;
 * the actors change files directly, at no cost. Every change sends a folder event to the host, and
 * every content the program creates, writes or renames into place is also reported as a file
 * version. File times are rounded down to the volume's granularity, and on a share the sizes and
 * times the program sees may come from a cache. Folders carry an identity number that
 * replaceFolder renews, which lets watchers notice a folder made again.
 */
#include "sim/SimFileSystem.h"

#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle::sim {

namespace {

// enter charges these to the host on each program call: 50 µs on a local volume and 2 ms on a
// share, so ten share calls add 20 ms to a piece of work.
constexpr std::int64_t kLocalCallNs = 50'000;    // a call on our own disk
constexpr std::int64_t kShareCallNs = 2'000'000; // a round trip to another PC

std::string folderOf(const std::string& path) {
    return winpath::parentOf(path);
}

} // namespace

// The handle that createFile returns. It holds only the file system and the normalized path.
class SimWriteHandle final : public WriteHandle {
public:
    SimWriteHandle(SimFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    ~SimWriteHandle() override = default;

    // Charges the call, refuses on a full disk, then appends and restamps the file with the clock
    // of the volume's PC. It reports the whole new content as a version and sends a Written event.
    Status write(std::string_view bytes) override {
        if (auto s = fs_.enter(path_, "impossible d'écrire le fichier " + path_); !s)
            return s;
        auto* v = fs_.volumeOf(path_);
        if (v && v->full)
            return Status::failure("impossible d'écrire le fichier " + path_ +
                                   " : il n'y a plus de place sur le disque");
        // The file is looked up again on every write because rename and removal erase its entry,
        // and after that each write fails as closed.
        auto it = fs_.files_.find(path_);
        if (it == fs_.files_.end())
            return Status::failure("impossible d'écrire le fichier " + path_ + " : fichier fermé");
        it->second.bytes.append(bytes);
        // The size follows the appended bytes; with no volume, the time comes from the clock of PC
        // 0.
        it->second.info = {it->second.bytes.size(), fs_.stamp(path_, v ? v->pc : 0)};
        fs_.host_.fileVersion(path_, it->second.bytes);
        fs_.changed(path_, FolderEvent::Kind::Written);
        return Status::success();
    }
    // Nothing is buffered, so a flush only pays the call and meets the volume's failures.
    Status flush() override { return fs_.enter(path_, "impossible d'écrire le fichier " + path_); }
    Status close() override {
        // Only the first close reports, so each handle sends at most one Closed event; later
        // closes succeed without effect.
        if (closed_)
            return Status::success();
        closed_ = true;
        // Marked as a close, so watchers whose profile lacks close reports drop it.
        fs_.changed(path_, FolderEvent::Kind::Closed, true);
        return Status::success();
    }

private:
    SimFileSystem& fs_;
    std::string path_;
    bool closed_ = false;
};

Volume& SimFileSystem::addVolume(Volume v) {
    volumes_.push_back(std::move(v));
    makeFolder(volumes_.back().drive + "\\");
    return volumes_.back();
}

// Returns the first volume whose drive matches the path's drive, or null when none does; enter
// turns null into a missing-drive failure.
Volume* SimFileSystem::volumeOf(const std::string& path) {
    for (auto& v : volumes_)
        if (winpath::equalDrive(winpath::driveOf(path), v.drive))
            return &v;
    return nullptr;
}

// A path that normalizes to nothing is kept as given and is compared as written.
std::string SimFileSystem::norm(const std::string& path) const {
    auto n = winpath::normalize(path);
    return n.empty() ? path : n;
}

// The order matters: the share's blocking-call report and the fixed cost come first, then the wait
// on a hung PC, and only then the outage check, against the call time read again after the wait.
// For example, with hungUntilNs at 10 s, goneUntilNs at 5 s and a call at 1 s, the call waits
// until 10 s and, once the host's call time has moved there, passes the outage check.
Status SimFileSystem::enter(const std::string& path, const std::string& what) {
    auto* v = volumeOf(path);
    if (!v)
        return Status::failure(what + " : lecteur introuvable");
    if (v->remote)
        host_.blockingCall(what);
    host_.charge(v->remote ? kShareCallNs : kLocalCallNs);
    auto now = host_.callTimeNs();
    if (v->hungUntilNs > now)
        host_.waitUntil(v->hungUntilNs);
    if (v->goneUntilNs > host_.callTimeNs())
        return Status::failure(what + " : le chemin réseau est introuvable");
    return Status::success();
}

// Rounds the stamping PC's wall time down to the volume's granularity, and the double modulo
// floors negative times too. With g = 2 s, a wall time of 3.5 s gives 2 s; with g = 100 ns, -150
// ns gives -200 ns.
std::int64_t SimFileSystem::stamp(const std::string& path, int pc) {
    auto* v = volumeOf(path);
    auto wall = host_.wallOf(pc, host_.callTimeNs());
    auto g = v ? v->granularityNs : 100;
    auto t = wall - ((wall % g) + g) % g;
    return t;
}

// On a share with cacheNs set, the facts first read are returned until they are cacheNs old. With
// cacheNs of 1 s: a read at 5 s caches them, a read at 5.6 s returns them even if the file has
// grown, and a read at 6 s refreshes them. An at of 0 marks an entry that was never filled.
FileInfo SimFileSystem::seen(const std::string& path, const File& f) {
    auto* v = volumeOf(path);
    if (!v || v->cacheNs == 0)
        return f.info;
    auto now = host_.callTimeNs();
    auto& c = cache_[path];
    if (c.at == 0 || now - c.at >= v->cacheNs) {
        c.at = now;
        c.info = f.info;
    }
    return c.info;
}

// The event carries only the file's name and goes to the watchers of its parent folder.
void SimFileSystem::changed(const std::string& path, FolderEvent::Kind kind, bool close) {
    host_.folderChanged(folderOf(path), FolderEvent{winpath::fileName(path), kind}, close);
}

// --- the program's side ----------------------------------------------------------------------

Result<std::string> SimFileSystem::readFile(const std::string& raw) {
    auto path = norm(raw);
    const auto what = "impossible de lire le fichier " + path;
    if (auto s = enter(path, what); !s)
        return s;
    auto it = files_.find(path);
    if (it == files_.end())
        return Status::failure(what + " : fichier introuvable");
    auto& f = it->second;
    // The read is refused as held while another program's hold lasts, or while an actor writes the
    // file with denyRead. An actor writing without denyRead lets the program read the partial
    // content.
    if (f.heldUntilNs > host_.callTimeNs() || (f.writerPc >= 0 && f.denyRead))
        return Status::held(what + " : il est utilisé par un autre programme");
    // A failure set by failNextRead is used once: erase removes it, so the next read of that path
    // succeeds.
    if (failRead_.erase(path))
        return Status::failure(what + " : erreur d'entrée/sortie");
    return f.bytes;
}

Result<std::unique_ptr<WriteHandle>> SimFileSystem::createFile(const std::string& raw) {
    auto path = norm(raw);
    const auto what = "impossible de créer le fichier " + path;
    if (auto s = enter(path, what); !s)
        return s;
    auto folder = folderOf(path);
    // The parent folder must already exist, because createFile never makes folders.
    if (!folders_.count(folder))
        return Status::failure(what + " : dossier introuvable");
    // One-shot like failRead_, but keyed by folder, so only the next create in that folder fails.
    if (failCreate_.erase(folder))
        return Status::failure(what + " : erreur d'entrée/sortie");
    auto* v = volumeOf(path);
    if (v && v->full)
        return Status::failure(what + " : il n'y a plus de place sur le disque");
    auto it = files_.find(path);
    // A live hold refuses the create, and so does any open actor writer, whatever its denyRead.
    if (it != files_.end() &&
        (it->second.heldUntilNs > host_.callTimeNs() || it->second.writerPc >= 0))
        return Status::held(what + " : il est utilisé par un autre programme");
    // Creates the entry or truncates an existing one; the empty content is reported as a version
    // before any write.
    auto& f = files_[path];
    f.bytes.clear();
    f.info = {0, stamp(path, v ? v->pc : 0)};
    host_.fileVersion(path, f.bytes);
    changed(path, FolderEvent::Kind::Written);
    return std::unique_ptr<WriteHandle>(std::make_unique<SimWriteHandle>(*this, path));
}

Status SimFileSystem::rename(const std::string& rawFrom, const std::string& rawTo) {
    auto from = norm(rawFrom);
    auto to = norm(rawTo);
    // Only the destination's volume is entered, so its costs and outages decide the call.
    const auto what = "impossible de remplacer le fichier " + to;
    if (auto s = enter(to, what); !s)
        return s;
    auto it = files_.find(from);
    if (it == files_.end())
        return Status::failure(what + " : fichier introuvable");
    if (!folders_.count(folderOf(to)))
        return Status::failure(what + " : dossier introuvable");
    // A free destination is overwritten. One that is held or open for writing refuses the whole
    // rename, and the source stays in place.
    if (auto old = files_.find(to); old != files_.end()) {
        if (old->second.heldUntilNs > host_.callTimeNs() || old->second.writerPc >= 0)
            return Status::held(what + " : il est utilisé par un autre programme");
    }
    // The file's bytes, times, writer and hold move with it; only the source's cached facts are
    // dropped.
    File moved = std::move(it->second);
    files_.erase(it);
    cache_.erase(from);
    files_[to] = std::move(moved);
    // Removed is sent for the old name, then Closed for the new one.
    changed(from, FolderEvent::Kind::Removed);
    host_.fileVersion(to, files_[to].bytes);
    changed(to, FolderEvent::Kind::Closed);
    return Status::success();
}

Status SimFileSystem::removeFile(const std::string& raw) {
    auto path = norm(raw);
    const auto what = "impossible de supprimer le fichier " + path;
    if (auto s = enter(path, what); !s)
        return s;
    auto it = files_.find(path);
    if (it == files_.end())
        return Status::failure(what + " : fichier introuvable");
    // A live hold refuses removal; the file's cached facts are dropped with it.
    if (it->second.heldUntilNs > host_.callTimeNs())
        return Status::held(what + " : il est utilisé par un autre programme");
    files_.erase(it);
    cache_.erase(path);
    changed(path, FolderEvent::Kind::Removed);
    return Status::success();
}

Status SimFileSystem::createFolder(const std::string& raw) {
    auto path = norm(raw);
    const auto what = "impossible de créer le dossier " + path;
    if (auto s = enter(path, what); !s)
        return s;
    // Creating an existing folder succeeds and keeps its identity. Only one level is made, so the
    // parent must already exist.
    if (folders_.count(path))
        return Status::success();
    if (!folders_.count(folderOf(path)))
        return Status::failure(what + " : dossier parent introuvable");
    // Each new folder takes the next identity; identities start at 1.
    folders_[path] = nextNode_++;
    return Status::success();
}

Result<std::vector<std::string>> SimFileSystem::listFiles(const std::string& raw) {
    auto folder = norm(raw);
    const auto what = "impossible de lire le dossier " + folder;
    if (auto s = enter(folder, what); !s)
        return s;
    if (!folders_.count(folder))
        return Status::failure(what + " : dossier introuvable");
    // Names come straight from the files and never go through the share's cache.
    return namesIn(folder);
}

Result<std::vector<std::string>> SimFileSystem::listFolders(const std::string& raw) {
    auto folder = norm(raw);
    const auto what = "impossible de lire le dossier " + folder;
    if (auto s = enter(folder, what); !s)
        return s;
    if (!folders_.count(folder))
        return Status::failure(what + " : dossier introuvable");
    std::vector<std::string> out;
    // Scans every folder and keeps the direct children. The folder itself is skipped, so a path
    // whose parent is itself is never listed inside itself.
    for (const auto& [path, node] : folders_)
        if (path != folder && folderOf(path) == folder)
            out.push_back(winpath::fileName(path));
    return out;
}

Result<std::vector<ListedFile>> SimFileSystem::listFilesWithInfo(const std::string& raw) {
    auto folder = norm(raw);
    const auto what = "impossible de lire le dossier " + folder;
    if (auto s = enter(folder, what); !s)
        return s;
    if (!folders_.count(folder))
        return Status::failure(what + " : dossier introuvable");
    std::vector<ListedFile> out;
    for (auto& [path, f] : files_)
        if (folderOf(path) == folder)
            out.push_back({winpath::fileName(path), seen(path, f)});
    return out;
}

bool SimFileSystem::folderExists(const std::string& raw) {
    auto path = norm(raw);
    // A missing drive or a share that is gone reads as no folder.
    if (!enter(path, "dossier " + path))
        return false;
    return folders_.count(path) > 0;
}

Result<FileInfo> SimFileSystem::fileInfo(const std::string& raw) {
    auto path = norm(raw);
    const auto what = "impossible de lire le fichier " + path;
    if (auto s = enter(path, what); !s)
        return s;
    auto it = files_.find(path);
    if (it == files_.end())
        return Status::failure(what + " : fichier introuvable");
    return seen(path, it->second);
}

Result<FolderIdentity> SimFileSystem::folderIdentity(const std::string& raw) {
    auto path = norm(raw);
    const auto what = "identité du dossier " + path + " inconnue";
    if (auto s = enter(path, what); !s)
        return s;
    auto it = folders_.find(path);
    if (it == folders_.end())
        return Status::failure(what);
    // The first part is always 1; the second is the folder's node, which replaceFolder changes.
    return FolderIdentity{1, it->second};
}

bool SimFileSystem::isLockedByAnotherProgram(const std::string& raw) {
    auto path = norm(raw);
    // As in folderExists, a failing volume answers false.
    if (!enter(path, "fichier " + path))
        return false;
    auto it = files_.find(path);
    // Only a writer that lets nobody read can be seen.
    return it != files_.end() && it->second.writerPc >= 0 && it->second.denyRead;
}

std::vector<std::string> SimFileSystem::drives() {
    std::vector<std::string> out;
    for (const auto& v : volumes_)
        out.push_back(v.drive);
    // Sorted, so the result does not depend on the order the volumes were added.
    std::sort(out.begin(), out.end());
    return out;
}

std::string SimFileSystem::currentFolder(const std::string& drive) {
    return winpath::rootOf(drive);
}

// --- the actors' side ------------------------------------------------------------------------

void SimFileSystem::makeFolder(const std::string& raw) {
    auto path = norm(raw);
    if (!folders_.count(path)) {
        if (!winpath::isDriveRoot(path))
            makeFolder(folderOf(path));
        folders_[path] = nextNode_++;
    }
}

// Stamps with the actor's own PC rather than the volume's, and sends a Written event but no
// version, since versions come only from the program's writes.
void SimFileSystem::open(const std::string& raw, int pc, bool denyRead) {
    auto path = norm(raw);
    auto& f = files_[path];
    f.bytes.clear();
    f.info = {0, stamp(path, pc)};
    f.writerPc = pc;
    f.denyRead = denyRead;
    changed(path, FolderEvent::Kind::Written);
}

// Keeps the bytes and times and sends no event; only the next append shows a change.
void SimFileSystem::reopen(const std::string& raw, int pc, bool denyRead) {
    auto path = norm(raw);
    auto& f = files_[path];
    f.writerPc = pc;
    f.denyRead = denyRead;
}

// The file need not be open; a missing path is created by the map access.
void SimFileSystem::append(const std::string& raw, int pc, const std::string& bytes) {
    auto path = norm(raw);
    auto& f = files_[path];
    f.bytes += bytes;
    f.info = {f.bytes.size(), stamp(path, pc)};
    changed(path, FolderEvent::Kind::Written);
}

// A second close, or a close of a file no actor opened, does nothing, so each open reports Closed
// once.
void SimFileSystem::close(const std::string& raw) {
    auto path = norm(raw);
    auto it = files_.find(path);
    if (it == files_.end() || it->second.writerPc < 0)
        return;
    it->second.writerPc = -1;
    it->second.denyRead = false;
    changed(path, FolderEvent::Kind::Closed, true);
}

// Sends three events in order: Written for the truncate, Written for the bytes, then Closed.
void SimFileSystem::put(const std::string& path, int pc, const std::string& bytes) {
    open(path, pc, false);
    append(path, pc, bytes);
    close(path);
}

// Unlike rename, there are no checks and no cost, and a missing source does nothing.
void SimFileSystem::moveActor(const std::string& rawFrom, const std::string& rawTo) {
    auto from = norm(rawFrom);
    auto to = norm(rawTo);
    auto it = files_.find(from);
    if (it == files_.end())
        return;
    File moved = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(moved);
    changed(from, FolderEvent::Kind::Removed);
    changed(to, FolderEvent::Kind::Closed);
}

void SimFileSystem::removeActor(const std::string& raw) {
    auto path = norm(raw);
    // An event is sent only when a file was actually removed.
    if (files_.erase(path))
        changed(path, FolderEvent::Kind::Removed);
}

// The time is set as given, without the volume's rounding, and no event is sent.
void SimFileSystem::setTime(const std::string& raw, std::int64_t modifiedNs) {
    auto it = files_.find(norm(raw));
    if (it != files_.end())
        it->second.info.modifiedNs = modifiedNs;
}

// A hold can only lengthen: after a hold until 10 s, a hold until 5 s still leaves 10 s.
void SimFileSystem::hold(const std::string& raw, std::int64_t untilNs) {
    auto it = files_.find(norm(raw));
    if (it != files_.end())
        it->second.heldUntilNs = std::max(it->second.heldUntilNs, untilNs);
}

// The files keep their paths and only the identity moves on, so a watcher that recorded the old
// node ignores later events.
void SimFileSystem::replaceFolder(const std::string& raw) {
    auto path = norm(raw);
    if (folders_.count(path))
        folders_[path] = nextNode_++;
}

// These readers work outside the program's path: no cost, no cache and no injected failures.
std::optional<std::string> SimFileSystem::bytesOf(const std::string& raw) const {
    auto it = files_.find(norm(raw));
    if (it == files_.end())
        return std::nullopt;
    return it->second.bytes;
}

std::optional<FileInfo> SimFileSystem::infoOf(const std::string& raw) const {
    auto it = files_.find(norm(raw));
    if (it == files_.end())
        return std::nullopt;
    return it->second.info;
}

bool SimFileSystem::openForWriting(const std::string& raw) const {
    auto it = files_.find(norm(raw));
    return it != files_.end() && it->second.writerPc >= 0;
}

std::vector<std::string> SimFileSystem::namesIn(const std::string& raw) const {
    auto folder = norm(raw);
    std::vector<std::string> out;
    for (const auto& [path, f] : files_)
        if (folderOf(path) == folder)
            out.push_back(winpath::fileName(path));
    return out;
}

std::vector<std::string> SimFileSystem::allFiles() const {
    std::vector<std::string> out;
    for (const auto& [path, f] : files_)
        out.push_back(path);
    return out;
}

// Returns 0 for a missing folder; identities start at 1, so 0 never names a real folder.
std::uint64_t SimFileSystem::folderNode(const std::string& raw) const {
    auto it = folders_.find(norm(raw));
    return it == folders_.end() ? 0 : it->second;
}

} // namespace passerelle::sim
