#include "startlist/StartListRun.h"

#include "platform/ContentHash.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/WinPath.h"
#include "startlist/CameraStartList.h"
#include "startlist/LogicaReader.h"
#include "startlist/RaceClassification.h"
#include "startlist/StarlistTemp.h"
#include "startlist/StartListChanges.h"

#include <algorithm>
#include <map>
#include <set>

namespace passerelle {

namespace {

std::string tooShortMessage(const LogicaLine& line) {
    const bool header = line.kind == LineKind::RaceHeader;
    return std::string(header ? "en-tête de course trop court"
                              : "ligne de concurrent trop courte") +
           " (" + std::to_string(line.fields) + " champ" + (line.fields > 1 ? "s" : "") +
           ", il en faut au moins " +
           std::to_string(header ? kRaceHeaderFields : kCompetitorFields) + ") : ligne ignorée";
}

// The competitor lines that follow one race header, up to the next. Its StarlistTemp copy is
// written once, when the group ends: the file then holds exactly what it would hold had it
// been rewritten at every competitor line, for a fraction of the disk work.
struct RaceGroup {
    std::string raceId;
    long line = 0;            // the header's line, or the first competitor's when there is none
    bool named = true;        // false after a header too short to give a RaceId
    long firstCompetitor = 0; // 0 while the group has no competitor
    long lastCompetitor = 0;
    long competitors = 0;
};

class Run {
public:
    // Without a file system nothing is written: the lists and races only.
    Run(FileSystem* fs, const StartListInputs& inputs, StartListOutcome& out)
        : fs_(fs), inputs_(inputs), out_(out) {}

    void add(const LogicaLine& line) {
        if (!line.complete) {
            if (line.kind == LineKind::RaceHeader)
                startGroup({{}, line.number, false});
            out_.report.warn(line.number, tooShortMessage(line));
            return;
        }
        if (line.kind == LineKind::Competitor && !group_.named) {
            // The competitors below a header that cannot be read belong to a race nobody can
            // name. Under the race above, in Startlist.csv or in its copy, they would be
            // strangers the camera shows in that race and whose bibs its results would find:
            // they are left out of both, and said.
            countCompetitor(line);
            return;
        }
        out_.startListLines.emplace_back(line.raw);
        if (line.kind == LineKind::RaceHeader)
            raceHeader(line);
        else
            competitor(line);
    }

    void finish() {
        endGroup();
        if (!fs_)
            return; // summarised only
        if (out_.races.empty()) {
            // Replacing the camera's list with an empty one would leave the next race without
            // names; the last good list is worth more than none.
            out_.report.error(0, "aucune course lisible dans " + inputs_.evtPath +
                                     " : Startlist.csv et les copies Temp ne sont pas remplacés");
            return;
        }
        const auto path = startlistCsvPath(inputs_.cameraFolder);
        const auto csv = startlistCsvBytes(out_.csvLines);
        // What already holds what it would get is left alone: after a copy that failed, the
        // next run writes that copy alone, not the camera's list again.
        std::set<std::string> same;
        Status csvHeld = Status::success();
        if (inputs_.unlessSame) {
            const auto last = lastSizes();
            same = alreadyThere(path, csv, last, csvHeld);
            out_.alreadyThere = same.size() == last.size() + 1;
            if (out_.alreadyThere)
                return;
            out_.csvAlreadyThere = same.count(path) > 0;
        }
        for (const auto& copy : copies_) {
            if (same.count(copy.path))
                continue;
            auto bytes = std::string_view(tempBytes_).substr(0, copy.bytes);
            if (auto s = writeFileAtomically(*fs_, copy.path, bytes, Durability::Renamed))
                out_.report.written.push_back(copy.path);
            else
                out_.report.error(copy.line, copy.path + " non écrit : " + s.message());
        }
        if (out_.csvAlreadyThere)
            return;
        // Held by the camera, which reads it: whether it holds this list is unknown, and
        // replacing it now would refuse the camera or hand it the same list twice. Tried
        // again once it is free.
        if (!csvHeld) {
            out_.report.error(0, path + " non écrit : " + csvHeld.message());
            return;
        }
        // What the camera holds until now, whatever wrote it: what changes for the camera is
        // told against that, not against an earlier conversion of the same start list.
        auto before = fs_->readFile(path);
        // The camera may read its start list at any moment: it must see the old one or the
        // new one, never half of either, even after a power cut.
        if (auto s = writeFileAtomically(*fs_, path, csv, Durability::Flushed)) {
            out_.report.written.push_back(path);
            if (before)
                out_.cameraChanges =
                    compareStartLists(cameraListRaces(*before), cameraListRaces(csv));
        } else {
            out_.report.error(0, path + " non écrit : " + s.message());
        }
    }

private:
    // A race met twice writes its copy twice: the last one stays.
    std::map<std::string, std::size_t> lastSizes() const {
        std::map<std::string, std::size_t> last;
        for (const auto& copy : copies_)
            last[copy.path] = copy.bytes;
        return last;
    }

