/*
 * Keeps files and folders in memory, in two sorted containers keyed by normal path: files_ maps
 * each file path to its bytes and a stamp, and folders_ lists every folder, the drive roots
 * included. Each operation first passes its path through checked, which rejects NULs, unknown
 * drives and overlong names and gives back a view in normal form. The operation then tests that
 * view against both containers. Every change takes its stamp from tick, a counter that only rises,
 * so a later change always carries a larger stamp. Write handles look their file up by path on
 * each write, and the set-up helpers put and makeFolder create the missing parent folders that
 * createFolder and createFile would refuse.
 */
#include "support/MemoryFileSystem.h"

#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle::test {

namespace {

Status failure(std::string_view what, std::string_view path, std::string_view reason) {
    // Looking for a file that is not there is common: one allocation for its message.
    std::string message;
    // The 4 covers the single space and the " : " between the three parts, as in "impossible
    // d'ouvrir le fichier c:\\a : introuvable".
    message.reserve(what.size() + path.size() + reason.size() + 4);
    message.append(what).append(" ").append(path).append(" : ").append(reason);
    return Status::failure(std::move(message));
}

std::string prefixOf(std::string_view folder) {
    // A drive root already ends in a backslash and any other folder gets one, so "c:\\a" gives
    // "c:\\a\\", which matches the entries inside it but not the sibling "c:\\ab".
    return winpath::isDriveRoot(folder) ? std::string(folder) : std::string(folder) + "\\";
}

// A path winpath::normalize leaves as it is: "c:\\" or "c:\\name\\name", with no "." or ".."
// part and no "/". One pass: every operation asks.
bool isNormal(std::string_view path) {
    // Needs a drive such as "c:" followed by a backslash; anything shorter, "" included, is left
    // to normalize.
    if (path.size() < 3 || path[2] != '\\' || !winpath::isDrive(path.substr(0, 2)))
        return false;
    if (path.size() == 3)
        return true;
    std::size_t start = 3;
    // The loop runs up to i == size, so the end of the string closes the last name just as a
    // backslash would. For "c:\\a\\" the trailing backslash leaves an empty last name, and the
    // path is not normal.
    for (std::size_t i = 3; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\') {
            if (path[i] == '/')
                return false;
            continue;
        }
        const auto length = i - start;
        // Rejects empty names, which come from doubled or trailing backslashes, and the names "."
        // and ".."; names such as "..x" or ".a" stay normal.
        if (length == 0 ||
            (path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.'))))
            return false;
        start = i + 1;
    }
    return true;
}

// The folder that holds `normal`, as a view into it.
std::string_view parentIn(std::string_view normal) {
    auto cut = normal.rfind('\\');
    // When the last backslash is the one after the drive, the parent is the root with its
    // backslash kept: "c:\\a" gives "c:\\", "c:\\a\\b" gives "c:\\a", and "c:\\" gives itself.
    return cut == 2 ? normal.substr(0, 3) : normal.substr(0, cut);
}

} // namespace

// Holds a reference to its file system, which must outlive it. It also keeps its own copy of the
// path, because the view it is built from can die when createFile returns.
class MemoryWriteHandle final : public WriteHandle {
public:
    MemoryWriteHandle(MemoryFileSystem& fs, std::string_view path) : fs_(fs), path_(path) {}

