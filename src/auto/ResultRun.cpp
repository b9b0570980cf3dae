#include "auto/ResultRun.h"

namespace passerelle {

namespace {
// What the user should know although nothing failed: the encoding the camera file was read
// in, the name the *.lif went under when another race held the usual one.
std::string notesSuffix(const Report& report) {
    std::string out;
    for (const auto& note : report.notes)
        out += " ; " + note;
    return out;
}

std::string problemsSuffix(const Report& report) {
    auto n = report.problems.size();
    if (n == 0)
        return {};
    const auto& first = report.problems.front();
    std::string where = first.line > 0 ? "ligne " + std::to_string(first.line) + " : " : "";
    if (n == 1)
        return " ; 1 problème : " + where + first.message;
    return " ; " + std::to_string(n) + " problèmes, dont : " + where + first.message;
}
} // namespace

std::string describeResultRun(const ResultRun& run, const PathShown& shown) {
    const auto& report = run.outcome.report;
    if (run.clName.empty()) {
        std::string why =
            report.problems.empty() ? "aucun fichier *.cl choisi" : report.problems.front().message;
        return "Conversion impossible : " + why;
    }
    const bool changed = run.cause == ConversionCause::Changed;
    if (!run.outcome.lifPath.empty()) {
        const char* done = run.outcome.lifUnchanged              ? " déjà à jour"
                           : run.cause == ConversionCause::Retry ? " écrit au nouvel essai"
                                                                 : " écrit";
        return run.clName + (changed ? " modifié, reconverti : " : " : ") +
               (shown ? shown(run.outcome.lifPath) : run.outcome.lifPath) + done +
               notesSuffix(report) + problemsSuffix(report);
    }
    // It says itself which file it is and that nothing was written.
    if (run.outcome.notCameraResult && !report.problems.empty())
        return report.problems.front().message;
    std::string why = "raison inconnue";
    for (const auto& p : report.problems)
        if (p.severity == Problem::Severity::Error) {
            why = p.message;
            break;
        }
    if (why == "raison inconnue" && !report.problems.empty())
        why = report.problems.front().message;
    return run.clName + (changed ? " modifié" : "") + " : aucun fichier *.lif écrit : " + why +
           (run.automatic && onlyTheLifFailed(run.outcome) ? " ; nouvel essai chaque seconde" : "");
}

} // namespace passerelle
