/*
 * Turns a start-list run's outcome into the one line shown to the operator. The written paths are
 * split into the Startlist.csv and the Temp copies. The line then either says why Startlist.csv
 * was not written, preferring the first error, or says where it went, with its line and Temp file
 * counts and the first problem.
 */
#include "ui/StatusText.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <set>

namespace passerelle {

namespace {
// With errorsFirst, the first Error wins over earlier warnings; otherwise, or when there is no
// Error, the first problem of any kind is used. A line of 0 or less gets no "ligne" prefix, and an
// empty report gives an empty string.
std::string firstProblem(const Report& report, bool errorsFirst) {
    if (errorsFirst)
        for (const auto& p : report.problems)
            if (p.severity == Problem::Severity::Error)
                return (p.line > 0 ? "ligne " + std::to_string(p.line) + " : " : "") + p.message;
    if (report.problems.empty())
        return {};
    const auto& p = report.problems.front();
    return (p.line > 0 ? "ligne " + std::to_string(p.line) + " : " : "") + p.message;
}
} // namespace

std::string describeStartListRun(const StartListOutcome& outcome) {
    const auto& report = outcome.report;
    std::string csv;
    // A race's copy is rewritten at each of its competitors: count each file once.
    std::set<std::string> temps;
    for (const auto& path : report.written) {
        if (text::equalIgnoringCase(winpath::fileName(path), "Startlist.csv"))
            csv = path;
        else
            temps.insert(path);
    }
    if (csv.empty()) {
        std::string why = firstProblem(report, true);
        if (why.find("Startlist.csv") != std::string::npos)
            return why; // already says which file and why
        return "Startlist.csv non écrit : " + (why.empty() ? std::string("raison inconnue") : why);
    }
    // The count adds 2 to csvLines: 24 entries are reported as "26 lignes".
    std::string line = "Startlist.csv écrit dans " + winpath::parentOf(csv) + " (" +
                       std::to_string(outcome.csvLines.size() + 2) + " lignes, " +
                       std::to_string(temps.size()) +
                       (temps.size() == 1 ? " fichier Temp)" : " fichiers Temp)");
    auto n = report.problems.size();
    if (n == 1)
        line += " ; 1 problème : " + firstProblem(report, false);
    else if (n > 1)
        line += " ; " + std::to_string(n) + " problèmes, dont : " + firstProblem(report, false);
    return line;
}

} // namespace passerelle
