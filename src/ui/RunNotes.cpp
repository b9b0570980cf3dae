#include "ui/RunNotes.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <set>

namespace passerelle {

namespace {

std::string plural(std::size_t n, const std::string& one, const std::string& many) {
    // French: 0 and 1 take the singular.
    return std::to_string(n) + " " + (n < 2 ? one : many);
}

std::string problemText(const Problem& p) {
    return (p.line > 0 ? "ligne " + std::to_string(p.line) + " : " : "") + p.message;
}

// The problem a run's line quotes: the first error when `errorsFirst`, else the first problem.
const Problem* quotedProblem(const Report& report, bool errorsFirst) {
    if (errorsFirst)
        for (const auto& p : report.problems)
            if (p.severity == Problem::Severity::Error)
                return &p;
    return report.problems.empty() ? nullptr : &report.problems.front();
}

// Every problem but the one the run's line already quotes, each an entry of its own.
void noteOtherProblems(Journal& journal, const std::string& file, const Report& report,
                       const Problem* quoted) {
    const auto n = report.problems.size();
    std::size_t detailed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = report.problems[i];
        if (&p == quoted)
            continue;
        if (detailed == kProblemsDetailed) {
            auto rest = n - i - (quoted > &p ? 1 : 0);
            journal.add(JournalKind::Warning,
                        file + " : " + plural(rest, "autre problème", "autres problèmes") +
                            " non détaillé" + (rest < 2 ? "" : "s") + " ici");
            return;
        }
        ++detailed;
        journal.add(p.severity == Problem::Severity::Error ? JournalKind::Failed
                                                           : JournalKind::Warning,
                    file + ", problème " + std::to_string(i + 1) + " sur " + std::to_string(n) +
                        " : " + problemText(p));
    }
}

} // namespace

JournalKind kindOf(const Report& report, bool mainFileWritten) {
    if (!mainFileWritten)
        return JournalKind::Failed;
    return report.clean() ? JournalKind::Done : JournalKind::Warning;
}

std::string describeStartListRun(const StartListOutcome& outcome) {
    const auto& report = outcome.report;
    const std::string csv = writtenCsv(report);
    if (csv.empty()) {
        const auto* why = quotedProblem(report, true);
        std::string text = why ? problemText(*why) : std::string("raison inconnue");
        if (text.find("Startlist.csv") == std::string::npos)
            text = "Startlist.csv non écrit : " + text;
        auto others = report.problems.size() - (why ? 1 : 0);
        if (others > 0)
            text += " ; " + plural(others, "autre problème", "autres problèmes");
        return text;
    }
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

void noteStartListRun(Journal& journal, const StartListOutcome& outcome) {
    const auto& report = outcome.report;
    const bool written = !writtenCsv(report).empty();
    journal.add(kindOf(report, written), describeStartListRun(outcome));
    noteOtherProblems(journal, "Startlist.csv", report, quotedProblem(report, !written));
}

std::string describeStartListChanges(const StartListChanges& c) {
    if (!c.any())
        return "mêmes courses, mêmes concurrents, mêmes couloirs";
    std::vector<std::string> parts;
    if (c.racesAdded)
        parts.push_back(
            plural(static_cast<std::size_t>(c.racesAdded), "course ajoutée", "courses ajoutées"));
    if (c.racesRemoved)
        parts.push_back(
            plural(static_cast<std::size_t>(c.racesRemoved), "course retirée", "courses retirées"));
    if (c.competitorsAdded)
        parts.push_back(plural(static_cast<std::size_t>(c.competitorsAdded), "concurrent ajouté",
                               "concurrents ajoutés"));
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

void noteFollowedStartList(Journal& journal, const FollowedStartList& f, const PathShown& shown) {
    using Why = FollowedStartList::Why;
    const auto name = winpath::fileName(f.evtPath);
    const auto show = [&](const std::string& path) {
        return shown ? shown(path) : path;
    };
    if (f.unchanged) {
        journal.add(JournalKind::Information,
                    name + " enregistré à nouveau, contenu inchangé : rien d'écrit");
        return;
    }
    const auto& report = f.outcome.report;
    const std::string csv = writtenCsv(report);
    if (f.retrying || (csv.empty() && f.outcome.begun && !f.outcome.races.empty())) {
        const auto* why = quotedProblem(report, true);
        journal.add(JournalKind::Failed, name + " : " + describeStartListRun(f.outcome) +
                                             (f.retrying ? " ; nouvel essai chaque seconde" : ""));
        noteOtherProblems(journal, "Startlist.csv", report, why);
        return;
    }
    if (csv.empty()) {
        // Not read at all, or no race in it: nothing replaced, the next save is awaited.
        const auto* why = quotedProblem(report, true);
        std::string text =
            name + " non converti : " + (why ? problemText(*why) : std::string("raison inconnue"));
        const bool unread = !f.outcome.begun;
        if (unread)
            text += " ; nouvel essai à son prochain enregistrement";
        journal.add(unread ? JournalKind::Failed : JournalKind::Warning, text);
        noteOtherProblems(journal, name, report, why);
        return;
    }
    std::string text = name;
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
    if (f.changes)
        text += describeStartListChanges(*f.changes);
    else
        text += plural(f.outcome.csvLines.size() + 2, "ligne", "lignes") + ", " +
                plural(f.outcome.races.size(), "course", "courses");
    text += ")" + notesSuffix(report) + problemsSuffix(report);
    journal.add(kindOf(report, true), text);
    noteOtherProblems(journal, name, report, quotedProblem(report, false));
}

void noteResultRun(Journal& journal, const ResultRun& run, const PathShown& shown) {
    const auto& report = run.outcome.report;
    const bool written = !run.outcome.lifPath.empty();
    journal.add(run.clName.empty() ? JournalKind::Information : kindOf(report, written),
                describeResultRun(run, shown));
    if (run.clName.empty())
        return;
    noteOtherProblems(journal, run.clName, report, quotedProblem(report, !written));
}

} // namespace passerelle
