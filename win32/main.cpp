#include "Desktop.h"

#include "platform/Clock.h"
#include "platform/FolderWatcher.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    auto fs = passerelle::makeSystemFileSystem();
    passerelle::SystemClock clock;
    auto watcher = passerelle::makeSystemFolderWatcher(passerelle::systemNativeFolderOf);
    passerelle::win32::Desktop desktop({*fs,
                                        clock,
                                        passerelle::applicationFolder(),
                                        passerelle::realConversions(),
                                        {},
                                        watcher.get()});
    desktop.start();
    return desktop.run();
}
