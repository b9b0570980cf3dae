#pragma once

#include "platform/FileSystem.h"
#include "platform/FolderWatcher.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace passerelle {

// When a file another program writes (a camera file, a start list LOGICA saves) is whole, for
// both directions of the automatic mode. Plain data and pure functions: what the system said,
// what our own listings found and when each was taken, in; a verdict out. Every time is the
// clock's steady time; file times are only ever compared with file times (the writer's PC may
// be minutes off ours).
//
// Never on a notice alone: a file is whole once two of our own listings, taken a stability
// time apart, found the same size and time, nothing was said of it since the first of them,
// and no writer holds it open where the system can tell. The stability time is about 2 s (a
// share caches times, a writer pauses between pieces); a file renamed into place, or one closed
// in a folder whose writer has shown that it closes its files for good, needs a few hundred
// milliseconds; a file whose last line has no line end (its writer most likely paused in the
// middle of a line) needs much longer.
namespace whole {

struct Times {
    std::int64_t stableNs = 2'200'000'000;
    std::int64_t fastNs = 300'000'000;
    std::int64_t unterminatedNs = 10'000'000'000;
    // A writer the system never said closed the file (a link made to a whole file, a writer
    // that maps it): waited for that long without change at most.
    std::int64_t writerOpenNs = 30'000'000'000;
    // A file changing again this soon after it was taken as whole: its writer reopens files or
    // pauses past the stability time.
    std::int64_t soonNs = 10'000'000'000;
    // Files closed and left alone that earn a folder the short stability time.
    int closesToEarn = 2;
};

inline const Times kTimes{};

// One file not taken as whole yet.
struct Pending {
    std::optional<FileInfo> seen;  // what the last listing found; none: not listed
    std::int64_t seenSinceNs = 0;  // when the first listing that found `seen` was taken
    bool listed = false;           // a listing looked for it
    std::int64_t lastLookNs = 0;   // when the last listing was taken
    std::int64_t lastNoticeNs = 0; // when the system last said it changed; 0: never
    bool writerOpen = false;       // written and not closed since (where the system tells closes)
    bool closed = false;           // its writer was said to close it, not written since
    bool renamedIn = false;        // renamed into the folder whole, not written since
    bool unterminated = false;     // the last read found no line end at its end
    std::int64_t busyNs = 0;       // when another program was last found holding it for writing
    bool compareBytes = false;     // told it was written: the bytes decide, not its size and time
};

// What the folder's writer has shown of itself.
struct FolderPace {
    int closedForGood = 0;    // files closed, taken as whole, and not written again soon after
    bool fast = false;        // earned the short stability time
    bool lostForGood = false; // a writer reopened or paused: no short time until restart
};

struct Verdict {
    enum class Kind {
        Whole,     // read it now
        WaitUntil, // look again at `atNs` (steady)
        NotAFile,  // gone from the folder: nothing to convert
    };
    Kind kind = Kind::WaitUntil;
    std::int64_t atNs = 0;
    std::int64_t stabilityNs = 0; // what the verdict asked for

    static Verdict whole(std::int64_t stabilityNs) { return {Kind::Whole, 0, stabilityNs}; }
    static Verdict waitUntil(std::int64_t at, std::int64_t stabilityNs) {
        return {Kind::WaitUntil, at, stabilityNs};
    }
    static Verdict notAFile() { return {Kind::NotAFile, 0, 0}; }
};

// The system said something of the file at `nowNs`. `reportsClose`: the system tells when a
// writer closes a file (else a Written says nothing of whether it is still open).
void noticed(Pending& file, FolderEvent::Kind kind, std::int64_t nowNs, bool reportsClose);
// One of our listings, taken at `takenNs`, found `info` (none: the file was not listed).
void looked(Pending& file, const std::optional<FileInfo>& info, std::int64_t takenNs);
// The stability time the file needs in that folder.
std::int64_t stabilityFor(const Pending& file, const FolderPace& pace, const Times& times = kTimes);
Verdict judge(const Pending& file, const FolderPace& pace, const Times& times = kTimes);

// What a read of a file judged whole found of its bytes; none when they are fine to convert.
// `approved` is what the listings agreed on; `before` and `after` the file's facts around the
// read. `acceptUnterminated`: the file waited the long time already.
enum class ReadCheck { Fine, Changed, Unterminated };
ReadCheck checkRead(const FileInfo& approved, const std::optional<FileInfo>& before,
                    const std::optional<FileInfo>& after, std::string_view bytes,
                    bool acceptUnterminated);

// A file was taken as whole and converted: `closedByWriter` when its writer was said to close
// it (a file renamed into place says nothing of the writer).
struct Taken {
    std::int64_t atNs = 0;
    bool closedByWriter = false;
};
// A file taken at `taken` changed again at `nowNs`. Returns true when the folder loses its
// short stability time by it (the journal says so).
bool changedAgain(FolderPace& pace, const Taken& taken, std::int64_t nowNs,
                  const Times& times = kTimes);
// A file taken at `taken` is still as it was at `nowNs`. Returns true once it can no longer
// count against the folder (the caller forgets it).
bool stillAsTaken(FolderPace& pace, const Taken& taken, std::int64_t nowNs,
                  const Times& times = kTimes);

} // namespace whole
} // namespace passerelle
