#include "results/ResultConversion.h"

#include "platform/Text.h"
#include "platform/WinPath.h"
#include "results/CameraResultFile.h"
#include "results/LogicaResultFile.h"
#include "results/RaceInfo.h"
#include "results/StarlistTempCopy.h"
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
            lines_.push_back(liffile::resultLine(result));
        }
        ++lineNumber_;
    }

    const RaceInfo& race() const { return race_; }
    const std::vector<std::string>& lines() const { return lines_; }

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

    void lookUpRaceData() {
        if (const auto* copy = startListCopy()) {
            auto key = std::string_view(race_.raceName).substr(0, 5);
            auto fields = copy->lastFields(key, {0, 1, 2});
            setTrimmed(race_.raceNumber, fields[0]);
            setTrimmed(race_.round, fields[1]);
            setTrimmed(race_.heat, fields[2]);
        }
        if (lines_.empty())
            lines_.push_back(liffile::raceLine(race_));
        race_.lifName = std::string(text::trim(race_.lifName));
    }

    void completeFromCopy(CameraResult& result) {
        const auto* copy = startListCopy();
        if (!copy)
            return;
        // A competitor without a bib is found by the lane, which the copy puts just before an
        // empty bib field.
        auto key = result.bib == "0" ? result.lane + ",," : "," + result.bib + ",";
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
            auto bytes = fs_.readFile(starlistTempPath(inputs_.workFolder, raceId_));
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
    std::vector<std::string> lines_; // the *.lif file being built

    bool copyRead_ = false;
    std::optional<StarlistTempCopy> copy_;
};

} // namespace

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
    auto bytes = fs.readFile(inputs.clPath);
    if (!bytes) {
        outcome.report.error(0, bytes.message());
        return outcome;
    }

    Conversion conversion(fs, inputs, outcome.report);
    text::LineCursor cursor(*bytes);
    std::string_view line;
    while (cursor.next(line))
        conversion.handle(line);

    // The entry is listed even when the file cannot be written, so that the list shows which
    // camera files were handled.
    auto name = liffile::lifFileName(conversion.race().lifName);
    outcome.writtenLifName = name;
    auto path = std::string(text::trim(inputs.lifFolder + name));
    auto written =
        writeFileAtomically(fs, path, text::joinLinesCrLf(conversion.lines()), Durability::Flushed);
    if (written) {
        outcome.lifPath = path;
        outcome.report.written.push_back(path);
    } else {
        outcome.report.error(0, written.message());
    }
    return outcome;
}

} // namespace passerelle
