#pragma once

#include "Win32Help.h"
#include "Win32MessageBoxes.h"
#include "Win32SingleInstance.h"
#include "platform/Pause.h"
#include "ui/MainWindow.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace passerelle::win32 {

class MainWindowView;

// The desktop program on Windows put together: the main window `MainWindow` with what it needs
// from the system (files, clock, screen, message boxes, the way to end), and its Win32 views.
class Desktop {
public:
    struct Options {
        FileSystem& fs;
        Clock& clock;
        std::string applicationFolder; // holds TmpOmega\TempDir.ini
        Conversions conversions;
        // How the program ends once the main window says so; by default the message loop
        // stops (WM_QUIT).
        std::function<void()> quit;
        // The change notifications of the camera folder and of the start list's folder;
        // none: the automatic mode looks once a second.
        FolderWatcher* cameraWatcher = nullptr;
        FolderWatcher* startListWatcher = nullptr;
        // Where the file work runs; none: on the window's thread, at once (tests).
        FileWorker* worker = nullptr;
        // Opens the operator's guide; none: guide.html beside the program, in the system's
        // browser.
        Help* help = nullptr;
        // Where Journal.txt is written; none: where the file work runs.
        FileWorker* journalWorker = nullptr;
        // Keeps a second program off the same settings; none: no check (tests).
        Win32SingleInstance* singleInstance = nullptr;
        // Where the automatic mode's results run their file work; none: `worker`.
        FileWorker* resultWorker = nullptr;
    };

    explicit Desktop(Options options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The start-up: centres the window, sets up the tabs, restores the settings, shows it.
    void start();

    // What the message loop does with a message before dispatching it: the main window's own
    // keys, then the keyboard of dialogs (Tab, Alt shortcuts, Enter in a folder list, Escape).
    // Returns whether the message was used up.
    bool translate(MSG& message);

    // The message loop, until the program ends; returns the exit code.
    int run();

    MainWindow& program() { return *program_; }
    MainWindowView& window() { return *window_; }
    Win32MessageBoxes& messageBoxes() { return messages_; }

private:
    class Ending;

    // A wait on this thread (a file another program holds) repaints the windows meanwhile.
    ScopedPause pause_;
    std::unique_ptr<Ending> ending_;
    std::unique_ptr<InlineFileWorker> ownWorker_;
    Win32MessageBoxes messages_;
    Win32Help help_;
    std::unique_ptr<MainWindow> program_;
    std::unique_ptr<MainWindowView> window_;
    Win32SingleInstance* single_ = nullptr;
};

} // namespace passerelle::win32
