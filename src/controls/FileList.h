#pragma once

#include "controls/Control.h"
#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <string>
#include <vector>

namespace passerelle {

// The files of one folder that match a pattern ("*.cl"), names without folder, sorted as
// text::lessIgnoringCase orders them (case ignored in the match and in the order). The listing
// is read when the folder is set and on refresh() only.
class FileList : public Control {
public:
    // Starts at the process's current folder (listed at once; an unreadable one lists nothing).
    FileList(std::string name, FileSystem& fs, std::string pattern, Rect geometry = {},
             std::string toolTip = {});

    const std::string& pattern() const { return pattern_; }

    // The folder listed: absolute, "\" at the end only at a drive root ("c:\").
    const std::string& path() const { return path_; }
    // Lists `folder`. Raises contentChanged, then pathChanged when the folder differs from the
    // one listed before (the selection is then cleared). Setting the folder already listed
    // re-reads it without pathChanged. A folder that cannot be listed leaves everything as it
    // was and returns the reason.
    Status setPath(const std::string& folder);

    // The selected name, "" when none is selected.
    const std::string& fileName() const;
    // A folder path moves the list there, as setPath. A file path moves the list to its
    // folder and selects the file. A bare name selects that entry (fails when not listed).
    // Neither raises clicked.
    Status setFileName(const std::string& nameOrPath);

    long listCount() const { return static_cast<long>(names_.size()); }
    // Entry i counted from 0; "" at or past the end.
    const std::string& list(long i) const;
    const std::vector<std::string>& names() const { return names_; }

    // -1 when nothing is selected.
    long listIndex() const { return index_; }
    // Selects entry i and raises clicked, as the user's click does (also when it was already
    // selected). -1 clears the selection without a click. Fails on an empty list and for an
    // index outside the list, leaving the selection as it was.
    Status setListIndex(long i);
    // The user clicked entry i. A click beside the entries (i outside the list: the empty
    // space below them) changes nothing: the chosen file stays chosen, and is drawn so again.
    Status click(long i);

    // Re-reads the folder. The selected name stays selected when it is still listed. When the
    // folder cannot be read the listing is emptied (the folder stays the same) and the reason
    // returned. Raises contentChanged only when the listing or the selection changed.
    Status refresh();
    // The same with a listing of `folder` read elsewhere (every file's name, matching or not,
    // in any order; or why the folder could not be read): applied only when `folder` is the
    // one listed, else ignored.
    Status showListing(const std::string& folder, const Result<std::vector<std::string>>& names);

    // The names of `all` that match `pattern`, in the list's order.
    static std::vector<std::string> sortedMatching(const std::string& pattern,
                                                   std::vector<std::string> all);

    Event<> clicked;        // Click
    Event<> pathChanged;    // PathChange
    Event<> contentChanged; // listing or selection changed, for drawing
    // The folder could not be listed (refresh, showListing): why.
    Event<const Status&> listingFailed;

private:
    Result<std::vector<std::string>> read(const std::string& folder);
    // Shows a sorted listing of `path_`, keeping the selection when its name is still listed.
    Status apply(Result<std::vector<std::string>> listing);

    FileSystem& fs_;
    std::string pattern_;
    std::string path_;
    std::vector<std::string> names_;
    long index_ = -1;
};

} // namespace passerelle
