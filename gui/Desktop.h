#pragma once

#include "QtHelp.h"
#include "QtMessageBoxes.h"
#include "platform/Pause.h"
#include "ui/MainWindow.h"

#include <functional>
#include <memory>

namespace passerelle::gui {

class MainWindowView;

// The desktop program put together: the main window `MainWindow` with what it needs from the
// system (files, clock, screen, message boxes, the way to end), and its Qt views.
class Desktop {
public:
    struct Options {
        FileSystem& fs;
        Clock& clock;
        std::string applicationFolder; // holds TmpOmega\TempDir.ini
        Conversions conversions;
        // How the program ends once the main window says so; by default the event loop stops.
        std::function<void()> quit;
        // The change notifications of the camera folder and of the start list's folder;
        // none: the automatic mode looks once a second.
        FolderWatcher* cameraWatcher = nullptr;
        FolderWatcher* startListWatcher = nullptr;
        // Where the file work runs; none: on the window's thread, at once (tests).
        FileWorker* worker = nullptr;
        // Opens the operator's guide; none: guide.html beside the program or where it is
        // installed, in the system's browser.
        Help* help = nullptr;
        // Where Journal.txt is written; none: where the file work runs.
        FileWorker* journalWorker = nullptr;
        // Keeps a second program off the same settings; none: no check (tests).
        SingleInstance* singleInstance = nullptr;
        // Where the automatic mode's results run their file work; none: `worker`.
        FileWorker* resultWorker = nullptr;
    };

    explicit Desktop(Options options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The start-up: centres the window, sets up the tabs, restores the settings, shows it.
    void start();

    MainWindow& program() { return *program_; }
    MainWindowView& window() { return *window_; }

private:
    class Ending;

    // A wait on this thread (a file another program holds) repaints the windows meanwhile.
    ScopedPause pause_;
    std::unique_ptr<Ending> ending_;
    std::unique_ptr<InlineFileWorker> ownWorker_;
    QtMessageBoxes messages_;
    QtHelp help_{QtHelp::programFolders()};
    std::unique_ptr<MainWindow> program_;
    std::unique_ptr<MainWindowView> window_;
};

} // namespace passerelle::gui
