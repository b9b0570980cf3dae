#include "RunWindowView.h"

#include "Text.h"
#include "controls/LabelView.h"
#include "controls/PlainListView.h"

#include <algorithm>

namespace passerelle::win32 {

void centreOnOwner(HWND window, HWND owner) {
    RECT outer, around;
    GetWindowRect(window, &outer);
    if (!owner || !GetWindowRect(owner, &around))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int left = (around.left + around.right - width) / 2;
    int top = (around.top + around.bottom - height) / 2;
    // Whole on the owner's monitor's work area, title bar first.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTOPRIMARY),
                        &monitor)) {
        const RECT& work = monitor.rcWork;
        left = std::max<int>(work.left, std::min<int>(left, work.right - width));
        top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    }
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RunWindowView::RunWindowView(RunWindow& run, HWND owner, std::function<void()> closed)
    : run_(&run), closed_(std::move(closed)) {
    createWindow(caption(run.caption()), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                 WS_EX_CONTROLPARENT, owner);
    const Rect& r = run.geometry();
    setClientSize(px(r.width), px(r.height));
    centreOnOwner(hwnd_, owner);
    add<LabelView>(run.startListLinesLabel, TextKind::Caption);
    add<LabelView>(run.csvLinesLabel, TextKind::Caption);
    add<LabelView>(run.tempLinesLabel, TextKind::Caption);
    add<PlainListView>(run.startListLines);
    add<PlainListView>(run.csvLines);
    add<PlainListView>(run.tempLines);
    add<LabelView>(run.progressLabel, TextKind::Caption);
    // The run holds the thread: the window is painted from here, a few times a second, and
    // takes no message meanwhile, so the user's input to the main window waits for the end.
    connections_.emplace_back(run.progressed.connect([this](long read, long total) {
        const DWORD now = GetTickCount();
        if (painted_ && now - lastPaint_ < 100 && read < total)
            return;
        painted_ = true;
        lastPaint_ = now;
        paintNow();
    }));
    // The lists are filled once the run is over: their lines are the last frame drawn, not
    // empty lists under "Ligne 15 sur 15".
    connections_.emplace_back(
        run.finished.connect([this](const StartListOutcome&) { paintNow(); }));

    connections_.emplace_back(run.stateChanged.connect([this] { follow(); }));
    connections_.emplace_back(run.frontRequested.connect([this] {
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(hwnd_);
    }));
    connections_.emplace_back(run.closed.connect([this] { detach(); }));
    follow();
}

RunWindowView::~RunWindowView() {
    connections_.clear();
}

void RunWindowView::paintNow() {
    // Every control is a window of its own, which UpdateWindow alone would leave unpainted.
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void RunWindowView::follow() {
    if (run_ && run_->visible()) {
        // Shown now, drawn at once, its controls too: the run that follows keeps the message
        // loop busy. Its activation is left to the system, as a user's would be.
        ShowWindow(hwnd_, SW_SHOWNA);
        paintNow();
    } else {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

void RunWindowView::detach() {
    run_ = nullptr;
    // The run window and its lists are discarded right after this: drop every link to them
    // before another message could reach one.
    connections_.clear();
    ShowWindow(hwnd_, SW_HIDE);
    dropViews();
    if (closed_)
        closed_();
}

LRESULT RunWindowView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        WindowView::handle(message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE && run_)
            run_->activate();
        return 0;
    case WM_CLOSE:
        // Closing it by hand ends the run window as the program would.
        if (run_)
            run_->close();
        return 0;
    default:
        return WindowView::handle(message, wParam, lParam);
    }
}

} // namespace passerelle::win32