    Status write(std::string_view bytes) override {
        // The file is looked up again on each write. Once it is removed or renamed away, writing
        // fails instead of reaching a dropped entry, and a file created again at the same path
        // takes the writes.
        auto it = fs_.files_.find(path_);
        if (closed_ || it == fs_.files_.end())
            return failure("impossible d'écrire le fichier", path_, "fichier fermé");
        // Each write appends and restamps the file, so fileInfo sees the size grow and the time
        // move on.
        it->second.bytes.append(bytes);
        it->second.modifiedNs = fs_.tick();
        return Status::success();
    }
    // The bytes go straight into the map, so there is nothing to flush.
    Status flush() override { return Status::success(); }
    Status close() override {
        // Only later writes are refused; the file keeps what was written.
        closed_ = true;
        return Status::success();
    }

private:
    MemoryFileSystem& fs_;
    std::string path_;
    bool closed_ = false;
};

MemoryFileSystem::MemoryFileSystem() {
    // clear also seeds the drive roots, without which no name directly under a drive would find
    // its parent.
    clear();
}

void MemoryFileSystem::clear() {
    files_.clear();
    // The roots are folders too, so parentExists finds them for top-level names, and a root can be
    // listed.
    folders_ = {"c:\\", "d:\\"};
}

Result<std::string_view> MemoryFileSystem::checked(const std::string& path,
                                                   std::string& scratch) const {
    // The message shows the path cut at the NUL, followed by an ellipsis.
    if (path.find('\0') != std::string::npos)
        return failure("chemin inaccessible", path.substr(0, path.find('\0')) + "…",
                       "caractère nul");
    std::string_view normal = path;
    // Normalizes only when needed, and the returned view then points into scratch. Each caller
    // therefore keeps scratch alive for as long as it uses the view.
    if (!isNormal(path)) {
        scratch = winpath::normalize(path);
        normal = scratch;
    }
    // Nearly always "c:" or "d:", the drives clear() makes: known without a look-up.
    const auto root = normal.substr(0, 3);
    // Any other root passes only when folders_ holds it. An empty normal form gives an empty root
    // and fails here, reported as "(vide)" when the path itself was empty.
    if (normal.empty() || (root != "c:\\" && root != "d:\\" && !folders_.count(root)))
        return failure("chemin inaccessible", path.empty() ? std::string("(vide)") : path,
                       "lecteur introuvable");
    // Measures each name between backslashes, the last one running to the end: in "c:\\ab\\c" the
    // names are 2 and 1 bytes long.
    for (std::size_t start = 3; start < normal.size();) {
        auto end = normal.find('\\', start);
        if (end == std::string::npos)
            end = normal.size();
        if (end - start > 255)
            return failure("chemin inaccessible", path, "nom trop long");
        start = end + 1;
    }
    return normal;
}

bool MemoryFileSystem::parentExists(std::string_view normal) const {
    return isFolder(parentIn(normal));
}

Result<std::string> MemoryFileSystem::readFile(const std::string& path) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return normal.status();
    // Tested before the file look-up, so a folder path reports a folder rather than a missing
    // file.
    if (isFolder(*normal))
        return failure("impossible d'ouvrir le fichier", path, "c'est un dossier");
    auto it = files_.find(*normal);
    if (it == files_.end())
        return failure("impossible d'ouvrir le fichier", path, "introuvable");
    // A larger file is refused outright, never read in part.
    if (it->second.bytes.size() > kLargestFileRead)
        return failure("impossible de lire le fichier", path, "trop volumineux (plus de 1 Go)");
    return it->second.bytes;
}

Result<std::unique_ptr<WriteHandle>> MemoryFileSystem::createFile(const std::string& path) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return normal.status();
    // Root and folder paths are refused. The parent must already exist, because nothing is created
    // for it here.
    if (winpath::isDriveRoot(*normal) || isFolder(*normal))
        return failure("impossible de créer le fichier", path, "c'est un dossier");
    if (!parentExists(*normal))
        return failure("impossible de créer le fichier", path, "dossier introuvable");
    // An existing file is emptied and restamped, as creating over it truncates it.
    files_.insert_or_assign(std::string(*normal), File{{}, tick()});
    return std::unique_ptr<WriteHandle>(std::make_unique<MemoryWriteHandle>(*this, *normal));
}

