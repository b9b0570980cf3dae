#include "journal/JournalFile.h"

#include "platform/TextEncoding.h"
#include "platform/WinPath.h"

#include <mutex>
#include <optional>
#include <vector>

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

// What the window's thread hands to the worker. The window's thread only adds lines and says
// whether a write is on its way; the rest belongs to the work, which runs one piece at a time.
struct JournalFile::Queue {
    std::mutex mutex;
    std::string lines;      // waiting to be written, in order
    bool scheduled = false; // a piece of work will take `lines`

    // How the last write went, until the window's thread has seen it.
    std::optional<Status> outcome;

    // The worker's alone.
    std::optional<std::uint64_t> size; // of Journal.txt, once looked at
};

JournalFile::JournalFile(FileSystem& fs, FileWorker& worker, std::string folder,
                         std::size_t maxBytes, int keptFiles)
    : fs_(fs), worker_(worker), folder_(std::move(folder)),
      path_(winpath::join(folder_, kFileName)), maxBytes_(maxBytes),
      keptFiles_(keptFiles < 0 ? 0 : keptFiles), queue_(std::make_shared<Queue>()) {}

std::string JournalFile::olderPath(int n) const {
    return winpath::join(folder_, "Journal-" + std::to_string(n) + ".txt");
}

std::string JournalFile::line(const JournalEntry& entry) {
    // An entry may name a path (the system's code page) or a race (Windows-1252) among its
    // UTF-8 words: an editor must read the whole line as the UTF-8 the file says it is.
    // The time in one form on every PC, whatever the window shows: a reader, or a tool, finds
    // the same columns in every journal.
    return entry.date + " " + entry.clockTime + "  " + paddedKind(entry.kind) + "  " +
           text::utf8FromMixed(entry.text) + "\r\n";
}

namespace {

// Where a piece of work writes, copied for the worker: the journal file may be gone by the time
// the work runs (the program ending), the work must not reach back into it.
struct Target {
    std::string folder;
    std::string path;
    std::vector<std::string> older; // Journal-1.txt first
    std::size_t maxBytes = 0;
};

// Moves each older file one number up, the last one out, and Journal.txt to Journal-1.txt.
// A file that is not there is no failure: the numbers fill up over the days.
void rotate(FileSystem& fs, const Target& target) {
    if (target.older.empty()) {
        fs.removeFile(target.path);
        return;
    }
    fs.removeFile(target.older.back());
    for (auto i = target.older.size() - 1; i > 0; --i)
        if (fs.fileInfo(target.older[i - 1]))
            fs.rename(target.older[i - 1], target.older[i]);
    fs.rename(target.path, target.older.front());
}

// Adds `lines` to the file, beginning a new one first when they would not fit.
Status writeLines(FileSystem& fs, const Target& target, std::optional<std::uint64_t>& size,
                  const std::string& lines) {
    if (!size) {
        auto info = fs.fileInfo(target.path);
        size = info ? info->size : 0;
    }
    if (*size > 0 && *size + lines.size() > target.maxBytes) {
        rotate(fs, target);
        auto info = fs.fileInfo(target.path);
        size = info ? info->size : 0; // still there when it could not be moved: added to
    }
    std::string bytes;
    if (*size == 0)
        bytes = kByteOrderMark;
    bytes += lines;
    auto status = fs.appendToFile(target.path, bytes);
    if (status)
        *size += bytes.size();
    else
        size.reset(); // part of it may be there: looked at again
    return status;
}

} // namespace

void JournalFile::append(const JournalEntry& entry) {
    auto next = line(entry);
    bool post = false;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->lines += next;
        // Otherwise the work on its way takes it too.
        post = !queue_->scheduled;
        queue_->scheduled = true;
    }
    if (post) {
        Target target{folder_, path_, {}, maxBytes_};
        for (int n = 1; n <= keptFiles_; ++n)
            target.older.push_back(olderPath(n));
        // Hands nothing back: the window's thread learns how the writing went at its next line,
        // so that no front end has to deliver this worker's completions.
        worker_.post(
            "le journal " + path_,
            [&fs = fs_, queue = queue_, target = std::move(target)]() -> FileWorker::Completion {
                for (;;) {
                    std::string lines;
                    {
                        std::lock_guard lock(queue->mutex);
                        if (queue->lines.empty()) {
                            queue->scheduled = false;
                            return {};
                        }
                        lines.swap(queue->lines);
                    }
                    const bool folderThere = fs.folderExists(target.folder);
                    auto status = folderThere ? writeLines(fs, target, queue->size, lines)
                                              : Status::success();
                    std::lock_guard lock(queue->mutex);
                    if (folderThere)
                        queue->outcome = status;
                    if (!folderThere || !status) {
                        // Kept for the next line, ahead of those that came meanwhile.
                        queue->lines.insert(0, lines);
                        queue->scheduled = false;
                        return {};
                    }
                }
            });
    }
    std::optional<Status> outcome;
    {
        std::lock_guard lock(queue_->mutex);
        outcome.swap(queue_->outcome);
    }
    if (outcome)
        written(*outcome);
}

void JournalFile::written(const Status& status) {
    if (status) {
        reported_ = false;
        return;
    }
    if (reported_ || !journal_)
        return;
    reported_ = true;
    journal_->add(JournalKind::Warning, "journal non écrit : " + status.message());
}

void JournalFile::follow(Journal& journal) {
    journal_ = &journal;
    connection_ = journal.added.connect([this](const JournalEntry& entry) { append(entry); });
}

} // namespace passerelle
