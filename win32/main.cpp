#include "Desktop.h"

#include "platform/Clock.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    auto fs = passerelle::makeSystemFileSystem();
    passerelle::SystemClock clock;
    passerelle::win32::Desktop desktop(
        {*fs, clock, passerelle::applicationFolder(), passerelle::realConversions(), {}});
    desktop.start();
    return desktop.run();
}
