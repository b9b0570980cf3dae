#pragma once

#include "platform/FileSystem.h"
#include "results/ResultConversion.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace passerelle {

// Why a camera file was converted.
enum class ConversionCause {
    Chosen,  // the button, on the file the user chose
    New,     // the automatic mode, a camera file not converted before
    Changed, // the automatic mode, a camera file saved again since its conversion
    Retry,   // the automatic mode, again because its *.lif could not be written last time
    // The automatic mode, the same camera file again because its race's StarlistTemp copy is
    // no longer the one its *.lif was made from (the start list was converted since).
    StartListChanged,
};

// One result conversion as the windows ran it.
struct ResultRun {
    std::string clPath;     // `chosenCameraFile` when it ran
    std::string clName;     // `chosenCameraName` when it ran; empty when no camera file was chosen
    bool automatic = false; // run by the automatic mode rather than the button
    ConversionCause cause = ConversionCause::Chosen;
    ResultOutcome outcome;
    // The camera file as it was read for the conversion, when it could be: its size and time,
    // and the hash of its bytes (the automatic mode keeps them to tell a correction).
    bool sourceRead = false;
    FileInfo sourceInfo;
    std::uint64_t sourceHash = 0;
    // The automatic mode could not read the camera file and tries it again at growing
    // intervals.
    bool retryingRead = false;
};

// The result conversion as the windows call it, also what the *.lif folder should read now.
using ResultConversion = std::function<ResultOutcome(FileSystem&, const ResultInputs&)>;

// One conversion as it goes to the file worker: all it needs, taken from the windows before.
struct ResultJob {
    ConversionCause cause = ConversionCause::Chosen;
    ResultInputs inputs;
    ResultConversion convert;
    std::string lifFolder; // the folder `lifFiles` lists, read again after the conversion
    // A file the automatic mode picked: left for later while another program holds it open.
    bool unlessHeld = false;
    // The hash of the bytes last converted: the same bytes again are not converted.
    std::optional<std::uint64_t> unlessHash;
    // With `unlessHash`: the hash of the StarlistTemp copy the last conversion read (kNoCopy:
    // none). The same bytes are then converted again all the same when the copy is another one
    // now (StartListChanged).
    std::optional<std::uint64_t> unlessCopyHash;
    // Only the copy may have changed: it is looked at first, and the camera file is read only
    // when the copy is another one; bytes other than `unlessHash`'s are not converted (Changed).
    bool copyOnly = false;
    // The *.lif name its last conversion wrote: converted again for the copy alone, the
    // results go there or nowhere (ResultInputs::onlyInto).
    std::optional<std::string> lifName;
    // The size and time the automatic mode judged whole: bytes read under other facts are not
    // converted (the file changed meanwhile).
    std::optional<FileInfo> approved;
    // The file waited the long time given to one whose last line has no line end.
    bool acceptUnterminated = false;
};

struct ResultJobEnd {
    enum class Kind {
        Converted,    // `run` holds what the conversion did
        Held,         // another program holds the camera file open: nothing done
        Unchanged,    // the bytes (and the copy) are those converted last: nothing done
        Changed,      // not as approved when read (written again meanwhile): nothing done
        Unterminated, // its last line has no line end: nothing done, it waits longer
    };
    Kind kind = Kind::Converted;
    ResultRun run;
    std::string lifFolder; // as the job named it
    Result<std::vector<std::string>> lifListing = std::vector<std::string>{};
};

// Runs on the file worker: looks at the camera file, converts it unless told not to, reads the
// *.lif folder again.
ResultJobEnd runResultJob(FileSystem& fs, const ResultJob& job);

// How a path is shown: as the program holds it when empty, or as the user typed it (the command
// line shows native paths).
using PathShown = std::function<std::string(const std::string&)>;

// The camera file was read and converted, only its *.lif could not be written (folder
// missing or unreachable, disk full, file locked): worth trying again as it is. Not when every
// name it may take holds another race: that lasts until someone tidies the folder.
inline bool onlyTheLifFailed(const ResultOutcome& outcome) {
    return outcome.writtenLifName && outcome.lifPath.empty() && !outcome.noFreeName;
}

// What a run's journal line adds after its outcome: " ; " and each note (what the user should
// know although nothing failed), and " ; 1 problème : ..." or " ; 3 problèmes, dont : ..." with
// the first problem and its line.
std::string notesSuffix(const Report& report);
std::string problemsSuffix(const Report& report);

// One line for a person at the meeting: which camera file, which *.lif file was written or
// why none was, and the number of problems and the first one. No time of day.
//   "12F1.cl : c:\lif\12F1.lif écrit"
//   "12F1.cl : c:\lif\12F1.lif écrit ; 1 problème : ..."
//   "12F1.cl : c:\lif\100M (2).lif écrit ; 100M.lif tient déjà les résultats d'une autre ..."
//   "12F1.cl : aucun fichier *.lif écrit : impossible d'ouvrir le fichier ..."
//   "12F1.cl modifié, reconverti : c:\lif\12F1.lif écrit"
//   "12F1.cl : aucun fichier *.lif écrit : impossible de créer ... ; nouvel essai chaque seconde"
//   "12F1.cl : c:\lif\12F1.lif écrit au nouvel essai"
//   "12F1.cl : c:\lif\12F1.lif déjà à jour"                     (the same bytes: not rewritten)
//   "12F1.cl : c:\lif\12F1.lif reconverti : liste de départ modifiée"
//   "Photo.cl n'est pas un fichier de résultats de la caméra : rien d'écrit"
//   "12F1.cl : aucune ligne de résultat, pas de fichier *.lif écrit automatiquement ..."
//   "Aucun fichier *.cl choisi dans c:\cam\ : cliquez d'abord sur un fichier *.cl de la caméra,
//    puis sur « Conv. cl -> lif »"
std::string describeResultRun(const ResultRun& run, const PathShown& shown = {});

} // namespace passerelle
