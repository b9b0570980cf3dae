#include "results/ResultConversion.h"

#include "platform/ContentHash.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/WinPath.h"
#include "results/CameraResultFile.h"
#include "results/LogicaResultFile.h"
#include "results/RaceInfo.h"
#include "results/StarlistTempCopy.h"
#include "results/StartListCheck.h"
#include "startlist/StarlistTemp.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace passerelle {

namespace {

// A camera writes a few kilobytes per race; anything this large is the wrong file, and reading
// it whole would only stall the program.
constexpr std::uint64_t kLargestCameraFile = 16u << 20;

// One run over one camera file: the header rules, the look-ups in the StarlistTemp copy and
// the result lines, made the way the files LOGICA imports have always been made, odd cases
// included (header rules apply on every line, a blank result line does not count as a line).
class Conversion {
public:
    Conversion(FileSystem& fs, const ResultInputs& inputs, Report& report)
        : fs_(fs), inputs_(inputs), report_(report), raceId_(winpath::baseName(inputs.clName)) {}

    void handle(std::string_view line) {
        applyHeaderRules(line);
        if (clfile::isColumnHeader(line)) {
            headerOffset_ = 1;
            firstResultLimit_ = lineNumber_ + 1;
        }
        if (firstResultLimit_ && lineNumber_ > *firstResultLimit_) {
            auto result = clfile::parseResultLine(line, inputs_.star);
            liffile::applyTimeRules(result, race_.distanceText);
            if (result.blank())
                return; // not counted: the header rules see the next line under this number
            completeFromCopy(result);
            text::appendLineCrLf(lif_, liffile::resultLine(result));
            results_.push_back(std::move(result));
        }
        ++lineNumber_;
    }

    const RaceInfo& race() const { return race_; }
    const std::vector<CameraResult>& results() const { return results_; }

    // The doubtful results, a warning each, when the race's copy was found; nothing to say
    // otherwise (the missing copy is said already).
    std::vector<std::string> startListWarnings() const {
        if (!copy_)
            return {};
        const auto& copy = *copy_;
        auto found =
            startlistcheck::findings(copy.raceLines(raceId_, raceNameKey()), results_,
                                     race_.distanceText, [&copy](std::string_view bib) {
                                         // The key completeFromCopy looks names up by.
                                         return copy.raceHolding("," + std::string(bib) + ",");
                                     });
        return startlistcheck::warnings(race_.raceName, found);
    }
    // The *.lif file's bytes; moved out once the camera file is read.
    std::string& lif() { return lif_; }
    // What the copy read held; empty while it was never looked up.
    std::optional<std::uint64_t> copyHash() const { return copyHash_; }
    // The race data came from a line of the copy that is not this race's own: another race
    // whose name begins the same (this one renamed in the start list since the camera saved).
    bool raceFoundElsewhere() const { return raceElsewhere_; }

private:
    void applyHeaderRules(std::string_view line) {
        const long n = lineNumber_;
        const long k = headerOffset_;
        if (n == 1) {
            auto id = clfile::identityFromRaceId(raceId_);
            race_.raceNumber = id.raceNumber;
            race_.round = id.round;
            race_.heat = id.heat;
        } else if (n == 2) {
            headerOffset_ = clfile::headerOffsetFromLine2(line);
        } else if (n == 10 + k) {
            race_.raceName = clfile::raceNameFromLine(line);
            race_.lifName = liffile::lifNameFrom(race_.raceName);
        } else if (n == 12 + k) {
            race_.distanceText = clfile::distanceFromLine(line);
            auto wind = clfile::windAfterLabel(line);
            race_.wind = wind.value_or(std::string{});
            if (wind)
                lookUpRaceData();
        } else if (n == 13 + k) {
            if (inputs_.star && !clfile::holds(line, clfile::kDepart) &&
                clfile::holds(line, clfile::kWindLabel))
                race_.wind = clfile::starWind(line);
            else
                lookUpRaceData();
        } else if (n == 14 + k) {
            if (auto start = clfile::startTimeFromLine(line))
                race_.startTime = *start;
            race_.round = clfile::recodeRound(race_.round);
            lookUpRaceData();
        }
    }

