/*
 * Adds the watch subcommand, which follows the camera's result files, the LOGICA start list, or
 * both, until SIGINT or SIGTERM. The options come in pairs that each need the other, at least one
 * pair must be given, and every non-empty path is converted to a program path before anything
 * starts. The callback then builds the system file system, two folder watchers, a clock and two
 * thread workers, and runs runWatch. Stop handlers are installed around runWatch and the previous
 * handlers are restored afterwards. The handlers only set a flag, which the wait checks between
 * steps.
 */
#include "CliApp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "WatchLoop.h"

#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <csignal>
#include <cstdlib>

namespace passerelle::cli {

namespace {

// The signal handler writes this flag, hence volatile sig_atomic_t. Each run resets it to 0 first,
// so a stop from an earlier in-process run is not seen again.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) {
    stopRequested = 1;
}

// Short steps, so that Ctrl+C or SIGTERM stops the watch at once.
Wake waitUnlessStopped(const WatchHandles& handles, long timeoutMs) {
    // Waits are cut into steps of at most 100 ms, so a stop is noticed within one step.
    return waitInSteps(handles, timeoutMs, 100, [] { return stopRequested != 0; });
}

} // namespace

void addWatch(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "watch", "Suit la caméra (*.cl -> *.lif) et la liste de départ de LOGICA "
                 "(*.evt -> Startlist.csv), jusqu'à Ctrl+C");
    auto options = std::make_shared<WatchOptions>();
    auto* camera =
        command->add_option("--camera-dir", options->cameraFolder, "dossier des fichiers *.cl")
            ->type_name("DOSSIER");
    auto* lif =
        command->add_option("--lif-dir", options->lifFolder, "dossier des fichiers *.lif de LOGICA")
            ->type_name("DOSSIER");
    auto* evt = command->add_option("--evt", options->evtPath, "liste de départ LOGICA à suivre")
                    ->type_name("FICHIER");
    auto* csv =
        command
            ->add_option("--csv-dir", options->csvFolder, "dossier où la caméra lit Startlist.csv")
            ->type_name("DOSSIER");
    // Each pair needs the other in both directions, so giving --camera-dir without --lif-dir, or
    // --evt without --csv-dir, is a parse error.
    camera->needs(lif);
    lif->needs(camera);
    evt->needs(csv);
    csv->needs(evt);
    // --work-dir is the only required option; when --memory is empty, the memory file defaults to
    // kWatchMemoryName inside it.
    command->add_option("--work-dir", options->workFolder, "dossier des copies Temp")->required();
    command->add_flag("--star", options->star, "caméra OSV STAR (Scan 'O' Vision sinon)");
    command
        ->add_option("--memory", options->memoryPath,
                     std::string("fichier où watch garde ce qu'il a converti, d'une fois à "
                                 "l'autre (par défaut ") +
                         kWatchMemoryName + " dans --work-dir)")
        ->type_name("FICHIER");
    command->callback([&context, options] {
        WatchOptions program = *options;
        // Because the needs rules enforce the pairs, checking one member of each pair is enough to
        // know that neither pair was given.
        if (program.cameraFolder.empty() && program.evtPath.empty()) {
            context.err << "watch: --camera-dir et --lif-dir, ou --evt et --csv-dir, ou les "
                           "quatre\n";
            context.exitCode = kUsage;
            return;
        }
        // Empty options stay empty, and runWatch reads an empty value as that half being turned
        // off, or as the default memory file.
        for (auto* path : {&program.cameraFolder, &program.lifFolder, &program.workFolder,
                           &program.evtPath, &program.csvFolder, &program.memoryPath}) {
            if (path->empty())
                continue;
            auto converted = programPathOf("watch", *path, context.err);
            if (!converted) {
                context.exitCode = kUsage;
                return;
            }
            *path = *converted;
        }
        auto fs = makeSystemFileSystem();
        auto cameraWatcher = makeSystemFolderWatcher(systemNativeFolderOf);
        auto startListWatcher = makeSystemFolderWatcher(systemNativeFolderOf);
        SystemClock clock;
        auto worker = makeThreadFileWorker();
        auto resultWorker = makeThreadFileWorker();
        stopRequested = 0;
        // The previous handlers are kept so that they can be put back once runWatch returns.
        auto previousInt = std::signal(SIGINT, requestStop);
        auto previousTerm = std::signal(SIGTERM, requestStop);
        context.exitCode = runWatch(
            {*fs, clock, *worker, cameraWatcher.get(), startListWatcher.get(), resultWorker.get()},
            program, realConversions(), waitUnlessStopped, shownPath, context.out, context.err);
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        if (!worker->idle() || !resultWorker->idle()) {
            // A folder that stopped answering holds the worker in a system call no one can
            // cut short: leave without waiting for it, nothing of ours is half written.
            context.out.flush();
            context.err.flush();
            // std::_Exit runs no destructors or atexit handlers, so the streams are flushed by
            // hand just above and the workers are never destroyed.
            std::_Exit(context.exitCode);
        }
    });
}

} // namespace passerelle::cli