Status MemoryFileSystem::appendToFile(const std::string& path, std::string_view bytes) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return normal.status();
    if (winpath::isDriveRoot(*normal) || isFolder(*normal))
        return failure("impossible d'écrire le fichier", path, "c'est un dossier");
    if (!parentExists(*normal))
        return failure("impossible d'écrire le fichier", path, "dossier introuvable");
    // operator[] makes the file when it is missing, so appending to a new name creates it in an
    // existing folder.
    auto& file = files_[std::string(*normal)];
    file.bytes.append(bytes);
    file.modifiedNs = tick();
    return Status::success();
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    std::string scratchFrom, scratchTo;
    auto a = checked(from, scratchFrom);
    // Both paths are checked before either error is returned, and a bad source is reported ahead
    // of a bad destination.
    auto b = checked(to, scratchTo);
    if (!a)
        return a.status();
    if (!b)
        return b.status();
    // Only files move; a folder given as the source is reported as not found.
    auto it = files_.find(*a);
    if (it == files_.end())
        return failure("impossible de remplacer le fichier", to, "introuvable");
    if (isFolder(*b) || !parentExists(*b))
        return failure("impossible de remplacer le fichier", to,
                       isFolder(*b) ? "c'est un dossier" : "dossier introuvable");
    // The file keeps its map node: a rename allocates nothing.
    auto node = files_.extract(it);
    // Any file already at the destination is dropped before the node goes back in, so the rename
    // replaces it. Renaming a file onto its own path finds nothing here, since its node is already
    // out, and puts the file back unchanged.
    if (auto there = files_.find(*b); there != files_.end())
        files_.erase(there);
    node.key().assign(*b);
    files_.insert(std::move(node));
    return Status::success();
}

Status MemoryFileSystem::removeFile(const std::string& path) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return normal.status();
    // Only files are removed; a folder path reports not found.
    auto it = files_.find(*normal);
    if (it == files_.end())
        return failure("impossible de supprimer le fichier", path, "introuvable");
    files_.erase(it);
    return Status::success();
}

Status MemoryFileSystem::createFolder(const std::string& path) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return normal.status();
    // A file with that name blocks the folder, so no path is both a file and a folder.
    if (files_.count(*normal))
        return failure("impossible de créer le dossier", path, "un fichier porte ce nom");
    // Creating a folder that already exists succeeds and changes nothing.
    if (isFolder(*normal))
        return Status::success();
    // Works one level at a time: "c:\\a\\b" fails unless "c:\\a" exists, unlike makeFolder.
    if (!parentExists(*normal))
        return failure("impossible de créer le dossier", path, "dossier introuvable");
    folders_.emplace(*normal);
    return Status::success();
}

Result<std::vector<std::string>> MemoryFileSystem::children(const std::string& folder,
                                                            bool folders) const {
    std::string scratch;
    auto normal = checked(folder, scratch);
    if (!normal)
        return normal.status();
    if (!isFolder(*normal))
        return failure("impossible de lire le dossier", folder, "introuvable");
    const auto prefix = prefixOf(*normal);
    std::vector<std::string> names;
    // Both containers are sorted: the folder's entries stand together from its prefix on.
    auto take = [&](std::string_view path) {
        // Returning false ends the scan at the first entry past the folder's range.
        if (!path.starts_with(prefix))
            return false;
        auto rest = path.substr(prefix.size());
        // Keeps only direct children. Under "c:\\a", "c:\\a\\b" is named "b", while "c:\\a\\b\\c"
        // is skipped without ending the scan. A root's own entry "c:\\" equals its prefix, leaves
        // rest empty and is skipped.
        if (!rest.empty() && rest.find('\\') == std::string_view::npos)
            names.emplace_back(rest);
        return true;
    };
    // The loops have empty bodies because take does the work in the condition. The names come out
    // in sorted order.
    if (folders)
        for (auto it = folders_.lower_bound(prefix); it != folders_.end() && take(*it); ++it) {
        }
    else
        for (auto it = files_.lower_bound(prefix); it != files_.end() && take(it->first); ++it) {
        }
    return names;
}

Result<std::vector<std::string>> MemoryFileSystem::listFiles(const std::string& folder) {
    return children(folder, false);
}

Result<std::vector<std::string>> MemoryFileSystem::listFolders(const std::string& folder) {
    return children(folder, true);
}