    // What the race's line in the copy holds: the first five characters of its name.
    std::string_view raceNameKey() const { return std::string_view(race_.raceName).substr(0, 5); }

    void lookUpRaceData() {
        if (const auto* copy = startListCopy()) {
            auto fields = copy->lastFields(raceNameKey(), {0, 1, 2});
            raceElsewhere_ = fields[0] && !copy->lastLineIsRaceOf(raceNameKey(), raceId_);
            if (raceElsewhere_ && inputs_.ownRace) {
                if (auto own = copy->raceLineOf(raceId_); own && own->size() > 3) {
                    fields = {(*own)[0], (*own)[1], (*own)[2]};
                    raceElsewhere_ = false;
                    if (!ownRaceNoted_)
                        report_.notes.push_back(
                            "la liste de départ donne à cette course un autre nom (" +
                            std::string(text::trimRight((*own)[3])) +
                            ") : numéro, tour et série pris de sa propre ligne");
                    ownRaceNoted_ = true;
                }
            }
            setTrimmed(race_.raceNumber, fields[0]);
            setTrimmed(race_.round, fields[1]);
            setTrimmed(race_.heat, fields[2]);
        }
        if (lif_.empty())
            text::appendLineCrLf(lif_, liffile::raceLine(race_));
        race_.lifName = std::string(text::trim(race_.lifName));
    }

    void completeFromCopy(CameraResult& result) {
        const auto* copy = startListCopy();
        if (!copy)
            return;
        // A competitor without a bib (the camera prints "0" or nothing) is found by the lane,
        // which the copy puts just before an empty bib field. Looked up by ",," alone, a blank
        // bib in a blank lane would take the names of whatever line holds an empty field.
        const bool noBib = result.bib == "0" || result.bib.empty();
        if (noBib && result.lane.empty())
            return;
        auto key = noBib ? result.lane + ",," : "," + result.bib + ",";
        auto fields = copy->lastFields(key, {3, 2, 4});
        setTrimmed(result.name2, fields[0]);
        setTrimmed(result.name1, fields[1]);
        setTrimmed(result.club, fields[2]);
    }

    static void setTrimmed(std::string& target, const std::optional<std::string>& value) {
        if (value)
            target = std::string(text::trimRight(*value));
    }

    // The copy is read at the first look-up and kept for the rest of the run: a race of a
    // hundred results against a whole meeting's start list would otherwise read it a hundred
    // times.
    const StarlistTempCopy* startListCopy() {
        if (!copyRead_) {
            copyRead_ = true;
            auto bytes = fs_.readFile(startListCopyPath(inputs_));
            copyHash_ = bytes ? contentHash(*bytes) : kNoCopy;
            if (bytes)
                copy_.emplace(std::move(*bytes));
            else
                report_.warn(0, "pas de liste de départ pour cette course (" + bytes.message() +
                                    ") : numéro, tour et série tirés du nom du fichier, noms et "
                                    "clubs tels que la caméra les donne");
        }
        return copy_ ? &*copy_ : nullptr;
    }

    FileSystem& fs_;
    const ResultInputs& inputs_;
    Report& report_;
    const std::string raceId_;

    long lineNumber_ = 1;
    long headerOffset_ = 0;
    std::optional<long> firstResultLimit_;
    RaceInfo race_;
    std::string lif_;                   // the *.lif file being built
    std::vector<CameraResult> results_; // as written into it

