/*
 * Adds the cl2lif subcommand, which turns one camera results file into a *.lif file in a chosen
 * folder. The three typed paths are converted to program paths one after another, and each
 * conversion runs only if the one before it succeeded. The filled ResultInputs then go to
 * convertResult over the system file system. The outcome decides what is printed: a note when the
 * *.lif was left as it was, the core's notes and problems with the given paths kept whole, the
 * written path on the output, and an exit status.
 */
#include "CliApp.h"
#include "CommandSupport.h"
#include "Commands.h"

#include "platform/NativePath.h"
#include "platform/SystemFileSystem.h"
#include "platform/WinPath.h"
#include "results/ResultConversion.h"

#include <filesystem>
#include <memory>

namespace passerelle::cli {

namespace {

// CLI11 fills these while parsing: the three strings are native paths as typed, and the flag
// chooses the STAR presentation.
struct Cl2LifOptions {
    std::string cl;
    std::string lifDir;
    std::string workDir;
    bool star = false;
};

// The *.lif as the user typed its folder, in the bytes the terminal shows: the code page's on
// Windows (as the folder came), UTF-8 on Linux (as the name is spelt on the disk there).
std::string shownLifPath(const std::string& typedFolder, const std::string& lifName) {
#ifdef _WIN32
    // The folder and the name both go through nativeFromBytes, so they are joined in native form
    // before being turned back into the bytes the folder came in.
    return bytesFromNative(std::filesystem::path(nativeFromBytes(typedFolder)) /
                           nativeFromBytes(lifName));
#else
    // Only the name is converted, because the typed folder is already in the bytes shown on Linux.
    return (std::filesystem::path(typedFolder) / nativeFromBytes(lifName)).string();
#endif
}

int runCl2Lif(const Cl2LifOptions& options, Context& context) {
    ResultInputs inputs;
    auto cl = programPathOf("cl2lif", options.cl, context.err);
    // The chained conversions print at most one "chemin inutilisable" line, and a null `work`
    // means any one of the three failed.
    auto lifFolder = cl ? programPathOf("cl2lif", options.lifDir, context.err) : std::nullopt;
    auto work = lifFolder ? programPathOf("cl2lif", options.workDir, context.err) : std::nullopt;
    if (!work)
        return kUsage;
    inputs.clPath = *cl;
    inputs.workFolder = *work;
    inputs.clName = winpath::fileName(inputs.clPath);
    // The folder keeps a trailing separator, and this same string is later passed to printProblems
    // in `given`.
    inputs.lifFolder = winpath::withTrailingSeparator(*lifFolder);
    inputs.star = options.star;
    inputs.ownRace = true;

    auto fs = makeSystemFileSystem();
    auto outcome = convertResult(*fs, inputs);
    // This is computed before the checks below because the "déjà à jour" note also uses it; it is
    // empty when no name was written.
    const auto lifPath =
        outcome.writtenLifName ? shownLifPath(options.lifDir, *outcome.writtenLifName) : "";
    if (outcome.lifUnchanged)
        context.err << "cl2lif: note : " << lifPath << " déjà à jour, laissé tel quel\n";
    printProblems("cl2lif", outcome.report, context.err,
                  {inputs.clPath, inputs.lifFolder, inputs.workFolder});
    // With no written name, the problems have already been printed and the status is kUsage
    // whatever the report holds.
    if (!outcome.writtenLifName)
        return kUsage;
    // The shown path is printed only when outcome.lifPath is non-empty, even though writtenLifName
    // is set by this point.
    if (!outcome.lifPath.empty())
        context.out << lifPath << "\n";
    return outcome.report.clean() ? kAllWritten : kIncomplete;
}

} // namespace

void addCl2Lif(CLI::App& app, Context& context) {
    auto options = std::make_shared<Cl2LifOptions>();
    auto* command = app.add_subcommand(
        "cl2lif",
        "Résultats de la caméra (*.cl) -> fichier LOGICA (*.lif), noms et club repris de la "
        "copie Temp<course>");
    command->add_option("--cl", options->cl, "fichier de résultats de la caméra à convertir")
        ->required()
        ->type_name("FICHIER");
    command->add_option("--lif-dir", options->lifDir, "dossier où écrire le fichier *.lif")
        ->required()
        ->type_name("DOSSIER");
    command->add_option("--work-dir", options->workDir, "dossier de travail des copies Temp")
        ->required()
        ->type_name("DOSSIER");
    command->add_flag("--star", options->star, "présentation OSV STAR (sinon Scan 'O' Vision)");
    // `options` is held by a shared_ptr captured by value, so the parsed values live until the
    // callback runs. `context` is captured by reference and must outlive the parse.
    command->callback([&context, options] { context.exitCode = runCl2Lif(*options, context); });
}

} // namespace passerelle::cli
