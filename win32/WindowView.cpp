/*
 * Backs each top-level window of the program. createWindow registers one shared class and passes
 * the object itself through CreateWindowExW; procedure stores that pointer in the window's user
 * data so later messages reach the virtual handle. handle sends control commands, notifications
 * and owner-draw requests to the sender's view, fires registered timers, and on a DPI change
 * rebuilds the font, moves the window and lays it out again. Focus is remembered on deactivation
 * and restored on activation. The destructor drops views and timers, then unbinds the window
 * before destroying it.
 */
#include "WindowView.h"

#include "Dpi.h"
#include "controls/ControlView.h"
#include "controls/TimerView.h"

#include <commctrl.h>

namespace passerelle::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"Passerelle.Window";

// The icon in the program's resources (id 1); tests built without them get the system's.
HICON programIcon(int size) {
    auto* icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size,
                            LR_DEFAULTCOLOR);
    return static_cast<HICON>(icon);
}

void registerClass(WNDPROC procedure) {
    // One registration per process, so only the procedure of the first call counts; its one
    // caller, createWindow, always passes WindowView::procedure.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = programIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = programIcon(GetSystemMetrics(SM_CXSMICON));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    registered = true;
}

} // namespace

WindowView::~WindowView() {
    // Views and timers go first, while hwnd_ still names the window that KillTimer needs.
    dropViews();
    // hwnd_ is null when the window is already destroyed, because WM_NCDESTROY clears it.
    if (hwnd_ && IsWindow(hwnd_)) {
        // From here on the window's messages go to the system alone.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (font_)
        DeleteObject(font_);
}

int WindowView::px(int twipsLength) const {
    return pixels(twipsLength, dpi_);
}

ControlView* WindowView::find(std::string_view name) const {
    for (const auto& view : views_)
        if (view->control().name() == name)
            return view.get();
    return nullptr;
}

void WindowView::createWindow(const std::wstring& title, DWORD style, DWORD exStyle, HWND owner,
                              HMENU menu) {
    // Passing `this` as the creation parameter lets procedure bind the object at WM_NCCREATE,
    // before any message reaches handle.
    registerClass(&WindowView::procedure);
    CreateWindowExW(exStyle, kWindowClass, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, owner, menu, GetModuleHandleW(nullptr), this);
    // hwnd_ was set while the window was being created.
    setDpi(dpiOf(hwnd_));
    // The tooltip is owned by this window, so the system destroys it along with the window; if it
    // cannot be created, addToolTip does nothing.
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (toolTip_)
        SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, px(9000));
}

void WindowView::setClientSize(int width, int height) {
    RECT wanted{0, 0, width, height};
    auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    // The outer size comes from frameFor, using the window's own styles, whether it has a menu,
    // and its DPI.
    RECT outer = frameFor(wanted, style, exStyle, GetMenu(hwnd_) != nullptr, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto a second line takes room from the client area: add it back.
    RECT client;
    GetClientRect(hwnd_, &client);
    // Say a 400 x 300 client is wanted, but a wrapped menu leaves 400 x 281: dy is 19, and the
    // window grows by 19 pixels.
    int dx = width - client.right, dy = height - client.bottom;
    if (dx != 0 || dy != 0) {
        RECT now;
        GetWindowRect(hwnd_, &now);
        SetWindowPos(hwnd_, nullptr, 0, 0, now.right - now.left + dx, now.bottom - now.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void WindowView::dropViews() {
    // Timers are killed and forgotten first, so no WM_TIMER can reach a TimerView through a
    // pointer that dropping the views may leave stale.
    for (auto& [id, timer] : timers_)
        KillTimer(hwnd_, id);
    timers_.clear();
    // Later views may lie inside earlier ones (a list in a frame): drop them first.
    while (!views_.empty())
        views_.pop_back();
}

void WindowView::addToolTip(HWND control) {
    if (!toolTip_)
        return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void WindowView::registerTimer(UINT_PTR id, TimerView& timer) {
    timers_[id] = &timer;
}

void WindowView::unregisterTimer(UINT_PTR id) {
    timers_.erase(id);
}

void WindowView::setDpi(UINT dpi) {
    // A DPI of 0 falls back to 96, and the old font is deleted before the font for the new DPI
    // replaces it.
    dpi_ = dpi == 0 ? 96 : dpi;
    if (font_)
        DeleteObject(font_);
    font_ = messageFont(dpi_);
}

void WindowView::relayout() {
    for (const auto& view : views_)
        view->place();
}

void WindowView::rememberFocus() {
    HWND focus = GetFocus();
    // Only a focus inside this window is kept, so activating the window never pulls focus back
    // from another one.
    if (focus && IsChild(hwnd_, focus))
        lastFocus_ = focus;
}

void WindowView::restoreFocus() {
    // Back to where the user was, else to the first control the Tab key reaches.
    HWND target = lastFocus_;
    // Each check rejects a remembered control that has since been destroyed, reparented, disabled
    // or hidden.
    if (!target || !IsWindow(target) || !IsChild(hwnd_, target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target))
        target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (target)
        SetFocus(target);
}

HBRUSH WindowView::backgroundFor(HWND, HDC) {
    return nullptr;
}

void WindowView::paintBackground(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT WindowView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // For control notifications lParam is the control's HWND; menu and accelerator commands
        // carry 0 and fall through to DefWindowProcW.
        if (lParam != 0) {
            if (auto* view = ControlView::of(reinterpret_cast<HWND>(lParam)))
                view->command(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        // The tooltip asks for its text each time it shows. idFrom is the control's HWND given as
        // uId in addToolTip, because the tool was added with TTF_IDISHWND.
        if (header.hwndFrom == toolTip_ && header.code == TTN_GETDISPINFOW) {
            auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
            static std::wstring text; // read by the tooltip before the next request
            auto* view = ControlView::of(reinterpret_cast<HWND>(header.idFrom));
            text = view ? view->toolTipText() : std::wstring();
            info.lpszText = text.data();
            return 0;
        }
        // Other notifications return whatever the sender's view answers; a sender with no view
        // falls through to DefWindowProcW.
        if (auto* view = ControlView::of(header.hwndFrom))
            return view->notify(header);
        break;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (auto* view = ControlView::of(item.hwndItem)) {
            view->drawItem(item);
            return TRUE;
        }
        break;
    }
    case WM_MEASUREITEM: {
        // Sent while an owner-drawn list is created, before its view knows it: one line of the
        // window's font. The view sets the height again whenever the font changes.
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        item.itemHeight = static_cast<UINT>(ControlView::lineHeight(*this));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (HBRUSH brush =
                backgroundFor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_ERASEBKGND:
        paintBackground(reinterpret_cast<HDC>(wParam));
        // Returning 1 tells the system the background is already erased.
        return 1;
    case WM_PRINTCLIENT:
        paintBackground(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        if (auto found = timers_.find(wParam); found != timers_.end()) {
            found->second->fire();
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        // HIWORD holds the new DPI along y. The font is rebuilt before the move and relayout, so
        // the views placed next see the new DPI and font.
        setDpi(HIWORD(wParam));
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        relayout();
        dpiChanged();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            rememberFocus();
        else if (!HIWORD(wParam))
            restoreFocus();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK WindowView::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no pointer in the user data
    // and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* view = static_cast<WindowView*>(create->lpCreateParams);
        view->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<WindowView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!view)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // WM_NCDESTROY is the window's last message; clearing hwnd_ here tells the destructor the
    // window is already gone.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        view->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return view->handle(message, wParam, lParam);
}

} // namespace passerelle::win32
