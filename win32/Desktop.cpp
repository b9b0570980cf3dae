#include "Desktop.h"

#include "Dpi.h"
#include "MainWindowView.h"
#include "WorkingFolderDialogView.h"

#include <commctrl.h>

#include <chrono>

namespace passerelle::win32 {

// Ends the program at once, with all its windows: they vanish now, and the message loop stops
// at its next turn. Windows get no WM_CLOSE, so no close handling runs a second time.
class Desktop::Ending final : public Application {
public:
    explicit Ending(std::function<void()> quit) : quit_(std::move(quit)) {}

    void quit() override {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                ShowWindow(window, SW_HIDE);
                return TRUE;
            },
            0);
        if (quit_)
            quit_();
        else
            PostQuitMessage(0);
    }

private:
    std::function<void()> quit_;
};

namespace {

Screen primaryScreen() {
    UINT dpi = systemDpi();
    Screen screen;
    // The full screen, not the part left free by the task bar.
    screen.widthTwips = twips(GetSystemMetrics(SM_CXSCREEN), dpi);
    screen.heightTwips = twips(GetSystemMetrics(SM_CYSCREEN), dpi);
    RECT client{0, 0, 100, 100};
    RECT outer = frameFor(client, MainWindowView::kStyle, WS_EX_CONTROLPARENT, true, dpi);
    screen.frameWidthTwips = twips(outer.right - outer.left - 100, dpi);
    screen.frameHeightTwips = twips(outer.bottom - outer.top - 100, dpi);
    return screen;
}

// Waits with the windows painted as the system asks: only WM_PAINT is taken from the queue
// (and what other threads send, which Windows hands to any thread that looks). Clicks, keys,
// timers and the folder's notifications wait for the end, so nothing runs in the middle of the
// work that waits.
void repaintingPause(std::chrono::milliseconds duration) {
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(duration.count());
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&message);
        const ULONGLONG now = GetTickCount64();
        if (now >= until)
            return;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_PAINT, 0);
    }
}

} // namespace

Desktop::Desktop(Options options)
    : pause_(repaintingPause), ending_(std::make_unique<Ending>(std::move(options.quit))) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!options.worker)
        ownWorker_ = std::make_unique<InlineFileWorker>();
    program_ = std::make_unique<MainWindow>(MainWindow::Environment{
        options.fs, options.clock, std::move(options.applicationFolder), primaryScreen(), messages_,
        *ending_, std::move(options.conversions), options.worker ? *options.worker : *ownWorker_,
        options.cameraWatcher, options.startListWatcher, options.help ? options.help : &help_,
        options.journalWorker, options.singleInstance, options.resultWorker});
    window_ = std::make_unique<MainWindowView>(*program_);
    messages_.setOwner(window_->hwnd());
    single_ = options.singleInstance;
    if (single_)
        single_->setWindow(window_->hwnd());
}

Desktop::~Desktop() {
    // The views first: they hold links to the program's objects.
    window_.reset();
}

void Desktop::start() {
    program_->load();
}

bool Desktop::translate(MSG& message) {
    if (!window_)
        return false;
    if (single_ && single_->take(message))
        return true;
    if (window_->keyDown(message))
        return true;
    for (HWND window : {window_->hwnd(), window_->workingFolderDialog().hwnd()}) {
        if (window && (message.hwnd == window || IsChild(window, message.hwnd)))
            return IsDialogMessageW(window, &message) != FALSE;
    }
    return false;
}

// The file worker posts the main window a message when it hands something back, so the loop
// only waits for messages.
int Desktop::run() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (translate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace passerelle::win32
