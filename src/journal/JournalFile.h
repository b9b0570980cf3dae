#pragma once

#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <cstddef>
#include <string>

namespace passerelle {

// The journal on disk, for the operator after the session and for whoever helps them: one line
// per entry, appended as it comes, to "Journal.txt" in a folder (the settings folder TmpOmega):
//   2026-12-13 14:03:22  Échec      12F1.cl : aucun fichier *.lif écrit : ...
// UTF-8 with a byte-order mark, lines ended by CR LF, so that any text editor shows the accents;
// the time is 24-hour whatever the system's format.
// When the next line would take the file past `maxBytes`, the file becomes
// "Journal-precedent.txt" (replacing the one before) and a new one begins.
//
// Each line rewrites the file whole, atomically: a reader never sees half a line, and the file
// system needs nothing beyond what the program already uses. The bound keeps that cheap.
// A folder that does not exist yet (a first start, before the settings are first saved) is
// waited for: the lines stay in memory and go to disk with the first line added once the folder
// is there.
class JournalFile {
public:
    static constexpr std::size_t kMaxBytes = 512 * 1024;
    static constexpr const char* kFileName = "Journal.txt";
    static constexpr const char* kPreviousFileName = "Journal-precedent.txt";

    JournalFile(FileSystem& fs, std::string folder, std::size_t maxBytes = kMaxBytes);

    // The line written for an entry, CR LF included.
    static std::string line(const JournalEntry& entry);

    // Appends one entry's line. Fails when the file cannot be written; the line is kept and
    // goes with the next one. A missing folder is not a failure (see above).
    Status append(const JournalEntry& entry);

    // Appends every entry `journal` adds from now on. The first time the file cannot be written,
    // the journal gets one warning that says why; again only after the file was written once
    // more. Never stops anything.
    void follow(Journal& journal);

    const std::string& path() const { return path_; }
    const std::string& previousPath() const { return previousPath_; }

private:
    void load();

    FileSystem& fs_;
    std::string folder_;
    std::string path_;
    std::string previousPath_;
    std::size_t maxBytes_;
    bool loaded_ = false;
    std::string content_; // the whole file as it is, or will be, on disk
    bool reported_ = false;
    ScopedConnection connection_;
};

} // namespace passerelle
