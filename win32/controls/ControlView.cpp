/*
 * Gives each control's view its child HWND and keeps the two tied together. createWindow() makes
 * the child of the top window and stores the view under a window property, which of() reads back
 * to route messages; link() tags extra windows the same way. Views form a tree through container_
 * and children_: positions add up through insideOriginTwips(), enabled and visible states combine
 * through shownEnabled() and shownVisible(), and place() sets a view, then each child, and runs
 * again on each stateChanged signal. The destructor detaches the view from the tree and strips its
 * properties before destroying the window.
 */
#include "controls/ControlView.h"

#include "Text.h"
#include "WindowView.h"

namespace passerelle::win32 {

namespace {
constexpr wchar_t kViewProperty[] = L"Passerelle.View";
} // namespace

ControlView::ControlView(WindowView& window, Control& control, ControlView* container)
    : window_(window), control_(control), container_(container) {
    // Registering with the container lets its place() move this view too, and lets its destructor
    // clear this view's container_.
    if (container_)
        container_->children_.push_back(this);
    state_ = control_.stateChanged.connect([this] { place(); });
}

ControlView::~ControlView() {
    if (container_)
        std::erase(container_->children_, this);
    // Children that outlive this view must not walk up into it, so their link to it is cut.
    for (ControlView* child : children_)
        child->container_ = nullptr;
    // Removing the property means of() returns null, not a dangling pointer, for any window that
    // outlives the view.
    for (HWND other : linked_)
        if (IsWindow(other))
            RemovePropW(other, kViewProperty);
    if (hwnd_ && IsWindow(hwnd_)) {
        RemovePropW(hwnd_, kViewProperty);
        DestroyWindow(hwnd_);
    }
}

ControlView* ControlView::of(HWND hwnd) {
    return hwnd ? static_cast<ControlView*>(GetPropW(hwnd, kViewProperty)) : nullptr;
}

int ControlView::lineHeight(const WindowView& window) {
    HDC dc = GetDC(window.hwnd());
    HGDIOBJ old = SelectObject(dc, window.font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window.hwnd(), dc);
    // The font's height plus the pixel value of 30 twips.
    return metrics.tmHeight + window.px(30);
}

void ControlView::createWindow(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                               DWORD exStyle) {
    // The ID, passed as the child's menu handle, becomes the control ID its WM_COMMAND
    // notifications carry.
    int id = window_.nextControlId();
    // Clipped by the controls made before it where they overlap (the camera file's name runs
    // under the conversion button): drawing one never paints over another.
    hwnd_ =
        CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0,
                        0, 0, 0, window_.hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (hwnd_) {
        SetPropW(hwnd_, kViewProperty, this);
        window_.addToolTip(hwnd_);
    }
}

void ControlView::link(HWND other) {
    if (!other)
        return;
    SetPropW(other, kViewProperty, this);
    linked_.push_back(other);
}

POINT ControlView::insideOriginTwips() const {
    // Each container adds its left and top: a control at (100, 50) inside a frame at (200, 300)
    // has its inside at (300, 350) twips.
    POINT origin = container_ ? container_->insideOriginTwips() : POINT{0, 0};
    const Rect& r = control_.geometry();
    return {origin.x + r.left, origin.y + r.top};
}

bool ControlView::shownEnabled() const {
    // A disabled container disables everything within it, however deep, whatever the control's own
    // state.
    return control_.enabled() && (!container_ || container_->shownEnabled());
}

bool ControlView::shownVisible() const {
    return control_.visible() && (!container_ || container_->shownVisible());
}

std::wstring ControlView::toolTipText() const {
    return caption(control_.toolTip());
}

SIZE ControlView::naturalSize() const {
    int length = GetWindowTextLengthW(hwnd_);
    // One more character for the terminating null, then trimmed so the string's size is the text's
    // length.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, window_.font());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size;
}

void ControlView::place() {
    if (hwnd_) {
        POINT origin = container_ ? container_->insideOriginTwips() : POINT{0, 0};
        const Rect& r = control_.geometry();
        int left = window_.px(origin.x + r.left);
        int top = window_.px(origin.y + r.top);
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(window_.font()), FALSE);
        SIZE size{window_.px(r.width), window_.px(r.height)};
        // A zero or negative width or height replaces both dimensions with the text's size.
        if (r.width <= 0 || r.height <= 0)
            size = naturalSize();
        SetWindowPos(hwnd_, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        EnableWindow(hwnd_, shownEnabled());
        // SW_SHOWNA shows the control without activating it, so placing never takes the focus.
        ShowWindow(hwnd_, shownVisible() ? SW_SHOWNA : SW_HIDE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    // Children are placed even when this view has no HWND, so a container without a window still
    // moves its contents.
    for (ControlView* child : children_)
        child->place();
}

} // namespace passerelle::win32
