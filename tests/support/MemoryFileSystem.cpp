#include "support/MemoryFileSystem.h"

#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle::test {

namespace {

Status failure(const std::string& what, const std::string& path, const std::string& reason) {
    return Status::failure(what + " " + path + " : " + reason);
}

std::string prefixOf(const std::string& folder) {
    return winpath::isDriveRoot(folder) ? folder : folder + "\\";
}

} // namespace

class MemoryWriteHandle final : public WriteHandle {
public:
    MemoryWriteHandle(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

    Status write(std::string_view bytes) override {
        auto it = fs_.files_.find(path_);
        if (closed_ || it == fs_.files_.end())
            return failure("impossible d'écrire le fichier", path_, "fichier fermé");
        it->second.bytes.append(bytes);
        it->second.modifiedNs = fs_.tick();
        return Status::success();
    }
    Status flush() override { return Status::success(); }
    Status close() override {
        closed_ = true;
        return Status::success();
    }

private:
    MemoryFileSystem& fs_;
    std::string path_;
    bool closed_ = false;
};

MemoryFileSystem::MemoryFileSystem() {
    clear();
}

void MemoryFileSystem::clear() {
    files_.clear();
    folders_ = {"c:\\", "d:\\"};
}

Result<std::string> MemoryFileSystem::checked(const std::string& path) const {
    if (path.find('\0') != std::string::npos)
        return failure("chemin inaccessible", path.substr(0, path.find('\0')) + "…",
                       "caractère nul");
    auto normal = winpath::normalize(path);
    if (normal.empty() || !folders_.count(winpath::rootOf(winpath::driveOf(normal))))
        return failure("chemin inaccessible", path.empty() ? std::string("(vide)") : path,
                       "lecteur introuvable");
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

bool MemoryFileSystem::parentExists(const std::string& normal) const {
    return isFolder(winpath::parentOf(normal));
}

Result<std::string> MemoryFileSystem::readFile(const std::string& path) {
    auto normal = checked(path);
    if (!normal)
        return normal.status();
    if (isFolder(*normal))
        return failure("impossible d'ouvrir le fichier", path, "c'est un dossier");
    auto it = files_.find(*normal);
    if (it == files_.end())
        return failure("impossible d'ouvrir le fichier", path, "introuvable");
    if (it->second.bytes.size() > kLargestFileRead)
        return failure("impossible de lire le fichier", path, "trop volumineux (plus de 1 Go)");
    return it->second.bytes;
}

Result<std::unique_ptr<WriteHandle>> MemoryFileSystem::createFile(const std::string& path) {
    auto normal = checked(path);
    if (!normal)
        return normal.status();
    if (winpath::isDriveRoot(*normal) || isFolder(*normal))
        return failure("impossible de créer le fichier", path, "c'est un dossier");
    if (!parentExists(*normal))
        return failure("impossible de créer le fichier", path, "dossier introuvable");
    files_[*normal] = {{}, tick()};
    return std::unique_ptr<WriteHandle>(std::make_unique<MemoryWriteHandle>(*this, *normal));
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    auto a = checked(from);
    auto b = checked(to);
    if (!a)
        return a.status();
    if (!b)
        return b.status();
    auto it = files_.find(*a);
    if (it == files_.end())
        return failure("impossible de remplacer le fichier", to, "introuvable");
    if (isFolder(*b) || !parentExists(*b))
        return failure("impossible de remplacer le fichier", to,
                       isFolder(*b) ? "c'est un dossier" : "dossier introuvable");
    auto file = std::move(it->second);
    files_.erase(it);
    files_[*b] = std::move(file);
    return Status::success();
}

Status MemoryFileSystem::removeFile(const std::string& path) {
    auto normal = checked(path);
    if (!normal)
        return normal.status();
    if (files_.erase(*normal) == 0)
        return failure("impossible de supprimer le fichier", path, "introuvable");
    return Status::success();
}

Status MemoryFileSystem::createFolder(const std::string& path) {
    auto normal = checked(path);
    if (!normal)
        return normal.status();
    if (files_.count(*normal))
        return failure("impossible de créer le dossier", path, "un fichier porte ce nom");
    if (isFolder(*normal))
        return Status::success();
    if (!parentExists(*normal))
        return failure("impossible de créer le dossier", path, "dossier introuvable");
    folders_.insert(*normal);
    return Status::success();
}

Result<std::vector<std::string>> MemoryFileSystem::children(const std::string& folder,
                                                            bool folders) const {
    auto normal = checked(folder);
    if (!normal)
        return normal.status();
    if (!isFolder(*normal))
        return failure("impossible de lire le dossier", folder, "introuvable");
    const auto prefix = prefixOf(*normal);
    std::vector<std::string> names;
    // Both containers are sorted: the folder's entries stand together from its prefix on.
    auto take = [&](const std::string& path) {
        if (!path.starts_with(prefix))
            return false;
        auto rest = path.substr(prefix.size());
        if (!rest.empty() && rest.find('\\') == std::string::npos)
            names.push_back(std::move(rest));
        return true;
    };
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

bool MemoryFileSystem::folderExists(const std::string& path) {
    auto normal = checked(path);
    return normal && isFolder(*normal);
}

Result<FileInfo> MemoryFileSystem::fileInfo(const std::string& path) {
    auto normal = checked(path);
    if (!normal)
        return normal.status();
    auto it = files_.find(*normal);
    if (it == files_.end())
        return failure("impossible de lire le fichier", path, "introuvable");
    return FileInfo{it->second.bytes.size(), it->second.modifiedNs};
}

std::vector<std::string> MemoryFileSystem::drives() {
    return {"c:", "d:"};
}

std::string MemoryFileSystem::currentFolder(const std::string& drive) {
    if (winpath::equalDrive(winpath::driveOf(startFolder), drive))
        return startFolder;
    return winpath::rootOf(drive);
}

void MemoryFileSystem::makeFolder(const std::string& path) {
    auto normal = winpath::normalize(path);
    while (!normal.empty() && !isFolder(normal)) {
        folders_.insert(normal);
        normal = winpath::parentOf(normal);
    }
}

void MemoryFileSystem::put(const std::string& path, std::string bytes) {
    auto normal = checked(path);
    if (!normal)
        return; // a name no disk takes: the file is simply not there
    makeFolder(winpath::parentOf(*normal));
    files_[*normal] = {std::move(bytes), tick()};
}

std::string MemoryFileSystem::get(const std::string& path) const {
    auto it = files_.find(winpath::normalize(path));
    return it == files_.end() ? std::string{} : it->second.bytes;
}

bool MemoryFileSystem::exists(const std::string& path) const {
    return files_.count(winpath::normalize(path)) > 0;
}

std::vector<std::string> MemoryFileSystem::everything() const {
    std::vector<std::string> all;
    for (const auto& folder : folders_)
        if (!winpath::isDriveRoot(folder))
            all.push_back(folder + "\\");
    for (const auto& [path, file] : files_)
        all.push_back(path);
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace passerelle::test
