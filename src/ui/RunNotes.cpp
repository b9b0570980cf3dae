/*
 * Turns the outcomes of start-list and result conversions into journal entries. Each run gets one
 * line that quotes a single problem. Each other problem then gets an entry of its own, up to
 * kProblemsDetailed of them, and one last warning counts whatever is left. StartListWarnings
 * keeps, for each followed .evt path, the warnings given on its last conversion, so that
 * noteFollowedStartList can drop the ones that repeat and only mention that they did.
 */
#include "ui/RunNotes.h"

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/WinPath.h"

#include <set>

namespace passerelle {

namespace {

// Example: plural(0, "ligne", "lignes") gives "0 ligne", and plural(3, ...) gives "3 lignes".
std::string plural(std::size_t n, const std::string& one, const std::string& many) {
    // French: 0 and 1 take the singular.
    return std::to_string(n) + " " + (n < 2 ? one : many);
}

std::string problemText(const Problem& p) {
    return (p.line > 0 ? "ligne " + std::to_string(p.line) + " : " : "") + p.message;
}

// The problem a run's line quotes: the first error when `errorsFirst`, else the first problem.
const Problem* quotedProblem(const Report& report, bool errorsFirst) {
    // With errorsFirst but no error in the report, it falls back to the first problem of any
    // severity. An empty report gives null.
    if (errorsFirst)
        for (const auto& p : report.problems)
            if (p.severity == Problem::Severity::Error)
                return &p;
    return report.problems.empty() ? nullptr : &report.problems.front();
}

// Every problem but the one the run's line already quotes, each an entry of its own. The one
// quoted counts as the first, whichever it is, so that the numbers run on from the line to the
// last entry.
void noteOtherProblems(Journal& journal, const std::string& file, const Report& report,
                       const Problem* quoted) {
    // `number` is the number of the last problem shown, counting the quoted one as 1. Example with
    // three problems where the second is quoted: the first becomes "problème 2 sur 3", the second
    // is skipped and the third becomes "problème 3 sur 3".
    const auto n = report.problems.size();
    std::size_t number = quoted ? 1 : 0;
    for (const auto& p : report.problems) {
        if (&p == quoted)
            continue;
        // The left side counts only the entries added here. Once it reaches kProblemsDetailed,
        // rest = n - number holds every problem neither quoted nor detailed, and one warning
        // counts them.
        if (number - (quoted ? 1 : 0) == kProblemsDetailed) {
            auto rest = n - number;
            journal.add(JournalKind::Warning,
                        file + " : " + plural(rest, "autre problème", "autres problèmes") +
                            " non détaillé" + (rest < 2 ? "" : "s") + " ici");
            return;
        }
        ++number;
        journal.add(p.severity == Problem::Severity::Error ? JournalKind::Failed
                                                           : JournalKind::Warning,
                    file + ", problème " + std::to_string(number) + " sur " + std::to_string(n) +
                        " : " + problemText(p));
    }
}

// What a run's line says of a start list it could not write.
std::string notWritten(const Report& report) {
    // Errors are quoted first, because an error is what kept the file from being written.
    const auto* why = quotedProblem(report, true);
    std::string text = why ? problemText(*why) : std::string("raison inconnue");
    // The prefix is added only when the quoted text does not already name Startlist.csv, so the
    // name never appears twice.
    if (text.find("Startlist.csv") == std::string::npos)
        text = "Startlist.csv non écrit : " + text;
    // Counts every problem except the quoted one, and all problems when none was quoted.
    auto others = report.problems.size() - (why ? 1 : 0);
    if (others > 0)
        text += " ; " + plural(others, "autre problème", "autres problèmes");
    return text;
}

// What a run's line says, of `report`'s problems.
std::string describeRun(const StartListOutcome& outcome, const Report& report) {
    // An empty `csv` together with csvAlreadyThere means the camera already had this list. An
    // empty `csv` without it is a failure.
    const std::string csv = writtenCsv(report);
    if (csv.empty() && outcome.csvAlreadyThere)
        return "Startlist.csv déjà à jour" + notesSuffix(report) + problemsSuffix(report);
    if (csv.empty())
        return notWritten(report);
    // A race's copy is counted once however often it was written.
    std::set<std::string> temps;
    for (const auto& path : report.written)
        if (path != csv)
            temps.insert(path);
    return "Startlist.csv écrit dans " + winpath::parentOf(csv) + " (" +
           plural(outcome.csvLines.size() + 2, "ligne", "lignes") + ", " +
           plural(temps.size(), "fichier Temp", "fichiers Temp") + ")" + notesSuffix(report) +
           problemsSuffix(report);
}

} // namespace

// A main file that was not written is Failed whatever its problems are. A written one is Done only
// when the report is clean, and Warning otherwise.
JournalKind kindOf(const Report& report, bool mainFileWritten) {
    if (!mainFileWritten)
        return JournalKind::Failed;
    return report.clean() ? JournalKind::Done : JournalKind::Warning;
}

std::string describeStartListRun(const StartListOutcome& outcome) {
    return describeRun(outcome, outcome.report);
}

void noteStartListRun(Journal& journal, const StartListOutcome& outcome) {
    const auto& report = outcome.report;
    const bool written = !writtenCsv(report).empty();
    journal.add(kindOf(report, written), describeStartListRun(outcome));
    // Passing !written picks the same problem that notWritten quoted when nothing was written, so
    // that problem is not repeated as an entry.
    noteOtherProblems(journal, "Startlist.csv", report, quotedProblem(report, !written));
}

std::string describeStartListChanges(const StartListChanges& c) {
    // When nothing changed, a fixed sentence is used instead of an empty list.
    if (!c.any())
        return "mêmes courses, mêmes concurrents, mêmes couloirs";
    std::vector<std::string> parts;
    if (c.racesAdded)
        parts.push_back(
            plural(static_cast<std::size_t>(c.racesAdded), "course ajoutée", "courses ajoutées"));
    if (c.racesRemoved)
        parts.push_back(
            plural(static_cast<std::size_t>(c.racesRemoved), "course retirée", "courses retirées"));
    if (c.racesRenamed)
        parts.push_back(plural(static_cast<std::size_t>(c.racesRenamed), "course renommée",
                               "courses renommées"));
    if (c.competitorsAdded)
        parts.push_back(plural(static_cast<std::size_t>(c.competitorsAdded), "concurrent ajouté",
                               "concurrents ajoutés"));
    // When competitors were also added, the noun is dropped: "2 concurrents ajoutés, 1 retiré".
    if (c.competitorsRemoved)
        parts.push_back(c.competitorsAdded ? plural(static_cast<std::size_t>(c.competitorsRemoved),
                                                    "retiré", "retirés")
                                           : plural(static_cast<std::size_t>(c.competitorsRemoved),
                                                    "concurrent retiré", "concurrents retirés"));
    if (c.laneChanges)
        parts.push_back(plural(static_cast<std::size_t>(c.laneChanges), "changement de couloir",
                               "changements de couloir"));
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// Only warnings can be filtered out; errors always pass through. A warning repeats when the same
// line and message were given on this path's previous call. The remembered set is replaced by this
// call's warnings, so a warning that was absent once counts as new when it comes back.
StartListWarnings::Said StartListWarnings::next(const std::string& evtPath, const Report& report) {
    Said said;
    said.report.written = report.written;
    said.report.notes = report.notes;
    // operator[] makes an empty set for a path seen for the first time, so every warning on that
    // first call is new.
    auto& given = given_[evtPath];
    std::set<std::pair<long, std::string>> now;
    for (const auto& p : report.problems) {
        if (p.severity == Problem::Severity::Warning) {
            now.emplace(p.line, p.message);
            if (given.count({p.line, p.message})) {
                ++said.repeated;
                // This is and-ed over every repeated warning, so it stays set only if each of them
                // says that characters were replaced.
                said.onlyReplacedCharacters =
                    said.onlyReplacedCharacters && text::saysCharactersReplaced(p.message);
                continue;
            }
        }
        said.report.problems.push_back(p);
    }
    given = std::move(now);
    return said;
}

void noteFollowedStartList(Journal& journal, const FollowedStartList& f, const PathShown& shown,
                           StartListWarnings* given) {
    using Why = FollowedStartList::Why;
    const auto name = winpath::fileName(f.evtPath);
    const auto show = [&](const std::string& path) {
        return shown ? shown(path) : path;
    };
    // A list saved again with unchanged content gets one information entry and nothing else.
    if (f.unchanged) {
        journal.add(JournalKind::Information,
                    name + " enregistré à nouveau, contenu inchangé : rien d'écrit");
        return;
    }
    // A list that could not be read gave no warning to compare the next one with.
    StartListWarnings::Said said;
    // A list that was never read neither uses nor updates the remembered warnings, so its report
    // passes through whole.
    if (given && f.outcome.begun)
        said = given->next(f.evtPath, f.outcome.report);
    else
        said.report = f.outcome.report;
    const auto& report = said.report;
    std::string repeated;
    if (said.repeated > 0)
        repeated = said.onlyReplacedCharacters
                       ? " ; mêmes remplacements de lettres que la dernière fois"
                       : " ; mêmes avertissements que la dernière fois";
    const std::string csv = writtenCsv(report);
    const bool csvThere = !csv.empty() || f.outcome.csvAlreadyThere;
    // Failed when the run is being retried, or when races were read but no Startlist.csv exists.
    if (f.retrying || (!csvThere && f.outcome.begun && !f.outcome.races.empty())) {
        const auto* why = quotedProblem(report, true);
        journal.add(JournalKind::Failed, name + " : " + describeRun(f.outcome, report) + repeated +
                                             (f.retrying ? " ; nouvel essai chaque seconde" : ""));
        noteOtherProblems(journal, name, report, why);
        return;
    }
    // The folder shown is taken from the first path of the sorted set. It is left out when no copy
    // was written.
    if (csv.empty() && f.outcome.csvAlreadyThere) {
        // The camera had the list already: only copies were written (one that failed before,
        // one another hand changed).
        std::set<std::string> temps(report.written.begin(), report.written.end());
        std::string text = name + (f.why == Why::Saved ? " enregistré à nouveau" : "") +
                           " : Startlist.csv déjà à jour ; " +
                           plural(temps.size(), "fichier Temp écrit", "fichiers Temp écrits") +
                           (f.why == Why::Retry ? " au nouvel essai" : "");
        if (!temps.empty())
            text +=
                " dans " + show(winpath::withTrailingSeparator(winpath::parentOf(*temps.begin())));
        journal.add(kindOf(report, true),
                    text + notesSuffix(report) + problemsSuffix(report) + repeated);
        noteOtherProblems(journal, name, report, quotedProblem(report, false));
        return;
    }
    if (csv.empty()) {
        // Not read at all, or no race in it: nothing replaced, the next save is awaited.
        const auto* why = quotedProblem(report, true);
        std::string text =
            name + " non converti : " + (why ? problemText(*why) : std::string("raison inconnue"));
        const bool unread = !f.outcome.begun;
        // A list that was never read is Failed and will be tried again on its next save. One read
        // with no race in it is only a Warning.
        if (unread)
            text += " ; nouvel essai à son prochain enregistrement";
        journal.add(unread ? JournalKind::Failed : JournalKind::Warning, text + repeated);
        noteOtherProblems(journal, name, report, why);
        return;
    }
    std::string text = name;
    // The opening words follow the reason the list was converted; every case ends before the
    // camera folder is appended.
    switch (f.why) {
    case Why::Saved:
        text += " enregistré à nouveau : Startlist.csv réécrit dans ";
        break;
    case Why::Retry:
        text += " : Startlist.csv écrit au nouvel essai dans ";
        break;
    case Why::SwitchedOn:
    case Why::Chosen:
        text += " suivi : Startlist.csv écrit dans ";
        break;
    case Why::ModelChanged:
        text += std::string(" converti pour la caméra ") +
                (f.star ? "OSV STAR" : "Scan 'O' Vision") + " : Startlist.csv réécrit dans ";
        break;
    }
    text += show(winpath::withTrailingSeparator(f.cameraFolder)) + " (";
    // When the camera's previous list is known, the differences are described; otherwise the line
    // and race counts are given.
    if (f.outcome.cameraChanges)
        text += describeStartListChanges(*f.outcome.cameraChanges);
    else
        text += plural(f.outcome.csvLines.size() + 2, "ligne", "lignes") + ", " +
                plural(f.outcome.races.size(), "course", "courses");
    text += ")" + notesSuffix(report) + problemsSuffix(report) + repeated;
    journal.add(kindOf(report, true), text);
    noteOtherProblems(journal, name, report, quotedProblem(report, false));
}

void noteResultRun(Journal& journal, const ResultRun& run, const PathShown& shown) {
    const auto& report = run.outcome.report;
    const bool written = !run.outcome.lifPath.empty();
    // A run with no clName gets a single information line and no problem entries.
    journal.add(run.clName.empty() ? JournalKind::Information : kindOf(report, written),
                describeResultRun(run, shown));
    if (run.clName.empty())
        return;
    // Its line says there is no result line: that warning, the last, is what it quotes.
    const Problem* quoted = run.outcome.noResults && !report.problems.empty()
                                ? &report.problems.back()
                                : quotedProblem(report, !written);
    noteOtherProblems(journal, run.clName, report, quoted);
}

} // namespace passerelle
