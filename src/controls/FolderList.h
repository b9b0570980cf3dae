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
    // The sub-folders are read again first ("Cliquer une fois pour raffraichir"): one that has
    // gone leaves the list, and a current folder that has gone is left (leaveIfGone).
    Status click(long i);
    // The user opened entry i (double click): moves there, as setPath. A folder that has gone
    // leaves the list, and the reason is returned.
    Status open(long i);
    // Re-reads the sub-folders of the current folder; one that has gone is left (leaveIfGone).
    Status refresh();

    // When the current folder no longer exists (deleted or renamed) while its drive still
    // answers, moves to the nearest folder above it that exists: raises `changed`, then
    // `folderGone` with the folder that went; returns whether it moved. A drive that does not
    // answer (a share whose PC is down) moves nothing: the folder may come back.
    bool leaveIfGone();

    Event<> changed;                      // Change: the folder changed
    Event<> clicked;                      // Click
    Event<> contentChanged;               // entries or highlight changed, for drawing
    Event<const std::string&> folderGone; // the folder the list left; path() is where it went

private:
    Result<std::vector<FolderEntry>> read(const std::string& folder);

    FileSystem& fs_;
    std::string path_;
    std::vector<FolderEntry> entries_;
    long index_ = -1;
};

// Whether a listing failed because the folder is not there, rather than because its drive or
// its network does not answer: only then is it worth looking for the folder above it.
bool saysFolderGone(const Status& why);

} // namespace passerelle
