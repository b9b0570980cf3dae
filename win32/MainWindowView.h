#pragma once

#include "WindowView.h"
#include "controls/FailureSink.h"
#include "ui/MainWindow.h"

#include <memory>
#include <vector>

namespace passerelle::win32 {

class JournalView;
class RunWindowView;
class TabStripView;
class TimerView;
class WorkingFolderDialogView;

// Draws the main window `MainWindow` and everything it holds: the menu bar, the tab strip with
// the two panels over its page, the controls outside the tabs and the status line; the
// working-folder dialog and, while a start list converts, the run window. User actions go to
// the program's objects; what they change comes back through their events. The window can be
// resized and maximised, never below the size its controls are laid out for: the journal takes
// the rest.
class MainWindowView : public WindowView {
public:
    explicit MainWindowView(MainWindow& program);
    ~MainWindowView() override;

    MainWindow& program() { return program_; }
    WorkingFolderDialogView& workingFolderDialog() { return *dialog_; }
    // The run window's view while one is drawn, else null.
    RunWindowView* runWindow() { return run_.get(); }
    const TimerView& timer() const { return *timer_; }
    const TimerView& settleTimer() const { return *settleTimer_; }
    TabStripView& tabs() { return *tabs_; }

    // The window style, for the start-up to know the frame it adds.
    // Not WS_CLIPCHILDREN: the window paints what lies behind its group boxes, which only draw
    // their frame.
    static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

    // The window's own key handling, before the system's: Ctrl+Tab, and F1 also in the
    // working-folder dialog, as the program decides. Returns whether the key is used up.
    bool keyDown(const MSG& message);
    JournalView& journal() { return *journal_; }

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH backgroundFor(HWND child, HDC dc) override;
    void paintBackground(HDC dc) override;
    void dpiChanged() override;

private:
    void buildMenus();
    void buildStartListPanel(ControlView& panel);
    void buildResultPanel(ControlView& panel);
    void sendFramesBack();
    void follow();
    void openRunWindow(RunWindow& run);
    void makePageImage();
    void keepFocusReachable();
    void reportSize(WPARAM kind);
    // The smallest outer size: the layout's whole client area and the frame around it.
    SIZE smallestOuterSize();
    void askForAttention();

    MainWindow& program_;
    FailureSink failures_;
    TabStripView* tabs_ = nullptr;
    JournalView* journal_ = nullptr;
    std::vector<ControlView*> frames_;
    std::vector<MenuItem*> menuItems_;
    std::unique_ptr<TimerView> timer_;
    std::unique_ptr<TimerView> settleTimer_;
    std::unique_ptr<TimerView> lookTimer_;
    std::unique_ptr<TimerView> askTimer_;
    std::unique_ptr<WorkingFolderDialogView> dialog_;
    std::unique_ptr<RunWindowView> run_;
    HBRUSH pageBrush_ = nullptr;
    POINT placedAt_{-1'000'000, -1'000'000};
    bool followingDpi_ = false;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::win32
