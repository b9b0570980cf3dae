#include "Desktop.h"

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
    passerelle::win32::Desktop desktop({*fs,
                                        clock,
                                        passerelle::applicationFolder(),
                                        passerelle::realConversions(),
                                        {},
                                        cameraWatcher.get(),
                                        startListWatcher.get(),
                                        worker.get(),
                                        nullptr,
                                        resultWorker.get()});
    desktop.start();
    int code = desktop.run();
    // A folder that stopped answering holds the worker in a call no one can cut short: leave
    // without waiting for it. The settings and the journal are written already.
    if (!worker->idle() || !resultWorker->idle())
        std::_Exit(code);
    return code;
}
