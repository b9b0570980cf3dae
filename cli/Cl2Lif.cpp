#include "CliApp.h"
#include "Commands.h"

#include "platform/NativePath.h"
#include "platform/SystemFileSystem.h"
#include "platform/WinPath.h"
#include "results/ResultConversion.h"

#include <filesystem>
#include <memory>

namespace passerelle::cli {

namespace {

struct Cl2LifOptions {
    std::string cl;
    std::string lifDir;
    std::string workDir;
    bool star = false;
};

void printProblems(const Report& report, std::ostream& err) {
    for (const auto& p : report.problems) {
        err << "cl2lif: ";
        if (p.line > 0)
            err << "ligne " << p.line << " : ";
        err << (p.severity == Problem::Severity::Error ? "erreur" : "attention") << " : "
            << p.message << "\n";
    }
}

int runCl2Lif(const Cl2LifOptions& options, Context& context) {
    auto programPath = [&context](const std::string& native, std::string& path) {
        path = programPathFromNative(native);
        if (path.empty())
            context.err << "cl2lif: chemin inutilisable : " << native << "\n";
        return !path.empty();
    };
    ResultInputs inputs;
    std::string lifFolder;
    if (!programPath(options.cl, inputs.clPath) || !programPath(options.lifDir, lifFolder) ||
        !programPath(options.workDir, inputs.workFolder))
        return kUsage;
    inputs.clName = winpath::fileName(inputs.clPath);
    inputs.lifFolder = winpath::withTrailingSeparator(lifFolder);
    inputs.star = options.star;

    auto fs = makeSystemFileSystem();
    auto outcome = convertResult(*fs, inputs);
    printProblems(outcome.report, context.err);
    if (!outcome.listlifEntry)
        return kUsage;
    if (!outcome.lifPath.empty())
        context.out << bytesFromNative(std::filesystem::path(nativeFromBytes(options.lifDir)) /
                                       nativeFromBytes(*outcome.listlifEntry))
                    << "\n";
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
    command->callback([&context, options] { context.exitCode = runCl2Lif(*options, context); });
}

} // namespace passerelle::cli
