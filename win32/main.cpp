#include "Desktop.h"
#include "Win32SingleInstance.h"

#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    auto fs = passerelle::makeSystemFileSystem();
    passerelle::SystemClock clock;
    auto cameraWatcher = passerelle::makeSystemFolderWatcher(passerelle::systemNativeFolderOf);
    auto startListWatcher = passerelle::makeSystemFolderWatcher(passerelle::systemNativeFolderOf);
    auto worker = passerelle::makeThreadFileWorker();
    // The results' own: a camera share that hangs holds up nothing else.
    auto resultWorker = passerelle::makeThreadFileWorker();
    auto journalWorker = passerelle::makeThreadFileWorker();
    passerelle::win32::Win32SingleInstance single(passerelle::applicationFolder());
    passerelle::win32::Desktop desktop({*fs,
                                        clock,
                                        passerelle::applicationFolder(),
                                        passerelle::realConversions(),
                                        {},
                                        cameraWatcher.get(),
                                        startListWatcher.get(),
                                        worker.get(),
                                        nullptr,
                                        journalWorker.get(),
                                        &single,
                                        resultWorker.get()});
    desktop.start();
    if (desktop.program().alreadyRunning())
        return 0;
    int code = desktop.run();
    // The journal's last lines are on their way to the local disk: given a moment.
    passerelle::waitUntilIdle(*journalWorker, 3000);
    // A folder that stopped answering holds the worker in a call no one can cut short: leave
    // without waiting for it. The settings are written already.
    if (!worker->idle() || !resultWorker->idle() || !journalWorker->idle())
        std::_Exit(code);
    return code;
}