Result<std::vector<ListedFile>> MemoryFileSystem::listFilesWithInfo(const std::string& folder) {
    std::string scratch;
    auto normal = checked(folder, scratch);
    if (!normal)
        return normal.status();
    if (!isFolder(*normal))
        return failure("impossible de lire le dossier", folder, "introuvable");
    const auto prefix = prefixOf(*normal);
    std::vector<ListedFile> files;
    // The same scan as in children, over files, recording each direct child's size and stamp.
    for (auto it = files_.lower_bound(prefix);
         it != files_.end() && std::string_view(it->first).starts_with(prefix); ++it) {
        auto name = std::string_view(it->first).substr(prefix.size());
        if (name.find('\\') == std::string_view::npos)
            files.push_back({std::string(name), {it->second.bytes.size(), it->second.modifiedNs}});
    }
    return files;
}

bool MemoryFileSystem::folderExists(const std::string& path) {
    std::string scratch;
    auto normal = checked(path, scratch);
    // A path that checked refuses counts as no folder rather than as an error.
    return normal && isFolder(*normal);
}

Result<FileInfo> MemoryFileSystem::fileInfo(const std::string& path) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return normal.status();
    auto it = files_.find(*normal);
    if (it == files_.end())
        return failure("impossible de lire le fichier", path, "introuvable");
    // Only files have info; a folder path reports not found.
    return FileInfo{it->second.bytes.size(), it->second.modifiedNs};
}

std::vector<std::string> MemoryFileSystem::drives() {
    // A fixed list, whatever other roots folders_ may hold.
    return {"c:", "d:"};
}

std::string MemoryFileSystem::currentFolder(const std::string& drive) {
    // The drive of startFolder answers with startFolder, and every other drive answers with its
    // root.
    if (winpath::equalDrive(winpath::driveOf(startFolder), drive))
        return startFolder;
    return winpath::rootOf(drive);
}

void MemoryFileSystem::makeFolder(const std::string& path) {
    // Normalized without checked, so no drive, NUL or length test applies here.
    auto normal = winpath::normalize(path);
    // Walks up from the deepest folder, adding each missing one until it meets a folder already
    // held or the path becomes empty.
    while (!normal.empty() && !isFolder(normal)) {
        folders_.insert(normal);
        normal = winpath::parentOf(normal);
    }
}

void MemoryFileSystem::put(const std::string& path, std::string bytes) {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return; // a name no disk takes: the file is simply not there
    // A missing parent is made together with all its missing ancestors, so a file at any depth can
    // be placed in one call.
    if (!isFolder(parentIn(*normal)))
        makeFolder(std::string(parentIn(*normal)));
    // Replaces any file already there and stamps it as the newest change.
    files_.insert_or_assign(std::string(*normal), File{std::move(bytes), tick()});
}

std::string MemoryFileSystem::get(const std::string& path) const {
    // Normalized without checked, so a path that checked would refuse is simply looked up.
    auto it = files_.find(winpath::normalize(path));
    return it == files_.end() ? std::string{} : it->second.bytes;
}

bool MemoryFileSystem::holds(const std::string& path, std::string_view bytes) const {
    std::string scratch;
    auto normal = checked(path, scratch);
    if (!normal)
        return false;
    auto it = files_.find(*normal);
    return it != files_.end() && it->second.bytes == bytes;
}

bool MemoryFileSystem::exists(const std::string& path) const {
    // Counts files only; a folder path gives false.
    return files_.count(winpath::normalize(path)) > 0;
}

std::vector<std::string> MemoryFileSystem::everything() const {
    std::vector<std::string> all;
    // Folders get a trailing backslash so the list tells them apart from files, and the roots are
    // left out.
    for (const auto& folder : folders_)
        if (!winpath::isDriveRoot(folder))
            all.push_back(folder + "\\");
    for (const auto& [path, file] : files_)
        all.push_back(path);
    // Once files and folders are sorted together, a folder comes before its contents: "c:\\a\\"
    // precedes "c:\\a\\f".
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace passerelle::test
