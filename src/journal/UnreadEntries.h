#pragma once

#include "controls/Event.h"
#include "journal/Journal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace passerelle {

// The failures and warnings of the journal the operator has not looked at yet. An entry is
// read once the operator has had it in view by their own doing (scrolled to it, clicked in the
// list, or clicked the mark that counts them); an entry that merely passed through the list's
// view while newer ones came is still unread. Entries that leave a full journal are forgotten.
class UnreadEntries {
public:
    explicit UnreadEntries(Journal& journal);
    UnreadEntries(const UnreadEntries&) = delete;
    UnreadEntries& operator=(const UnreadEntries&) = delete;

    // The operator looked at rows `first` to `last` of journal.entries(), both included; rows
    // past the end are ignored.
    void seen(std::size_t first, std::size_t last);

    std::size_t failures() const { return failures_.size(); }
    std::size_t warnings() const { return warnings_.size(); }
    // The row in journal.entries() of the oldest unread entry, if there is one.
    std::optional<std::size_t> oldestRow() const;

    // What the mark says, "" when everything was read:
    //   "1 échec non lu", "2 échecs et 1 avertissement non lus", "3 avertissements non lus".
    std::string markText() const;

    // Raised when the counts change.
    Event<> changed;

private:
    std::uint64_t firstNumber() const;
    void onAdded(const JournalEntry& entry);
    void onDropped();

    Journal& journal_;
    // Entries by their number since the start: the n-th entry ever added is number n - 1.
    std::set<std::uint64_t> failures_;
    std::set<std::uint64_t> warnings_;
    ScopedConnection added_;
    ScopedConnection dropped_;
};

} // namespace passerelle
