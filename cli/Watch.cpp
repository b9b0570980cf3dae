#include "CliApp.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "WatchLoop.h"

#include "platform/Clock.h"
#include "platform/FolderWatcher.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <csignal>

namespace passerelle::cli {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) {
    stopRequested = 1;
}

// Short steps, so that Ctrl+C or SIGTERM stops the watch at once.
Wake waitUnlessStopped(FolderWatcher::Handle handle, long timeoutMs) {
    return waitInSteps(handle, timeoutMs, 100, [] { return stopRequested != 0; });
}

} // namespace

void addWatch(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "watch", "Convertit chaque nouveau fichier *.cl de la caméra en *.lif, jusqu'à Ctrl+C");
    auto options = std::make_shared<WatchOptions>();
    command->add_option("--camera-dir", options->cameraFolder, "dossier des fichiers *.cl")
        ->required()
        ->type_name("DOSSIER");
    command->add_option("--lif-dir", options->lifFolder, "dossier des fichiers *.lif de LOGICA")
        ->required()
        ->type_name("DOSSIER");
    command->add_option("--work-dir", options->workFolder, "dossier des copies Temp")->required();
    command->add_flag("--star", options->star, "caméra OSV STAR (Scan 'O' Vision sinon)");
    command->callback([&context, options] {
        WatchOptions program = *options;
        for (auto* path : {&program.cameraFolder, &program.lifFolder, &program.workFolder}) {
            auto converted = programPathOf("watch", *path, context.err);
            if (!converted) {
                context.exitCode = kUsage;
                return;
            }
            *path = *converted;
        }
        auto fs = makeSystemFileSystem();
        auto watcher = makeSystemFolderWatcher(systemNativeFolderOf);
        SystemClock clock;
        stopRequested = 0;
        auto previousInt = std::signal(SIGINT, requestStop);
        auto previousTerm = std::signal(SIGTERM, requestStop);
        context.exitCode = runWatch(*fs, clock, watcher.get(), program, realConversions().result,
                                    waitUnlessStopped, shownPath, context.out, context.err);
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    });
}

} // namespace passerelle::cli
