#include "journal/UnreadEntries.h"

#include <iterator>

namespace passerelle {

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

UnreadEntries::UnreadEntries(Journal& journal) : journal_(journal) {
    added_ = journal.added.connect([this](const JournalEntry& entry) { onAdded(entry); });
    dropped_ = journal.oldestDropped.connect([this] { onDropped(); });
}

std::uint64_t UnreadEntries::firstNumber() const {
    return journal_.addedCount() - journal_.entries().size();
}

void UnreadEntries::onAdded(const JournalEntry& entry) {
    const auto number = journal_.addedCount() - 1;
    if (entry.kind == JournalKind::Failed)
        failures_.insert(number);
    else if (entry.kind == JournalKind::Warning)
        warnings_.insert(number);
    else
        return;
    changed.emit();
}

void UnreadEntries::onDropped() {
    // Raised once the oldest is gone: everything before the first kept entry goes with it.
    const auto first = firstNumber();
    bool dropped = false;
    for (auto* unread : {&failures_, &warnings_})
        while (!unread->empty() && *unread->begin() < first) {
            unread->erase(unread->begin());
            dropped = true;
        }
    if (dropped)
        changed.emit();
}

void UnreadEntries::seen(std::size_t first, std::size_t last) {
    const auto rows = journal_.entries().size();
    if (rows == 0 || first >= rows || first > last)
        return;
    if (last >= rows)
        last = rows - 1;
    const auto from = firstNumber() + first, to = firstNumber() + last;
    const auto before = failures_.size() + warnings_.size();
    for (auto* unread : {&failures_, &warnings_})
        unread->erase(unread->lower_bound(from), unread->upper_bound(to));
    if (failures_.size() + warnings_.size() != before)
        changed.emit();
}

std::optional<std::size_t> UnreadEntries::oldestRow() const {
    std::optional<std::uint64_t> oldest;
    for (const auto* unread : {&failures_, &warnings_})
        if (!unread->empty() && (!oldest || *unread->begin() < *oldest))
            oldest = *unread->begin();
    if (!oldest)
        return std::nullopt;
    return static_cast<std::size_t>(*oldest - firstNumber());
}

std::string UnreadEntries::markText() const {
    const auto f = failures(), w = warnings();
    if (f == 0 && w == 0)
        return {};
    std::string text;
    if (f > 0)
        text = counted(f, "échec", "échecs");
    if (w > 0)
        text += (text.empty() ? "" : " et ") + counted(w, "avertissement", "avertissements");
    return text + (f + w == 1 ? " non lu" : " non lus");
}

} // namespace passerelle
