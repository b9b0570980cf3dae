#pragma once

#include "platform/FileSystem.h"
#include "platform/Report.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace passerelle {

// What one result conversion reads, as the windows hold it (program paths).
struct ResultInputs {
    std::string clPath; // full path of the camera result file (`chosenCameraFile`)
    std::string
        clName; // its name (`chosenCameraName`); the part before the first "." is the RaceId
    std::string lifFolder; // the *.lif folder, ending in "\" (`lifFolderLabel`)
    bool star = false;     // OSV STAR columns when true, Scan 'O' Vision otherwise
    std::string
        workFolder; // where the StarlistTemp copies are (`workingFolder` of `WorkingFolderDialog`)
    // The camera file's bytes when the caller has read them already (then `clPath` is only
    // named, not read again); null to read `clPath`.
    const std::string* bytes = nullptr;
    // Picked by the automatic mode: a file with no result line (cut after its header, or a
    // race saved before anyone finished) writes nothing; the camera saves it again.
    bool requireResults = false;
    // What the caller remembers of the *.lif files of `lifFolder`: file name -> the camera file
    // whose conversion last wrote it. Which race a file holds is then known for sure: after a
    // start list renamed a race, two camera files may give the same race number, round and
    // heat, and one must not replace the other's results.
    std::map<std::string, std::string> lifWrittenFrom{};
    // Picked by every conversion the program makes (by hand too): when the race name the camera
    // printed leads to another race's line of the copy (this race renamed in LOGICA since the
    // camera saved it, another race of its old name), the race number, round and heat come from
    // this race's own line, which its RaceId names, and a note says so. The results never land on
    // another race's *.lif.
    bool ownRace = false;
    // Converted again for its start list alone: the results go under this *.lif name, the one
    // they went under before, and only if the race's own line is found; else nowhere.
    std::optional<std::string> onlyInto{};
};

struct ResultOutcome {
    // The name to add to `writtenLifNames` (the *.lif file name, without folder); absent when the
    // run did not get that far (empty `clPath`, or a camera file that cannot be read).
    std::optional<std::string> writtenLifName;
    std::string lifPath; // the *.lif file written, empty when none was
    // The *.lif already held exactly these bytes and was left as it was; `lifPath` names it
    // all the same.
    bool lifUnchanged = false;
    // What was read is no camera result file (a picture, a note, a file with neither race
    // name nor result), or gives its *.lif no name: nothing written, and converting the same
    // file again would give the same.
    bool notCameraResult = false;
    // Every name the race's *.lif may take holds another race: trying again gives the same
    // until someone tidies the folder.
    bool noFreeName = false;
    // `requireResults` and the file holds no result line: nothing written.
    bool noResults = false;
    // `onlyInto` and the results would go under another name: nothing written.
    bool raceMoved = false;
    // The race's *.lif is held by another program (LOGICA importing it): nothing written, the
    // same name is written once it is free.
    bool lifHeld = false;
    // The race's StarlistTemp copy as the run read it: the hash of its bytes, or kNoCopy when
    // there was none to read; empty when the run never looked it up (no race in the file).
    std::optional<std::uint64_t> startListCopyHash;
    Report report;
};

// What startListCopyHash holds for a race without a copy.
inline constexpr std::uint64_t kNoCopy = 0;

// The race's StarlistTemp copy that a conversion of these inputs reads.
std::string startListCopyPath(const ResultInputs& inputs);
// The hash of that copy's bytes as they are now, kNoCopy when it cannot be read: what a *.lif
// made now would be made from.
std::uint64_t startListCopyHashNow(FileSystem& fs, const ResultInputs& inputs);

// Converts one camera result file into its LOGICA result file (`convertChosenCameraFile`).
//
// The camera file may be Windows-1252 (as cameras write), UTF-8 or UTF-16 (a file edited or
// exported elsewhere); it is read as the same file in Windows-1252 would be.
//
// The *.lif file is named after the race name the camera printed, made safe to create inside
// `lifFolder` (a name can neither leave the folder nor name a device), and replaces a file
// of that name holding the same race (race number, round and heat of its first line) whole:
// LOGICA sees the old file or the new one, never half of one. A file of that name holding
// another race (two heats sharing a race name) is never replaced: the results go under the
// first of "NAME (2).lif", "NAME (3).lif", ... that is free or holds this race, and a note
// says so; a file `lifWrittenFrom` says another camera file wrote holds another race, one it
// says this camera file wrote holds this one. `writtenLifName` and `lifPath` name the file
// actually written.
//
// A *.lif that already holds the very bytes is not written again (`lifUnchanged`).
//
// Report: an error when the camera file cannot be read or is no camera result file (nothing
// written, no entry) or the *.lif file cannot be written (the entry is still given); a warning
// when the race's StarlistTemp copy cannot be read, in which case the race number, round and
// heat come from the file name and the names and clubs as the camera printed them. When the
// copy was read, a warning for each doubtful result names the race and the result
// (startlistcheck): a bib not in the race's start list, a bib on several lines, a competitor in
// another lane than his own; the *.lif is written all the same, as the camera gave it.
ResultOutcome convertResult(FileSystem& fs, const ResultInputs& inputs);

} // namespace passerelle
