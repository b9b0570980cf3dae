// Another program at work on the same files, for tests that need a second process:
//   file_peer temporary-name PATH OUT   writes the temporary sibling name this process would
//                                       use for the program path PATH into the file OUT
//   file_peer hold FILE MS SHARE EVENT  (Windows) holds FILE open for reading for MS
//                                       milliseconds, sharing "none", "read" or "read-write",
//                                       and signals the named event EVENT once it holds it
#include "platform/FileSystem.h"

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "temporary-name" && argc == 4) {
        std::ofstream(argv[3], std::ios::binary) << passerelle::temporarySiblingOf(argv[2]);
        return 0;
    }
#ifdef _WIN32
    if (command == "hold" && argc == 6) {
        const std::string share = argv[4];
        const DWORD mode = share == "read"         ? FILE_SHARE_READ
                           : share == "read-write" ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                                   : 0;
        HANDLE file = CreateFileA(argv[2], GENERIC_READ, mode, nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[5]);
        if (file == INVALID_HANDLE_VALUE || !ready)
            return 3;
        SetEvent(ready);
        Sleep(static_cast<DWORD>(std::atoi(argv[3])));
        CloseHandle(file);
        CloseHandle(ready);
        return 0;
    }
#endif
    return 2;
}
