#pragma once

#include "controls/Control.h"
#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <string>
#include <vector>

namespace passerelle {

// One line of a folder list as a front end draws it: the folders from the drive's root down to
// the current one (open), then the current folder's sub-folders, sorted case ignored.
struct FolderEntry {
    std::string name; // "c:\" for the root, else the folder's own name
    std::string path; // full path of that folder
    int depth = 0;    // indentation: 0 for the root
    bool open = false;

    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// A folder chooser. Its `path` is the chosen folder: absolute, "\" at the end only at a drive
// root ("c:\").
class FolderList : public Control {
public:
    // Starts at the process's current folder.
    FolderList(std::string name, FileSystem& fs, Rect geometry = {}, std::string toolTip = {});

    const std::string& path() const { return path_; }
    // Moves to `folder` and raises `changed` when the folder differs (setting the same folder
    // re-reads its sub-folders quietly). `folder` may be a bare drive such as "d:", as a drive
    // list gives it: the list then moves to that drive's current folder
    // (FileSystem::currentFolder), or stays where it is when it is already on that drive, so
    // that a folder chosen on a drive survives the drive list being set to the same drive.
    // A folder that cannot be read leaves everything as it was and returns the reason.
    Status setPath(const std::string& folder);

    const std::vector<FolderEntry>& entries() const { return entries_; }
    // The highlighted entry; after a move, the current folder's entry.
    long listIndex() const { return index_; }

    // The user clicked entry i once: it is highlighted and `clicked` raised; the folder stays.
    Status click(long i);
    // The user opened entry i (double click): moves there, as setPath.
    Status open(long i);
    // Re-reads the sub-folders of the current folder.
    Status refresh();

    Event<> changed;        // Change: the folder changed
    Event<> clicked;        // Click
    Event<> contentChanged; // entries or highlight changed, for drawing

private:
    Result<std::vector<FolderEntry>> read(const std::string& folder);

    FileSystem& fs_;
    std::string path_;
    std::vector<FolderEntry> entries_;
    long index_ = -1;
};

} // namespace passerelle