    bool copyRead_ = false;
    std::optional<StarlistTempCopy> copy_;
    std::optional<std::uint64_t> copyHash_;
    bool raceElsewhere_ = false;
    bool ownRaceNoted_ = false;
};

// Which race a *.lif holds: the race number, round and heat of its first line (for a file
// without a race line, the first result's rank, bib and lane, which no other race repeats).
std::vector<std::string_view> raceOf(std::string_view lifBytes) {
    text::LineCursor lines(lifBytes);
    std::string_view first;
    lines.next(first);
    auto fields = text::split(first, ',');
    fields.resize(3);
    return fields;
}

std::string describeRace(const std::vector<std::string_view>& race) {
    return "course " + std::string(race[0]) + ", tour " + std::string(race[1]) + ", série " +
           std::string(race[2]);
}

// The most copies one race name gets in a folder; past it something is wrong with the folder.
constexpr int kMostCopies = 99;

struct LifTarget {
    std::string name;                    // what `writtenLifNames` lists
    std::string path;                    // empty when no name could be given
    std::optional<std::string> existing; // the bytes of the file there, when there is one
    bool held = false; // a file in the way could not be read: another program holds it
};

// The *.lif name for a race: its usual name, unless that file holds another race's results
// (two heats whose races share a name), which must never be replaced. Then the first copy
// name ("NAME (2).lif", "NAME (3).lif", ...) that is free or holds this same race: a corrected
// camera file still replaces its own race's file, whichever name it went under.
// Which camera file last wrote the *.lif `name`, as the caller remembers it; empty if unknown.
std::string writtenFrom(const std::map<std::string, std::string>& memory, const std::string& name) {
    for (const auto& [lif, cl] : memory)
        if (text::equalIgnoringCase(lif, name))
            return cl;
    return {};
}

LifTarget chooseLifTarget(FileSystem& fs, const std::string& folder, const std::string& lifName,
                          std::string_view lifBytes, const ResultInputs& inputs, Report& report) {
    const auto clName = inputs.clName.empty() ? winpath::fileName(inputs.clPath) : inputs.clName;
    const auto usual = liffile::lifFileName(lifName);
    std::optional<std::vector<std::string_view>> race; // read once a file is in the way
    std::string whyNotUsual;
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        auto name = copy == 1 ? usual : liffile::lifFileName(lifName, copy);
        auto path = std::string(text::trim(folder + name));
        std::optional<std::string> bytesThere;
        // An empty file holds no race's results: nothing is lost by replacing it.
        if (auto info = fs.fileInfo(path); info && info->size == 0) {
            bytesThere.emplace();
        } else if (info) {
            auto existing = fs.readFile(path);
            // Held by another program (LOGICA importing it): which race it holds is unknown
            // for now, and a copy name would leave one of them stale for good. Wait for it.
            if (!existing && existing.status().heldByAnotherProgram()) {
                report.error(0, name +
                                    " est ouvert par un autre programme (LOGICA l'importe ?) : " +
                                    existing.message());
                return {name, {}, {}, true};
            }
            if (!race)
                race = raceOf(lifBytes);
            const auto writer = writtenFrom(inputs.lifWrittenFrom, name);
            const bool ours = !writer.empty() ? text::equalIgnoringCase(writer, clName)
                                              : existing && raceOf(*existing) == *race;
            if (!existing || !ours) {
                if (copy == 1)
                    whyNotUsual = existing ? "tient déjà les résultats d'une autre course (" +
                                                 describeRace(raceOf(*existing)) + ")"
                                           : "est illisible (" + existing.message() + ")";
                continue;
            }
            bytesThere = std::move(*existing);
        }
        if (copy > 1)
            report.notes.push_back(usual + " " + whyNotUsual + " : résultats écrits sous " + name);
        return {name, path, std::move(bytesThere)};
    }
    report.error(0, "aucun nom libre pour les résultats de cette course dans " + folder + " : " +
                        usual + " et ses " + std::to_string(kMostCopies - 1) +
                        " copies numérotées tiennent d'autres courses ; rangez le dossier puis "
                        "convertissez ce fichier à la main");
    return {usual, {}, {}};
}

ResultOutcome notCameraResult(ResultOutcome& outcome, const std::string& clName) {
    outcome.notCameraResult = true;
    outcome.report.error(0, clName + " n'est pas un fichier de résultats de la caméra : rien "
                                     "d'écrit");
    return std::move(outcome);
}

} // namespace

std::string startListCopyPath(const ResultInputs& inputs) {
    return starlistTempPath(inputs.workFolder, winpath::baseName(inputs.clName));
}

