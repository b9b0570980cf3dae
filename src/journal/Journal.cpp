#include "journal/Journal.h"

namespace passerelle {

const char* journalKindWord(JournalKind kind) {
    switch (kind) {
    case JournalKind::Done:
        return "OK";
    case JournalKind::Information:
        return "Info";
    case JournalKind::Warning:
        return "Attention";
    case JournalKind::Failed:
        return "Échec";
    }
    return "";
}

void Journal::add(JournalKind kind, std::string text) {
    for (auto& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (entries_.size() >= maxEntries_) {
        entries_.pop_front();
        oldestDropped.emit();
    }
    entries_.push_back(
        {clock_.dateToday(), clock_.timeOfDay(), kind, std::move(text), clock_.clockTime()});
    ++addedCount_;
    // A copy: a handler that adds an entry of its own may push this one out of a full journal.
    const JournalEntry entry = entries_.back();
    added.emit(entry);
}

} // namespace passerelle
