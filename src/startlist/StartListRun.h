#pragma once

#include "platform/FileSystem.h"
#include "platform/Report.h"

#include <string>
#include <vector>

namespace passerelle {

// What one start-list conversion reads, as the windows hold it (program paths).
struct StartListInputs {
    std::string evtPath;      // the LOGICA start list (`NomFic`)
    std::string cameraFolder; // receives Startlist.csv (`Dircsv`)
    std::string workFolder;   // receives the StarlistTemp copies (`TmpDir` of `Form2`)
    bool star = false;        // OSV STAR layout when true, Scan 'O' Vision otherwise
};

// What the run window shows, and what the run wrote or could not do.
struct StartListOutcome {
    bool begun = false;               // false when the start list could not be read at all
    std::vector<std::string> list1;   // every line of the start list, as read
    std::vector<std::string> list3;   // every line of Startlist.csv after its two empty lines
    std::vector<std::string> tempLif; // every StarlistTemp line
    Report report;                    // files written; lines skipped, files not written
};

// Turns one LOGICA start list into Startlist.csv and the per-race StarlistTemp copies.
StartListOutcome convertStartList(FileSystem& fs, const StartListInputs& inputs);

} // namespace passerelle
