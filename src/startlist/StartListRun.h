#pragma once

#include "platform/FileSystem.h"
#include "platform/Report.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace passerelle {

// What one start-list conversion reads, as the windows hold it (program paths).
struct StartListInputs {
    std::string evtPath;      // the LOGICA start list (`startListPath`)
    std::string cameraFolder; // receives Startlist.csv (`csvFolder`)
    std::string
        workFolder; // receives the StarlistTemp copies (`workingFolder` of `WorkingFolderDialog`)
    bool star = false; // OSV STAR layout when true, Scan 'O' Vision otherwise
    // The start list's bytes when the caller has read them already (then `evtPath` is not read
    // again, only named); null to read `evtPath`.
    const std::string* bytes = nullptr;
    // A file that holds already what would be written is not written again; when Startlist.csv
    // and every copy do, nothing is (`alreadyThere`): the camera is not handed its own list
    // again.
    bool unlessSame = false;
    // Told how far the run has come: lines read so far out of the file's lines, every
    // kProgressStep lines and once at the end of the file. Optional.
    std::function<void(long linesRead, long linesTotal)> progress = {};
};

inline constexpr long kProgressStep = 250;

// One race as the start list gives it, for telling what changed from one save to the next.
struct RaceSummary {
    std::string raceId;
    // Bib and lane of each competitor line, in file order (a bib may be empty).
    std::vector<std::pair<std::string, std::string>> competitors;
    std::string name = {}; // as the camera shows it

    friend bool operator==(const RaceSummary&, const RaceSummary&) = default;
};

// What changed from one list to the next: races by RaceId; competitors by race and bib (a
// competitor without a bib by race and lane). A competitor moved to another race counts as
// removed from one and added to the other.
struct StartListChanges {
    long racesAdded = 0;
    long racesRemoved = 0;
    long racesRenamed = 0; // same RaceId, another name
    long competitorsAdded = 0;
    long competitorsRemoved = 0;
    long laneChanges = 0; // same race and bib, another lane

    bool any() const {
        return racesAdded || racesRemoved || racesRenamed || competitorsAdded ||
               competitorsRemoved || laneChanges;
    }
    friend bool operator==(const StartListChanges&, const StartListChanges&) = default;
};

// What the run window shows, and what the run wrote or could not do.
struct StartListOutcome {
    bool begun = false;                      // false when the start list could not be read at all
    std::uint64_t sourceHash = 0;            // contentHash of the start list's bytes, once read
    std::vector<RaceSummary> races;          // every race whose header could be read, in order
    std::vector<std::string> startListLines; // every line of the start list used, as read
    std::vector<std::string> csvLines;  // every line of Startlist.csv after its two empty lines
    std::vector<std::string> tempLines; // every StarlistTemp line
    // `unlessSame` and the files held what the run would have written: nothing written.
    bool alreadyThere = false;
    // `unlessSame` and Startlist.csv held what the run would have written: only copies were.
    bool csvAlreadyThere = false;
    Report report; // files written; lines skipped, files not written
    // What the camera's list gained and lost: the Startlist.csv this run replaced against the
    // one it wrote. None when there was none to read before, or none was written.
    std::optional<StartListChanges> cameraChanges;
};

// Turns one LOGICA start list into Startlist.csv and the per-race StarlistTemp copies.
// A start list that cannot be read (or that is UTF-16 text without its mark) begins nothing and
// writes nothing; one in UTF-8 or UTF-16 is read as the same list in Windows-1252 would be.
// Otherwise the whole list is read first: a line too short for its kind is left out of all
// three lists and reported as a warning on its line, and so are the competitor lines under a
// race header too short to read (one warning for them all). A list with no race that can be
// read (an empty file, a file of unreadable lines) replaces nothing: an error says so and the
// files of the last conversion stay. Then every copy is written, and Startlist.csv last, once
// the one it replaces has been read (cameraChanges); a file that cannot be written is reported
// as an error (a copy on its race's header line, Startlist.csv on line 0) and the previous file
// stays as it was. The three lists always hold one entry per line used, in file order.
StartListOutcome convertStartList(FileSystem& fs, const StartListInputs& inputs);

// The races a start list's bytes hold, as a conversion would summarise them, writing nothing.
std::vector<RaceSummary> startListRaces(std::string bytes);

// The Startlist.csv a conversion wrote (as its report names it), "" when it wrote none.
std::string writtenCsv(const Report& report);

} // namespace passerelle
