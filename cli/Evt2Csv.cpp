#include "CliApp.h"
#include "Commands.h"

#include "platform/DriveMap.h"
#include "platform/NativePath.h"
#include "platform/SystemFileSystem.h"
#include "startlist/StartListRun.h"

#include <memory>

namespace passerelle::cli {

namespace {

struct Evt2CsvOptions {
    std::string evt;
    std::string cameraDir;
    std::string workDir;
    bool star = false;
};

// Files written are shown the way the user named them on the command line.
std::string nativeOf(const std::string& programPath) {
#ifdef _WIN32
    return programPath;
#else
    if (auto native = DriveMap::systemDefault().toNative(programPath))
        return bytesFromNative(*native);
    return programPath;
#endif
}

void runEvt2Csv(const Evt2CsvOptions& options, Context& context) {
    StartListInputs inputs;
    inputs.star = options.star;
    const std::pair<const std::string*, std::string*> paths[] = {
        {&options.evt, &inputs.evtPath},
        {&options.cameraDir, &inputs.cameraFolder},
        {&options.workDir, &inputs.workFolder},
    };
    for (const auto& [native, program] : paths) {
        *program = programPathFromNative(*native);
        if (program->empty()) {
            context.err << "evt2csv: chemin inutilisable : " << *native << "\n";
            context.exitCode = kUsage;
            return;
        }
    }

    auto fs = makeSystemFileSystem();
    const auto outcome = convertStartList(*fs, inputs);
    for (const auto& path : outcome.report.written)
        context.out << nativeOf(path) << "\n";
    for (const auto& problem : outcome.report.problems) {
        context.err << "evt2csv: ";
        if (problem.line > 0)
            context.err << "ligne " << problem.line << " : ";
        context.err << (problem.severity == Problem::Severity::Error ? "erreur" : "attention")
                    << " : " << problem.message << "\n";
    }
    if (!outcome.begun)
        context.exitCode = kUsage;
    else
        context.exitCode = outcome.report.clean() ? kAllWritten : kIncomplete;
}

} // namespace

void addEvt2Csv(CLI::App& app, Context& context) {
    auto options = std::make_shared<Evt2CsvOptions>();
    auto* command = app.add_subcommand(
        "evt2csv", "Liste de départ LOGICA (*.evt) -> Startlist.csv de la caméra, "
                   "et une copie Temp<course> par course");
    command->add_option("--evt", options->evt, "liste de départ LOGICA à convertir")
        ->required()
        ->type_name("FICHIER");
    command->add_option("--camera-dir", options->cameraDir, "dossier où écrire Startlist.csv")
        ->required()
        ->type_name("DOSSIER");
    command->add_option("--work-dir", options->workDir, "dossier de travail des copies Temp")
        ->required()
        ->type_name("DOSSIER");
    command->add_flag("--star", options->star, "présentation OSV STAR (sinon Scan 'O' Vision)");
    command->callback([options, &context] { runEvt2Csv(*options, context); });
}

} // namespace passerelle::cli
