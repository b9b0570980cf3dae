#pragma once

#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "platform/Status.h"

#include <cstddef>
#include <memory>
#include <string>

namespace passerelle {

// The journal on disk, for the operator after the session and for whoever helps them: one line
// per entry, added at the end of "Journal.txt" in a folder (the settings folder TmpOmega):
//   2026-12-13 14:03:22  Échec      12F1.cl : aucun fichier *.lif écrit : ...
// UTF-8 with a byte-order mark, lines ended by CR LF, so that any text editor shows the accents;
// the time is 24-hour whatever the system's format.
//
// A line is only ever appended, never the file rewritten: a meeting's day of lines costs the
// disk what the lines weigh. The writing runs on `worker`, never on the window's thread; lines
// that come while a write runs go together with the next one. When the next lines would take
// the file past `maxBytes`, the older files move one number up ("Journal.txt" becomes
// "Journal-1.txt", "Journal-1.txt" "Journal-2.txt", ...), the one past `keptFiles` is dropped,
// and a new "Journal.txt" begins: the meeting's history stays, within a bound.
//
// A folder that does not exist yet (a first start, before the settings are first saved) is
// waited for: the lines stay in memory and go to disk with the first line added once the folder
// is there. So do lines whose writing failed.
class JournalFile {
public:
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr int kKeptFiles = 4;
    static constexpr const char* kFileName = "Journal.txt";

    JournalFile(FileSystem& fs, FileWorker& worker, std::string folder,
                std::size_t maxBytes = kMaxBytes, int keptFiles = kKeptFiles);
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // The line written for an entry, CR LF included.
    static std::string line(const JournalEntry& entry);

    // Queues one entry's line for the worker.
    void append(const JournalEntry& entry);

    // Appends every entry `journal` adds from now on. The first time the file cannot be written,
    // the journal gets one warning that says why; again only after the file was written once
    // more. Never stops anything.
    void follow(Journal& journal);

    const std::string& path() const { return path_; }
    // "Journal-n.txt", n from 1 (the newest of the older files) to keptFiles.
    std::string olderPath(int n) const;

private:
    struct Queue;
    void written(const Status& status);

    FileSystem& fs_;
    FileWorker& worker_;
    std::string folder_;
    std::string path_;
    std::size_t maxBytes_;
    int keptFiles_;
    std::shared_ptr<Queue> queue_; // shared with the work on the worker
    Journal* journal_ = nullptr;
    bool reported_ = false;
    ScopedConnection connection_;
};

} // namespace passerelle
