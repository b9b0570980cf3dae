/*
 * Keeps a folder chooser's entries: the folders from the drive root down to the current one,
 * marked open, then its sub-folders sorted case ignored. read builds that list. setPath reads a
 * target and, only on success, replaces path_, entries_ and index_ together, raising
 * contentChanged before changed. click, open and refresh all go back through setPath, and refresh
 * first lets leaveIfGone climb to the nearest existing parent when the current folder has
 * vanished.
 */
#include "controls/FolderList.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle {

FolderList::FolderList(std::string name, FileSystem& fs, Rect geometry, std::string toolTip)
    : Control(std::move(name), geometry, std::move(toolTip)), fs_(fs),
      path_(winpath::normalize(fs.processCurrentFolder())) {
    if (auto entries = read(path_)) {
        entries_ = std::move(*entries);
    } else {
        // The current folder cannot be read: still show where the list stands.
        entries_ = {{path_, path_, 0, true}};
    }
    index_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].open)
            index_ = static_cast<long>(i);
}

Result<std::vector<FolderEntry>> FolderList::read(const std::string& folder) {
    auto subfolders = fs_.listFolders(folder);
    if (!subfolders)
        return subfolders.status();
    std::vector<FolderEntry> entries;
    entries.reserve(1 + std::count(folder.begin(), folder.end(), '\\') + subfolders->size());
    std::string root = winpath::rootOf(winpath::driveOf(folder));
    entries.push_back({root, root, 0, true});
    std::string_view rest = std::string_view(folder).substr(root.size());
    std::string walked = root;
    int depth = 0;
    while (!rest.empty()) {
        auto end = rest.find('\\');
        std::string part(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        walked = winpath::join(walked, part);
        entries.push_back({part, walked, ++depth, true});
    }
    std::sort(
        subfolders->begin(), subfolders->end(),
        [](const std::string& a, const std::string& b) { return text::lessIgnoringCase(a, b); });
    for (auto& sub : *subfolders)
        entries.push_back({sub, winpath::join(folder, sub), depth + 1, false});
    return entries;
}

Status FolderList::setPath(const std::string& folder) {
    std::string target;
    // A bare drive such as d: keeps the current folder when path_ is already on that drive;
    // otherwise the file system gives that drive's current folder.
    if (folder.size() == 2 && winpath::isDrive(folder)) {
        target = winpath::equalDrive(winpath::driveOf(path_), folder)
                     ? path_
                     : winpath::normalize(fs_.currentFolder(folder));
    } else {
        target = winpath::normalize(folder);
    }
    if (target.empty())
        return Status::failure("chemin invalide : « " + folder + " »");
    auto entries = read(target);
    if (!entries)
        return entries.status();
    bool moved = target != path_;
    long index = 0;
    for (std::size_t i = 0; i < entries->size(); ++i)
        if ((*entries)[i].open)
            index = static_cast<long>(i);
    // Worked out before the members are overwritten, so a re-read that changes nothing raises
    // nothing.
    bool redraw = moved || *entries != entries_ || index != index_;
    path_ = std::move(target);
    entries_ = std::move(*entries);
    index_ = index;
    if (redraw)
        contentChanged.emit();
    if (moved)
        changed.emit();
    return Status::success();
}

Status FolderList::click(long i) {
    if (i < 0 || i >= static_cast<long>(entries_.size()))
        return Status::failure("pas de dossier numéro " + std::to_string(i + 1) + " dans " + path_);
    // Copied, not referenced, because refresh replaces entries_.
    const std::string chosen = entries_[static_cast<std::size_t>(i)].path;
    // A folder that cannot be read is said by its file list, which the click refreshes too.
    refresh();
    // The entry clicked, where the fresh listing puts it; gone, the current folder.
    long index = index_;
    for (std::size_t at = 0; at < entries_.size(); ++at)
        if (entries_[at].path == chosen)
            index = static_cast<long>(at);
    if (index != index_) {
        index_ = index;
        contentChanged.emit();
    }
    clicked.emit();
    return Status::success();
}

Status FolderList::open(long i) {
    if (i < 0 || i >= static_cast<long>(entries_.size()))
        return Status::failure("pas de dossier numéro " + std::to_string(i + 1) + " dans " + path_);
    std::string target = entries_[static_cast<std::size_t>(i)].path;
    auto status = setPath(target);
    // Only a failure whose folder no longer exists triggers the refresh; setPath's status is
    // returned either way.
    if (!status && !fs_.folderExists(target))
        refresh(); // it leaves the list
    return status;
}

Status FolderList::refresh() {
    // When leaveIfGone moved, its setPath has already re-read the nearest folder.
    if (leaveIfGone())
        return Status::success();
    return setPath(path_);
}

bool FolderList::leaveIfGone() {
    if (fs_.folderExists(path_))
        return false;
    std::string nearest = path_;
    do {
        auto up = winpath::parentOf(nearest);
        if (up.empty() || up == nearest)
            return false; // not even the drive answers
        nearest = std::move(up);
    } while (!fs_.folderExists(nearest));
    // Copied before setPath overwrites path_, so folderGone carries the old folder and follows the
    // changed that setPath raised.
    const std::string gone = path_;
    if (!setPath(nearest))
        return false;
    folderGone.emit(gone);
    return true;
}

bool saysFolderGone(const Status& why) {
    const auto& text = why.message();
    // Only a failed status counts, and only when its message ends in one of the two not-found
    // suffixes.
    return !why.ok() &&
           (text.ends_with(" : introuvable") || text.ends_with(" : dossier introuvable"));
}

} // namespace passerelle
