#include "wholefile/WholeFile.h"

#include <algorithm>

namespace passerelle::whole {

void noticed(Pending& file, FolderEvent::Kind kind, std::int64_t nowNs, bool reportsClose) {
    file.lastNoticeNs = nowNs;
    file.compareBytes = true;
    file.unterminated = false;
    switch (kind) {
    case FolderEvent::Kind::Written:
        file.writerOpen = reportsClose;
        file.closed = false;
        file.renamedIn = false;
        break;
    case FolderEvent::Kind::Closed:
        file.writerOpen = false;
        file.closed = true;
        break;
    case FolderEvent::Kind::Renamed:
        file.writerOpen = false;
        file.closed = false;
        file.renamedIn = true;
        break;
    case FolderEvent::Kind::Removed:
        file.writerOpen = false;
        file.closed = false;
        file.renamedIn = false;
        break;
    }
}

void looked(Pending& file, const std::optional<FileInfo>& info, std::int64_t takenNs) {
    // A listing handed back after a later one (two in flight) says nothing new.
    if (file.listed && takenNs < file.lastLookNs)
        return;
    if (!file.listed || file.seen != info) {
        file.seen = info;
        file.seenSinceNs = takenNs;
        file.unterminated = false;
    }
    file.lastLookNs = takenNs;
    file.listed = true;
}

std::int64_t stabilityFor(const Pending& file, const FolderPace& pace, const Times& times) {
    if (file.unterminated)
        return times.unterminatedNs;
    if (file.renamedIn || (file.closed && pace.fast && !pace.lostForGood))
        return times.fastNs;
    return times.stableNs;
}

Verdict judge(const Pending& file, const FolderPace& pace, const Times& times) {
    const auto stability = stabilityFor(file, pace, times);
    if (!file.listed)
        return Verdict::waitUntil(file.lastNoticeNs, stability); // a listing first
    if (!file.seen) {
        // Said to be written since the listing that missed it (or at its very moment): the
        // next one finds it.
        if (file.lastNoticeNs != 0 && file.lastNoticeNs >= file.lastLookNs)
            return Verdict::waitUntil(file.lastNoticeNs, stability);
        return Verdict::notAFile();
    }
    // Quiet since the first listing that found it as it is, since the last thing said of it,
    // and since another program was last found writing it.
    auto from = std::max({file.seenSinceNs, file.lastNoticeNs, file.busyNs});
    auto need = stability;
    if (file.writerOpen)
        need = std::max(need, times.writerOpenNs);
    const auto due = from + need;
    // Only a listing taken after that moment tells: a notice's time is when we heard it, so a
    // listing taken at the same moment may predate the change.
    if (file.lastLookNs >= due && file.lastLookNs > file.lastNoticeNs)
        return Verdict::whole(stability);
    return Verdict::waitUntil(std::max(due, file.lastNoticeNs + 1), stability);
}

ReadCheck checkRead(const FileInfo& approved, const std::optional<FileInfo>& before,
                    const std::optional<FileInfo>& after, std::string_view bytes,
                    bool acceptUnterminated) {
    if (!before || !after || *before != approved || *after != approved ||
        bytes.size() != approved.size)
        return ReadCheck::Changed;
    const bool ended = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    if (!ended && !acceptUnterminated)
        return ReadCheck::Unterminated;
    return ReadCheck::Fine;
}

bool changedAgain(FolderPace& pace, const Taken& taken, std::int64_t nowNs, const Times& times) {
    if (nowNs - taken.atNs >= times.soonNs)
        return false; // a correction, not a writer coming back to its file
    const bool hadFast = pace.fast && !pace.lostForGood;
    pace.lostForGood = true;
    pace.fast = false;
    return hadFast;
}

bool stillAsTaken(FolderPace& pace, const Taken& taken, std::int64_t nowNs, const Times& times) {
    if (nowNs - taken.atNs < times.soonNs)
        return false;
    if (taken.closedByWriter && !pace.lostForGood && ++pace.closedForGood >= times.closesToEarn)
        pace.fast = true;
    return true;
}

} // namespace passerelle::whole
