#include "results_ui/ResultRun.h"

#include "platform/ContentHash.h"
#include "wholefile/WholeFile.h"

namespace passerelle {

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

std::string describeResultRun(const ResultRun& run, const PathShown& shown) {
    const auto& report = run.outcome.report;
    if (run.clName.empty()) {
        // Not a failure: the operator is told what to choose.
        std::string why =
            report.problems.empty() ? "aucun fichier *.cl choisi" : report.problems.front().message;
        if (!why.empty() && why[0] == 'a')
            why[0] = 'A';
        return why +
               " : cliquez d'abord sur un fichier *.cl de la caméra, puis sur « Conv. cl -> lif »";
    }
    const bool changed = run.cause == ConversionCause::Changed;
    const auto lifShown = [&] {
        return shown ? shown(run.outcome.lifPath) : run.outcome.lifPath;
    };
    if (run.cause == ConversionCause::StartListChanged && !run.outcome.lifPath.empty() &&
        !run.outcome.lifUnchanged)
        return run.clName + " : " + lifShown() + " reconverti : liste de départ modifiée" +
               notesSuffix(report) + problemsSuffix(report);
    if (!run.outcome.lifPath.empty()) {
        const char* done = run.outcome.lifUnchanged              ? " déjà à jour"
                           : run.cause == ConversionCause::Retry ? " écrit au nouvel essai"
                                                                 : " écrit";
        return run.clName + (changed ? " modifié, reconverti : " : " : ") + lifShown() + done +
               notesSuffix(report) + problemsSuffix(report);
    }
    if (run.outcome.noResults)
        return run.clName + " : aucune ligne de résultat, pas de fichier *.lif écrit "
                            "automatiquement (la caméra l'enregistrera de nouveau ; « Conv. cl -> "
                            "lif » le convertit tel quel)";
    // It says itself which file it is and that nothing was written; a warning met on the way
    // (no copy of the start list for a race of that name) may come before it.
    if (run.outcome.notCameraResult)
        for (const auto& p : report.problems)
            if (p.severity == Problem::Severity::Error)
                return p.message;
    std::string why = "raison inconnue";
    for (const auto& p : report.problems)
        if (p.severity == Problem::Severity::Error) {
            why = p.message;
            break;
        }
    if (why == "raison inconnue" && !report.problems.empty())
        why = report.problems.front().message;
    return run.clName + (changed ? " modifié" : "") + " : aucun fichier *.lif écrit : " + why +
           (run.automatic && onlyTheLifFailed(run.outcome) ? " ; nouvel essai chaque seconde"
            : run.retryingRead ? " ; nouvel essai dans 1 s, puis de plus en plus espacé"
                               : "");
}

} // namespace passerelle

namespace passerelle {

ResultJobEnd runResultJob(FileSystem& fs, const ResultJob& job) {
    ResultJobEnd end;
    auto& run = end.run;
    run.clPath = job.inputs.clPath;
    run.clName = job.inputs.clName;
    run.automatic = job.cause != ConversionCause::Chosen;
    run.cause = job.cause;
    if (job.unlessHeld && fs.isLockedByAnotherProgram(job.inputs.clPath)) {
        end.kind = ResultJobEnd::Kind::Held;
        return end;
    }
    // The copy before the camera file: a copy written after it was looked at is caught by the
    // next look, never missed.
    std::optional<std::uint64_t> copyHash;
    if (job.unlessHash && job.unlessCopyHash) {
        copyHash = startListCopyHashNow(fs, job.inputs);
        if (job.copyOnly && *copyHash == *job.unlessCopyHash) {
            end.kind = ResultJobEnd::Kind::Unchanged;
            return end;
        }
    }
    // Size and time before the bytes: a save that falls between the two then shows as a
    // change at the next look, never as bytes converted under the facts of older ones.
    auto info = fs.fileInfo(job.inputs.clPath);
    auto bytes = fs.readFile(job.inputs.clPath);
    if (bytes && job.approved) {
        auto after = fs.fileInfo(job.inputs.clPath);
        auto check = whole::checkRead(*job.approved, info ? std::optional(*info) : std::nullopt,
                                      after ? std::optional(*after) : std::nullopt, *bytes,
                                      job.acceptUnterminated);
        // The very bytes converted before, with the same copy, are nothing to wait for, line end
        // or not (a picture named .cl): the next change shows in the listings anyway.
        const bool asConverted = check == whole::ReadCheck::Unterminated && job.unlessHash &&
                                 contentHash(*bytes) == *job.unlessHash &&
                                 (!copyHash || *copyHash == *job.unlessCopyHash);
        if (check != whole::ReadCheck::Fine && !asConverted) {
            end.kind = check == whole::ReadCheck::Changed ? ResultJobEnd::Kind::Changed
                                                          : ResultJobEnd::Kind::Unterminated;
            if (after)
                run.sourceInfo = *after;
            return end;
        }
    }
    if (!bytes) {
        // As the conversion says it of a camera file it cannot read: nothing written.
        run.outcome.report.error(0, bytes.message());
        end.lifFolder = job.lifFolder;
        end.lifListing = fs.listFiles(job.lifFolder);
        return end;
    }
    if (info) {
        run.sourceRead = true;
        run.sourceInfo = *info;
        run.sourceHash = contentHash(*bytes);
    }
    // Looked at for its copy alone, it was whole as it was converted; other bytes are a save
    // no listing has judged whole yet (a share may show the old size and time): they wait.
    if (run.sourceRead && job.copyOnly && job.unlessHash && *job.unlessHash != run.sourceHash) {
        end.kind = ResultJobEnd::Kind::Changed;
        return end;
    }
    if (run.sourceRead && job.unlessHash && *job.unlessHash == run.sourceHash) {
        if (!copyHash || *copyHash == *job.unlessCopyHash) {
            end.kind = ResultJobEnd::Kind::Unchanged;
            return end;
        }
        run.cause = ConversionCause::StartListChanged;
    }
    if (job.convert) {
        auto inputs = job.inputs;
        if (run.cause == ConversionCause::StartListChanged)
            inputs.onlyInto = job.lifName;
        inputs.bytes = &*bytes;
        run.outcome = job.convert(fs, inputs);
    }
    end.lifFolder = job.lifFolder;
    end.lifListing = fs.listFiles(job.lifFolder);
    return end;
}

} // namespace passerelle
