/*
 * Adds the evt2csv subcommand, which turns a LOGICA start list into the camera's Startlist.csv and
 * one Temp copy per race. The three typed paths are converted through a table that pairs each
 * option with the input field it fills, and the run stops with kUsage at the first path no drive
 * holds. convertStartList then runs over the system file system. Every written file is listed on
 * the output, notes and problems go to the error stream, and the status comes from whether the
 * conversion began and whether the report is clean.
 */
#include "CliApp.h"
#include "CommandSupport.h"
#include "Commands.h"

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

void runEvt2Csv(const Evt2CsvOptions& options, Context& context) {
    StartListInputs inputs;
    inputs.star = options.star;
    // Each entry points from a typed option to the input field it fills, so one loop converts all
    // three paths in this order.
    const std::pair<const std::string*, std::string*> paths[] = {
        {&options.evt, &inputs.evtPath},
        {&options.cameraDir, &inputs.cameraFolder},
        {&options.workDir, &inputs.workFolder},
    };
    for (const auto& [native, program] : paths) {
        auto converted = programPathOf("evt2csv", *native, context.err);
        // The run stops at the first unusable path: later paths are left unconverted and nothing
        // is converted.
        if (!converted) {
            context.exitCode = kUsage;
            return;
        }
        *program = *converted;
    }

    auto fs = makeSystemFileSystem();
    const auto outcome = convertStartList(*fs, inputs);
    for (const auto& path : outcome.report.written)
        context.out << shownPath(path) << "\n";
    printProblems("evt2csv", outcome.report, context.err,
                  {inputs.evtPath, inputs.cameraFolder, inputs.workFolder});
    // A start list that never began takes precedence over the report, giving kUsage even if the
    // report holds no problems.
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
    // The shared_ptr keeps the parsed options alive until the callback runs.
    command->callback([options, &context] { runEvt2Csv(*options, context); });
}

} // namespace passerelle::cli
