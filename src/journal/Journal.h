#pragma once

#include "controls/Event.h"
#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace passerelle {

// What an entry tells the person at the meeting, from good news to bad.
enum class JournalKind {
    Done,        // a conversion wrote everything it had to
    Information, // the program did something worth knowing (started, mode switched on)
    Warning,     // something was written, but not all of it; or a step the user can fix
    Failed,      // nothing was written, or a step could not be done
};

// A word for each kind, as the journal file writes it: "OK", "Info", "Attention", "Échec".
const char* journalKindWord(JournalKind kind);

struct JournalEntry {
    std::string date; // "2026-12-13", the day the entry was added
    std::string time; // the time of day, in the system's time format (for the windows)
    JournalKind kind = JournalKind::Information;
    std::string text;      // the whole French text, one line
    std::string clockTime; // the time of day as "14:03:22", whatever the system's format
};

// Everything that happened during the session, oldest first: every outcome the windows or the
// automatic mode report. Only the newest kMaxEntries are kept; the journal file (JournalFile)
// keeps more. Front ends draw entries() and follow `added` and `oldestDropped`.
class Journal {
public:
    static constexpr std::size_t kMaxEntries = 10'000;

    explicit Journal(Clock& clock, std::size_t maxEntries = kMaxEntries)
        : clock_(clock), maxEntries_(maxEntries == 0 ? 1 : maxEntries) {}
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Stamps `text` with the clock's date and time (in both forms). Line breaks inside it become
    // spaces, so that one entry is always one line wherever it is shown or written. A handler of
    // `added` may add entries of its own.
    void add(JournalKind kind, std::string text);

    const std::deque<JournalEntry>& entries() const { return entries_; }
    // Entries added since the start, kept or not.
    std::uint64_t addedCount() const { return addedCount_; }

    // Raised once the oldest entry is gone (the journal was full), before `added` for the entry
    // that made room: a view drops its first row.
    Event<> oldestDropped;
    // Raised for each entry, once it is the last of entries().
    Event<const JournalEntry&> added;

private:
    Clock& clock_;
    std::size_t maxEntries_;
    std::deque<JournalEntry> entries_;
    std::uint64_t addedCount_ = 0;
};

} // namespace passerelle