std::uint64_t startListCopyHashNow(FileSystem& fs, const ResultInputs& inputs) {
    auto bytes = fs.readFile(startListCopyPath(inputs));
    return bytes ? contentHash(*bytes) : kNoCopy;
}

ResultOutcome convertResult(FileSystem& fs, const ResultInputs& inputs) {
    ResultOutcome outcome;
    if (inputs.clPath.empty()) {
        outcome.report.error(0, "aucun fichier de résultats à convertir");
        return outcome;
    }
    if (auto info = fs.fileInfo(inputs.clPath); info && info->size > kLargestCameraFile) {
        outcome.report.error(0, "fichier trop volumineux pour un fichier de résultats de la "
                                "caméra : " +
                                    inputs.clPath + " (" + std::to_string(info->size) + " octets)");
        return outcome;
    }
    auto bytes = inputs.bytes ? Result<std::string>(*inputs.bytes) : fs.readFile(inputs.clPath);
    if (!bytes) {
        outcome.report.error(0, bytes.message());
        return outcome;
    }
    auto text = text::asWindows1252(std::move(*bytes), outcome.report);
    if (!text)
        return outcome;
    const auto clName = inputs.clName.empty() ? winpath::fileName(inputs.clPath) : inputs.clName;
    // A picture or a document saved under a camera file's name: no camera writes a NUL.
    if (text->find('\0') != std::string::npos)
        return notCameraResult(outcome, clName);

    Conversion conversion(fs, inputs, outcome.report);
    text::LineCursor cursor(*text);
    std::string_view line;
    while (cursor.next(line))
        conversion.handle(line);

    outcome.startListCopyHash = conversion.copyHash();
    auto race = conversion.race();
    // A file cut after its race line never reached the look-up that trims the name.
    race.lifName = std::string(text::trim(race.lifName));
    // Without a race name the *.lif would be named ".lif" (hidden on Linux, and no race
    // LOGICA could tell), written again for every such file.
    if (text::trim(race.lifName).empty()) {
        if (race.raceName.empty() && conversion.results().empty())
            return notCameraResult(outcome, clName);
        outcome.notCameraResult = true;
        outcome.report.error(0, clName + " : pas de nom de course pour nommer le fichier *.lif : "
                                         "rien d'écrit");
        return outcome;
    }
    if (inputs.requireResults && conversion.results().empty()) {
        outcome.noResults = true;
        outcome.report.warn(0, "aucune ligne de résultat");
        return outcome;
    }
    for (auto& warning : conversion.startListWarnings())
        outcome.report.warn(0, std::move(warning));

    // The entry is listed even when the file cannot be written, so that the list shows which
    // camera files were handled.
    const auto lif = std::move(conversion.lif());
    auto target = chooseLifTarget(fs, inputs.lifFolder, race.lifName, lif, inputs, outcome.report);
    if (inputs.onlyInto && (conversion.raceFoundElsewhere() ||
                            !text::equalIgnoringCase(target.name, *inputs.onlyInto))) {
        outcome.raceMoved = true;
        outcome.report.error(0, "liste de départ modifiée, mais elle ne retrouve plus cette "
                                "course : " +
                                    *inputs.onlyInto +
                                    " reste tel quel ; vérifiez le nom de la course à la caméra "
                                    "et dans LOGICA");
        return outcome;
    }
    outcome.writtenLifName = target.name;
    if (target.held) {
        outcome.lifHeld = true;
        return outcome;
    }
    if (target.path.empty()) {
        outcome.noFreeName = true;
        return outcome;
    }
    const auto& path = target.path;
    // The same bytes again (the automatic mode switched on after a restart, a camera file
    // saved again unchanged): a new time on the file would only make LOGICA import it again,
    // over corrections made there since.
    if (target.existing == lif) {
        outcome.lifUnchanged = true;
        outcome.lifPath = path;
        outcome.report.written.push_back(path);
        return outcome;
    }
    auto written = writeFileAtomically(fs, path, lif, Durability::Flushed);
    if (written) {
        outcome.lifPath = path;
        outcome.report.written.push_back(path);
    } else {
        outcome.report.error(0, written.message());
    }
    return outcome;
}

} // namespace passerelle
