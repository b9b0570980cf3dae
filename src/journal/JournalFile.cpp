#include "journal/JournalFile.h"

#include "platform/TextEncoding.h"
#include "platform/WinPath.h"

namespace passerelle {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Kind words padded to one width, counted in characters, so that the texts line up.
const char* paddedKind(JournalKind kind) {
    switch (kind) {
    case JournalKind::Done:
        return "OK       ";
    case JournalKind::Information:
        return "Info     ";
    case JournalKind::Warning:
        return "Attention";
    case JournalKind::Failed:
        return "Échec    ";
    }
    return "         ";
}

} // namespace

JournalFile::JournalFile(FileSystem& fs, std::string folder, std::size_t maxBytes)
    : fs_(fs), folder_(std::move(folder)), path_(winpath::join(folder_, kFileName)),
      previousPath_(winpath::join(folder_, kPreviousFileName)), maxBytes_(maxBytes) {}

std::string JournalFile::line(const JournalEntry& entry) {
    // An entry may name a path (the system's code page) or a race (Windows-1252) among its
    // UTF-8 words: an editor must read the whole line as the UTF-8 the file says it is.
    // The time in one form on every PC, whatever the window shows: a reader, or a tool, finds
    // the same columns in every journal.
    return entry.date + " " + entry.clockTime + "  " + paddedKind(entry.kind) + "  " +
           text::utf8FromMixed(entry.text) + "\r\n";
}

void JournalFile::load() {
    loaded_ = true;
    content_ = kByteOrderMark;
    if (!fs_.fileInfo(path()))
        return;
    // A journal that cannot be read back is left for the rotation to put aside, not rewritten.
    auto bytes = fs_.readFile(path());
    if (bytes && bytes->size() <= maxBytes_)
        content_ = std::move(*bytes);
    else
        content_.clear();
}

Status JournalFile::append(const JournalEntry& entry) {
    if (!loaded_)
        load();
    auto next = line(entry);
    if (content_.empty() || content_.size() + next.size() > maxBytes_) {
        // The rename fails when nothing is on disk yet: those lines were never written anyway.
        if (fs_.folderExists(folder_))
            fs_.rename(path(), previousPath());
        content_ = kByteOrderMark;
    }
    content_ += next;
    if (!fs_.folderExists(folder_))
        return Status::success();
    return writeFileAtomically(fs_, path(), content_, Durability::Renamed);
}

void JournalFile::follow(Journal& journal) {
    connection_ = journal.added.connect([this, &journal](const JournalEntry& entry) {
        auto written = append(entry);
        if (written) {
            reported_ = false;
            return;
        }
        if (reported_)
            return;
        reported_ = true;
        journal.add(JournalKind::Warning, "journal non écrit : " + written.message());
    });
}

} // namespace passerelle