    // The files, of Startlist.csv and the copies, that hold already what this run would write.
    std::set<std::string> alreadyThere(const std::string& csvPath, const std::string& csv,
                                       const std::map<std::string, std::size_t>& last,
                                       Status& csvHeld) {
        // A read refused for a moment (a scanner, the camera reading it) must not hand the
        // camera the same list again: asked once more before it is taken as different.
        auto read = [this](const std::string& path) {
            auto bytes = fs_->readFile(path);
            return bytes ? bytes : fs_->readFile(path);
        };
        std::set<std::string> same;
        if (auto there = read(csvPath); there && *there == csv)
            same.insert(csvPath);
        else if (!there && there.status().heldByAnotherProgram())
            csvHeld = there.status();
        for (const auto& [copyPath, size] : last)
            if (auto held = read(copyPath);
                held && *held == std::string_view(tempBytes_).substr(0, size))
                same.insert(copyPath);
        return same;
    }

    void raceHeader(const LogicaLine& line) {
        auto race = classification_.classify(line.header);
        startGroup({race.raceId, line.number, true});
        out_.races.push_back({race.raceId, {}, race.raceName});
        out_.csvLines.push_back(cameraRaceLine(race));
        addTempLine(starlistTempRaceLine(line.header, race));
    }

    void competitor(const LogicaLine& line) {
        out_.csvLines.push_back(cameraCompetitorLine(line.competitor, inputs_.star));
        addTempLine(starlistTempCompetitorLine(line.competitor));
        countCompetitor(line);
        if (group_.line == 0)
            group_.line = line.number;
        if (!out_.races.empty())
            out_.races.back().competitors.emplace_back(line.competitor.bib, line.competitor.lane);
    }

    void countCompetitor(const LogicaLine& line) {
        if (group_.firstCompetitor == 0)
            group_.firstCompetitor = line.number;
        group_.lastCompetitor = line.number;
        ++group_.competitors;
    }

    void addTempLine(std::string line) {
        text::appendLineCrLf(tempBytes_, line);
        out_.tempLines.push_back(std::move(line));
    }

    void startGroup(RaceGroup next) {
        endGroup();
        group_ = std::move(next);
    }

    void endGroup() {
        if (group_.firstCompetitor == 0)
            return;
        if (!group_.named) {
            const auto n = group_.competitors;
            const auto lines = n == 1 ? "ligne " + std::to_string(group_.firstCompetitor)
                                      : "lignes " + std::to_string(group_.firstCompetitor) + " à " +
                                            std::to_string(group_.lastCompetitor);
            out_.report.warn(group_.firstCompetitor,
                             std::to_string(n) + (n == 1 ? " concurrent" : " concurrents") + " (" +
                                 lines +
                                 ") sous l'en-tête de course illisible de la "
                                 "ligne " +
                                 std::to_string(group_.line) +
                                 " : laissés hors de Startlist.csv et des copies Temp");
            return;
        }
        // Written once the whole list is read: the copy holds the list as it stands now.
        copies_.push_back(
            {starlistTempPath(inputs_.workFolder, group_.raceId), tempBytes_.size(), group_.line});
    }

    // A race's StarlistTemp copy: the first `bytes` of the list's lines.
    struct Copy {
        std::string path;
        std::size_t bytes;
        long line;
    };

    FileSystem* fs_;
    const StartListInputs& inputs_;
    StartListOutcome& out_;
    RaceClassification classification_;
    RaceGroup group_;       // lines above the first header form a race with an empty RaceId
    std::string tempBytes_; // the StarlistTemp list as file bytes, grown line by line
    std::vector<Copy> copies_;
};

} // namespace

StartListOutcome convertStartList(FileSystem& fs, const StartListInputs& inputs) {
    StartListOutcome out;
    Result<std::string> bytes =
        inputs.bytes ? Result<std::string>(*inputs.bytes) : fs.readFile(inputs.evtPath);
    if (!bytes) {
        out.report.error(0, bytes.message());
        return out;
    }
    out.sourceHash = contentHash(*bytes);
    auto text = text::asWindows1252(std::move(*bytes), out.report);
    if (!text)
        return out;
    out.begun = true;

    long total = 0;
    if (inputs.progress) {
        text::LineCursor counter(*text);
        std::string_view ignored;
        while (counter.next(ignored))
            ++total;
    }
    Run run(&fs, inputs, out);
    LogicaReader reader(*text);
    LogicaLine line;
    long read = 0;
    while (reader.next(line)) {
        run.add(line);
        if (inputs.progress && ++read % kProgressStep == 0)
            inputs.progress(read, std::max(read, total));
    }
    if (inputs.progress)
        inputs.progress(read, std::max(read, total));
    run.finish();
    return out;
}

std::vector<RaceSummary> startListRaces(std::string bytes) {
    StartListOutcome out;
    auto text = text::asWindows1252(std::move(bytes), out.report);
    if (!text)
        return {};
    StartListInputs inputs;
    Run run(nullptr, inputs, out);
    LogicaReader reader(*text);
    LogicaLine line;
    while (reader.next(line))
        run.add(line);
    run.finish();
    return std::move(out.races);
}

std::string writtenCsv(const Report& report) {
    for (const auto& path : report.written)
        if (text::equalIgnoringCase(winpath::fileName(path), "Startlist.csv"))
            return path;
    return {};
}

} // namespace passerelle
