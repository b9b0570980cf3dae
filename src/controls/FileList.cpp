/*
 * Lists the files of one folder that match a pattern, sorted with case ignored, and tracks the
 * selected one by index (-1 for none). Every listing, whether read here or handed in by
 * showListing, passes through sortedMatching, and apply keeps the selected name when it is still
 * listed. contentChanged, pathChanged, clicked and listingFailed tell front ends what happened.
 */
#include "controls/FileList.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle {

namespace {
// Returned by reference when nothing is selected or an index is out of range, so it must outlive
// every call.
const std::string kNothing;

// A drive prefix such as "d:" marks a path rather than a bare file name.
bool looksLikePath(const std::string& s) {
    return s.size() >= 2 && winpath::isDrive(std::string_view(s).substr(0, 2));
}
} // namespace

FileList::FileList(std::string name, FileSystem& fs, std::string pattern, Rect geometry,
                   std::string toolTip)
    : Control(std::move(name), geometry, std::move(toolTip)), fs_(fs), pattern_(std::move(pattern)),
      path_(winpath::normalize(fs.processCurrentFolder())) {
    // A folder that cannot be read leaves the list empty, and no error is reported.
    if (auto listing = read(path_))
        names_ = std::move(*listing);
}

std::vector<std::string> FileList::sortedMatching(const std::string& pattern,
                                                  std::vector<std::string> all) {
    // Sorting on upper-cased keys made once orders the names as text::lessIgnoringCase does
    // (case ignored, then the bytes), with plain byte comparisons.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(all.size());
    for (auto& n : all)
        if (text::matchesPattern(n, pattern))
            keyed.emplace_back(text::toUpper1252(n), std::move(n));
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

Result<std::vector<std::string>> FileList::read(const std::string& folder) {
    auto all = fs_.listFiles(folder);
    if (!all)
        return all.status();
    return sortedMatching(pattern_, std::move(*all));
}

Status FileList::setPath(const std::string& folder) {
    auto target = winpath::normalize(folder);
    if (target.empty())
        return Status::failure("chemin invalide : « " + folder + " »");
    auto listing = read(target);
    // On failure path_, names_ and the selection stay as they were.
    if (!listing)
        return listing.status();
    bool moved = target != path_;
    // In the same folder the selected name is looked for in the new listing and kept; another
    // folder starts with nothing selected.
    std::string selected = moved ? std::string{} : fileName();
    path_ = std::move(target);
    names_ = std::move(*listing);
    index_ = -1;
    if (!selected.empty()) {
        auto it = std::find(names_.begin(), names_.end(), selected);
        if (it != names_.end())
            index_ = it - names_.begin();
    }
    // contentChanged is raised even when nothing differs; pathChanged only when the folder moved.
    contentChanged.emit();
    if (moved)
        pathChanged.emit();
    return Status::success();
}

const std::string& FileList::fileName() const {
    return index_ < 0 ? kNothing : list(index_);
}

Status FileList::setFileName(const std::string& nameOrPath) {
    std::string name = nameOrPath;
    if (looksLikePath(nameOrPath)) {
        auto full = winpath::normalize(nameOrPath);
        // A path naming a folder just opens it. Otherwise its parent is opened and the last part
        // is chosen as the file.
        if (fs_.folderExists(full))
            return setPath(full);
        if (auto s = setPath(winpath::parentOf(full)); !s)
            return s;
        name = winpath::fileName(full);
    }
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end())
        return Status::failure("fichier absent de la liste " + path_ + " : " + name);
    long i = it - names_.begin();
    if (i != index_) {
        index_ = i;
        contentChanged.emit();
    }
    return Status::success();
}

const std::string& FileList::list(long i) const {
    if (i < 0 || i >= listCount())
        return kNothing;
    return names_[static_cast<std::size_t>(i)];
}

Status FileList::setListIndex(long i) {
    // -1 clears the selection without raising clicked.
    if (i == -1) {
        if (index_ != -1) {
            index_ = -1;
            contentChanged.emit();
        }
        return Status::success();
    }
    if (names_.empty())
        return Status::failure("aucun fichier " + pattern_ + " dans " + path_);
    // The message counts from 1: index 4 reads "numéro 5".
    if (i < 0 || i >= listCount())
        return Status::failure("pas de fichier numéro " + std::to_string(i + 1) + " dans " + path_);
    if (i != index_) {
        index_ = i;
        contentChanged.emit();
    }
    // Raised even when this index was already selected.
    clicked.emit();
    return Status::success();
}

Status FileList::click(long i) {
    // A click past the list selects nothing and only asks for a redraw.
    if (i < 0 || i >= listCount()) {
        contentChanged.emit();
        return Status::success();
    }
    return setListIndex(i);
}

Status FileList::refresh() {
    return apply(read(path_));
}

Status FileList::showListing(const std::string& folder,
                             const Result<std::vector<std::string>>& names) {
    // A listing of another folder than path_ is dropped without effect.
    if (folder != path_)
        return Status::success();
    if (!names)
        return apply(names.status());
    return apply(sortedMatching(pattern_, *names));
}

Status FileList::apply(Result<std::vector<std::string>> listing) {
    if (!listing) {
        // contentChanged is raised only if something was shown; listingFailed is always raised.
        bool hadAny = !names_.empty() || index_ != -1;
        names_.clear();
        index_ = -1;
        if (hadAny)
            contentChanged.emit();
        listingFailed.emit(listing.status());
        return listing.status();
    }
    std::string selected = fileName();
    long index = -1;
    if (!selected.empty()) {
        // The binary search needs sortedMatching's order to agree with lessIgnoringCase; the
        // exact-bytes check then refuses a name that differs only in case.
        auto it = std::lower_bound(listing->begin(), listing->end(), selected,
                                   [](const std::string& a, const std::string& b) {
                                       return text::lessIgnoringCase(a, b);
                                   });
        if (it != listing->end() && *it == selected)
            index = it - listing->begin();
    }
    // With the same names and the same selected position, nothing is raised.
    if (*listing == names_ && index == index_)
        return Status::success();
    names_ = std::move(*listing);
    index_ = index;
    contentChanged.emit();
    return Status::success();
}

} // namespace passerelle
