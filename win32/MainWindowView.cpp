#include "MainWindowView.h"

#include "Dpi.h"
#include "RunWindowView.h"
#include "Text.h"
#include "WorkingFolderDialogView.h"
#include "controls/ButtonView.h"
#include "controls/CheckBoxView.h"
#include "controls/DriveListView.h"
#include "controls/FileListView.h"
#include "controls/FolderListView.h"
#include "controls/FrameView.h"
#include "controls/JournalView.h"
#include "controls/LabelView.h"
#include "controls/MarkView.h"
#include "controls/PanelView.h"
#include "controls/TabStripView.h"
#include "controls/TimerView.h"

#include <algorithm>

namespace passerelle::win32 {

namespace {

constexpr UINT kFirstMenuId = 10;
// Posted to itself once a run window has closed: its view goes at the next turn of the
// message loop, never from inside one of its own messages.
constexpr UINT kDropClosedRunWindow = WM_APP + 1;
// Posted by the file worker's thread when it hands something back: a message reaches the
// window whatever loop runs (a message box's too), where a handle would not.
constexpr UINT kFileWorkDone = WM_APP + 2;
// Posted to itself when something asked for a size below the smallest one.
constexpr UINT kKeepSmallest = WM_APP + 3;

} // namespace

MainWindowView::MainWindowView(MainWindow& program) : program_(program) {
    failures_ = [this](const Status& status) {
        program_.failures.record(status);
    };

    HMENU bar = CreateMenu();
    for (MenuItem* item :
         {&program.fileMenu, &program.optionsMenu, &program.versionMenu, &program.helpMenu}) {
        auto id = kFirstMenuId + static_cast<UINT>(menuItems_.size());
        AppendMenuW(bar, MF_STRING, id, caption(item->caption()).c_str());
        menuItems_.push_back(item);
        connections_.emplace_back(item->captionChanged.connect([this, item, id] {
            ModifyMenuW(GetMenu(hwnd_), id, MF_BYCOMMAND | MF_STRING, id,
                        caption(item->caption()).c_str());
            DrawMenuBar(hwnd_);
        }));
    }
    createWindow(caption(program.caption()), kStyle, WS_EX_CONTROLPARENT, nullptr, bar);
    setClientSize(px(program.clientWidth()), px(program.clientHeight()));

    // Made in the Tab key's order: the tab strip, the pages, then what lies outside them.
    tabs_ = &add<TabStripView>(program.tabs);
    buildStartListPanel(add<PanelView>(program.tabPanels[0]));
    buildResultPanel(add<PanelView>(program.tabPanels[1]));
    add<LabelView>(program.chosenCameraName, TextKind::Path, Overflow::Path);
    add<LabelView>(program.cameraModelLabel, TextKind::Caption);
    add<LabelView>(program.autoMode.pollTimeLabel, TextKind::Path);
    add<ButtonView>(program.autoMode.autoModeButton);
    add<ButtonView>(program.exitButton);
    add<CheckBoxView>(program.cameraModelBox);
    add<LabelView>(program.bannerLabel, TextKind::Caption);
    add<MarkView>(program.unreadMark);
    journal_ = &add<JournalView>(
        program.journal, program.journalList,
        [this](std::size_t first, std::size_t last) { program_.journalRowsSeen(first, last); });
    sendFramesBack();
    makePageImage();

    timer_ = std::make_unique<TimerView>(*this, program.autoMode.pollTimer);
    settleTimer_ = std::make_unique<TimerView>(*this, program.autoMode.settleTimer);
    lookTimer_ = std::make_unique<TimerView>(*this, program.autoMode.lookTimer);
    askTimer_ = std::make_unique<TimerView>(*this, program.startListChoice.askTimer);
    program.fileWorker().setWake([window = hwnd_] { PostMessageW(window, kFileWorkDone, 0, 0); });
    if (&program.resultWorker() != &program.fileWorker())
        program.resultWorker().setWake(
            [window = hwnd_] { PostMessageW(window, kFileWorkDone, 0, 0); });
    dialog_ =
        std::make_unique<WorkingFolderDialogView>(program.workingFolderDialog, failures_, hwnd_);

    connections_.emplace_back(program.stateChanged.connect([this] { follow(); }));
    connections_.emplace_back(program.frontRequested.connect([this] {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Not over a message box the window is waiting for.
        if (IsWindowEnabled(hwnd_))
            SetForegroundWindow(hwnd_);
    }));
    connections_.emplace_back(
        program.runWindowOpened.connect([this](RunWindow& run) { openRunWindow(run); }));
    connections_.emplace_back(program.tabs.clicked.connect([this] { keepFocusReachable(); }));
    connections_.emplace_back(
        program.journalRowRequested.connect([this](std::size_t row) { journal_->showEntry(row); }));
    connections_.emplace_back(program.attentionRequested.connect([this] { askForAttention(); }));
    connections_.emplace_back(program.broughtToFront.connect([this] {
        if (IsIconic(hwnd_))
            ShowWindow(hwnd_, SW_RESTORE);
        SetForegroundWindow(hwnd_);
    }));
    follow();
}

MainWindowView::~MainWindowView() {
    connections_.clear();
    run_.reset();
    dialog_.reset();
    program_.fileWorker().setWake({});
    program_.resultWorker().setWake({});
    timer_.reset();
    settleTimer_.reset();
    lookTimer_.reset();
    askTimer_.reset();
    dropViews();
    if (pageBrush_)
        DeleteObject(pageBrush_);
}

void MainWindowView::buildStartListPanel(ControlView& panel) {
    auto& side = program_.startListPanel;
    auto& evt = add<FrameView>(side.startListFrame, &panel);
    frames_.push_back(&evt);
    add<DriveListView>(side.startListDrive, failures_, &evt);
    add<FolderListView>(side.startListFolder, failures_, &evt);
    add<FileListView>(side.startListFiles, failures_, &evt);
    add<LabelView>(side.startListPath, TextKind::Path, Overflow::Path, &evt);
    auto& csv = add<FrameView>(side.csvFrame, &panel);
    frames_.push_back(&csv);
    add<DriveListView>(side.csvDrive, failures_, &csv);
    add<FolderListView>(side.csvFolder, failures_, &csv);
    add<LabelView>(side.csvFolderLabel, TextKind::Path, Overflow::Path, &csv);
    add<ButtonView>(side.convertStartListButton, &panel);
}

void MainWindowView::buildResultPanel(ControlView& panel) {
    auto& side = program_.resultPanel;
    auto& cl = add<FrameView>(side.cameraFrame, &panel);
    frames_.push_back(&cl);
    add<DriveListView>(side.cameraDrive, failures_, &cl);
    add<FolderListView>(side.cameraFolder, failures_, &cl);
    add<FileListView>(side.cameraFiles, failures_, &cl);
    add<LabelView>(side.chosenCameraFile, TextKind::Path, Overflow::Path, &cl);
    auto& lif = add<FrameView>(side.lifFrame, &panel);
    frames_.push_back(&lif);
    add<DriveListView>(side.lifDrive, failures_, &lif);
    add<FolderListView>(side.lifFolder, failures_, &lif);
    add<FileListView>(side.lifFiles, failures_, &lif);
    add<LabelView>(side.lifFolderLabel, TextKind::Path, Overflow::Path, &lif);
    add<ButtonView>(side.convertResultButton, &panel);
}

void MainWindowView::sendFramesBack() {
    // The boxes and the tab strip are drawn behind the controls that lie over them: last in
    // the drawing order (and in the Tab key's, which they take no part in).
    for (ControlView* frame : frames_)
        SetWindowPos(frame->hwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(tabs_->hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindowView::makePageImage() {
    if (pageBrush_)
        DeleteObject(pageBrush_);
    pageBrush_ = nullptr;
    RECT strip = tabs_->rect();
    RECT page = tabs_->pageRect();
    int width = strip.right - strip.left, height = strip.bottom - strip.top;
    if (width <= 0 || height <= 0 || page.right <= page.left || page.bottom <= page.top)
        return;
    // The colour the tab control paints its page in (white with visual styles, the window's
    // colour without), read once from its own drawing: labels, check boxes and boxes on the
    // page are given it as their background, so that they show no box of the window's colour
    // on a page of another colour.
    HDC screen = GetDC(hwnd_);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP image = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, image);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(tabs_->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
                 PRF_CLIENT | PRF_ERASEBKGND);
    COLORREF colour = GetPixel(memory, (page.left + page.right) / 2 - strip.left,
                               (page.top + page.bottom) / 2 - strip.top);
    SelectObject(memory, old);
    DeleteObject(image);
    DeleteDC(memory);
    ReleaseDC(hwnd_, screen);
    if (colour == CLR_INVALID || colour == RGB(0, 0, 0))
        colour = GetSysColor(COLOR_BTNFACE);
    pageBrush_ = CreateSolidBrush(colour);
}

HBRUSH MainWindowView::backgroundFor(HWND child, HDC dc) {
    if (!pageBrush_)
        return nullptr;
    RECT page = tabs_->pageRect();
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    // On the page: a label along its edge too (the camera file's name under the frames).
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (!PtInRect(&page, centre))
        return nullptr;
    SetBkMode(dc, TRANSPARENT);
    return pageBrush_;
}

void MainWindowView::paintBackground(HDC dc) {
    WindowView::paintBackground(dc);
    // Themed controls draw what lies behind them from here.
    if (pageBrush_) {
        RECT page = tabs_->pageRect();
        FillRect(dc, &page, pageBrush_);
    }
}

void MainWindowView::dpiChanged() {
    if (!IsZoomed(hwnd_))
        setClientSize(px(program_.clientWidth()), px(program_.clientHeight()));
    makePageImage();
}

void MainWindowView::follow() {
    // A maximised or minimised window stays where the system put it, at the size it gave.
    if (!IsZoomed(hwnd_) && !IsIconic(hwnd_)) {
        // Only where the program moved it: the user may have moved it since.
        const Rect& r = program_.geometry();
        const POINT at{px(r.left), px(r.top)};
        if (at.x != placedAt_.x || at.y != placedAt_.y) {
            placedAt_ = at;
            SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RECT client;
        GetClientRect(hwnd_, &client);
        const int width = px(program_.clientWidth()), height = px(program_.clientHeight());
        // Also before showing it maximised: the size it comes back to.
        if (client.right != width || client.bottom != height)
            setClientSize(width, height);
    }
    bool shown = IsWindowVisible(hwnd_) != FALSE;
    if (program_.visible() && !shown)
        ShowWindow(hwnd_, program_.maximised() ? SW_SHOWMAXIMIZED : SW_SHOW);
    else if (!program_.visible() && shown)
        ShowWindow(hwnd_, SW_HIDE);
}

void MainWindowView::reportSize(WPARAM kind) {
    if (kind == SIZE_MINIMIZED || !journal_ || followingDpi_)
        return;
    RECT client;
    GetClientRect(hwnd_, &client);
    // The size the window comes back to, as the system keeps it.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    RECT normal = client;
    if (GetWindowPlacement(hwnd_, &placement)) {
        RECT frame = frameFor({0, 0, 0, 0}, kStyle, WS_EX_CONTROLPARENT, true, dpi());
        const RECT& outer = placement.rcNormalPosition;
        normal = {0, 0, (outer.right - outer.left) - (frame.right - frame.left),
                  (outer.bottom - outer.top) - (frame.bottom - frame.top)};
    }
    if (kind != SIZE_MAXIMIZED)
        normal = client;
    program_.resizeClient(twips(client.right, dpi()), twips(client.bottom, dpi()),
                          kind == SIZE_MAXIMIZED, twips(normal.right, dpi()),
                          twips(normal.bottom, dpi()));
}

SIZE MainWindowView::smallestOuterSize() {
    // The frame as it is (a menu bar may take more or less room than the system's metrics
    // say), else as the metrics say.
    RECT outer, client;
    LONG frameWidth = 0, frameHeight = 0;
    if (GetWindowRect(hwnd_, &outer) && GetClientRect(hwnd_, &client) && client.bottom > 0) {
        frameWidth = (outer.right - outer.left) - client.right;
        frameHeight = (outer.bottom - outer.top) - client.bottom;
    } else {
        RECT none = frameFor({0, 0, 0, 0}, kStyle, WS_EX_CONTROLPARENT, true, dpi());
        frameWidth = none.right - none.left;
        frameHeight = none.bottom - none.top;
    }
    return {px(MainWindow::kClientWidth) + frameWidth, px(MainWindow::kClientHeight) + frameHeight};
}

void MainWindowView::askForAttention() {
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = hwnd_;
    // The task bar button until the window comes to the front.
    flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

void MainWindowView::keepFocusReachable() {
    // The focus was on the page that went away: to the first control the Tab key reaches.
    HWND focus = GetFocus();
    if (GetActiveWindow() != hwnd_)
        return;
    if (!focus || !IsWindowEnabled(focus) || !IsWindowVisible(focus)) {
        if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE))
            SetFocus(first);
    }
}

void MainWindowView::openRunWindow(RunWindow& run) {
    run_ = std::make_unique<RunWindowView>(
        run, hwnd_, [this] { PostMessageW(hwnd_, kDropClosedRunWindow, 0, 0); });
}

bool MainWindowView::keyDown(const MSG& message) {
    if (message.message != WM_KEYDOWN || (message.wParam != VK_TAB && message.wParam != VK_F1))
        return false;
    const bool inMain = message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd);
    HWND dialog = dialog_ ? dialog_->hwnd() : nullptr;
    const bool inDialog = dialog && (message.hwnd == dialog || IsChild(dialog, message.hwnd));
    if (!inMain && !(message.wParam == VK_F1 && inDialog))
        return false;
    Modifiers modifiers = NoModifier;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers = modifiers | ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers = modifiers | ControlModifier;
    if (GetKeyState(VK_MENU) < 0)
        modifiers = modifiers | AltModifier;
    if (message.wParam == VK_F1)
        return program_.keyDown(Key::F1, modifiers);
    bool handled = program_.keyDown(Key::Tab, modifiers);
    // With Ctrl held, Tab belongs to the window alone: no control adds a meaning of its own.
    return handled || (modifiers & ControlModifier);
}

LRESULT MainWindowView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        WindowView::handle(message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE)
            program_.activate();
        else
            program_.deactivate();
        return 0;
    case WM_SIZE:
        reportSize(wParam);
        break;
    case WM_DPICHANGED: {
        // The system's suggested size passes through on the way: the window keeps the size in
        // twips the user gave it, laid out again at the new DPI.
        followingDpi_ = true;
        const auto result = WindowView::handle(message, wParam, lParam);
        followingDpi_ = false;
        return result;
    }
    case WM_COMMAND:
        if (lParam == 0) {
            UINT id = LOWORD(wParam);
            if (id >= kFirstMenuId && id < kFirstMenuId + menuItems_.size())
                menuItems_[id - kFirstMenuId]->click();
            // Enter and Escape (IDOK, IDCANCEL) mean nothing to this window.
            return 0;
        }
        break;
    case WM_CLOSE:
        // The close box, Alt+F4, the system menu: the program saves and ends (it asks first
        // while the automatic mode runs).
        program_.requestClose();
        return 0;
    case kFileWorkDone:
        // Either worker: both deliver what waits, which costs nothing when nothing does.
        program_.fileWorker().deliver();
        program_.resultWorker().deliver();
        return 0;
    case WM_GETMINMAXINFO: {
        // The layout wants its whole client area, even on a screen too small for it: never
        // smaller than that, by the user's hand or the system's.
        WindowView::handle(message, wParam, lParam);
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        const SIZE smallest = smallestOuterSize();
        limits.ptMinTrackSize = {smallest.cx, smallest.cy};
        limits.ptMaxTrackSize.x = std::max<LONG>(limits.ptMaxTrackSize.x, smallest.cx);
        limits.ptMaxTrackSize.y = std::max<LONG>(limits.ptMaxTrackSize.y, smallest.cy);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // The system keeps the window at its smallest size, but a window manager that was not
        // told (X11 under wine) may leave the frame smaller, the controls cut off: ask again
        // once this move is done, so that the frame follows.
        const auto& place = *reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(place.flags & SWP_NOSIZE) && !IsIconic(hwnd_) && !IsZoomed(hwnd_)) {
            const SIZE smallest = smallestOuterSize();
            if (place.cx < smallest.cx || place.cy < smallest.cy)
                PostMessageW(hwnd_, kKeepSmallest, 0, 0);
        }
        break;
    }
    case kKeepSmallest: {
        RECT outer;
        GetWindowRect(hwnd_, &outer);
        const int width = outer.right - outer.left, height = outer.bottom - outer.top;
        // A size the window already has changes nothing: one pixel more, then back.
        SetWindowPos(hwnd_, nullptr, 0, 0, width + 1, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd_, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // Nobody is there to answer a question: the mode is saved as on and comes back.
        if (wParam)
            program_.requestClose(false);
        return 0;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
        makePageImage();
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case kDropClosedRunWindow:
        if (run_ && !run_->attached())
            run_.reset();
        return 0;
    default:
        break;
    }
    return WindowView::handle(message, wParam, lParam);
}

} // namespace passerelle::win32
