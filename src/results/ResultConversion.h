#pragma once

#include "platform/FileSystem.h"
#include "platform/Report.h"

#include <optional>
#include <string>

namespace passerelle {

// What one result conversion reads, as the windows hold it (program paths).
struct ResultInputs {
    std::string clPath;     // full path of the camera result file (`NomFic2`)
    std::string clName;     // its name with extension (`NomFic3`); before the first "." is the RaceId
    std::string lifFolder;  // the *.lif folder, ending in "\" (`Flif`)
    bool star = false;      // OSV STAR columns when true, Scan 'O' Vision otherwise
    std::string workFolder; // where the StarlistTemp copies are (`TmpDir` of `Form2`)
};

struct ResultOutcome {
    // The name to add to `Listlif` (the *.lif file name, without folder); absent when the run
    // did not get that far (empty `clPath`, or a camera file that cannot be read).
    std::optional<std::string> listlifEntry;
    std::string lifPath; // the *.lif file written, empty when none was
    Report report;
};

// Converts one camera result file into its LOGICA result file (`ConverClLif`).
ResultOutcome convertResult(FileSystem& fs, const ResultInputs& inputs);

} // namespace passerelle
