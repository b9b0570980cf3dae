/*
 * Shows a TabStrip as a tab control. A subclass procedure turns left clicks into strip_.click via
 * a hit test and skips the control's own handling, so the tab control never changes its selection
 * by itself. redraw, run on the strip's clicked signal, then shows the tab the strip chose. Tab
 * tooltips are supplied on request, and rect and pageRect give the control and its page in the
 * window's client coordinates.
 */
#include "controls/TabStripView.h"

#include "Text.h"
#include "WindowView.h"

#include <commctrl.h>

namespace passerelle::win32 {

namespace {

LRESULT CALLBACK onlyClicks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) {
    auto* view = reinterpret_cast<TabStripView*>(data);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        view->pressed({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        // Returning without default handling stops the click, and a double click, from selecting a
        // tab directly.
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // The wheel is swallowed so it cannot switch tabs.
        return 0;
    default:
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

TabStripView::TabStripView(WindowView& window, TabStrip& strip)
    : ControlView(window, strip, nullptr), strip_(strip) {
    // Clipped by the panels' controls over its page, so that drawing a tab never paints over
    // them.
    createWindow(WC_TABCONTROLW, {}, WS_CLIPSIBLINGS | TCS_TOOLTIPS | TCS_FOCUSNEVER);
    int i = 0;
    for (const auto& tab : strip.tabs()) {
        std::wstring text = caption(tab.caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(hwnd_, TCM_INSERTITEMW, static_cast<WPARAM>(i++),
                     reinterpret_cast<LPARAM>(&item));
    }
    link(reinterpret_cast<HWND>(SendMessageW(hwnd_, TCM_GETTOOLTIPS, 0, 0)));
    SetWindowSubclass(hwnd_, onlyClicks, 1, reinterpret_cast<DWORD_PTR>(this));
    place();
    redraw();
    clicked_ = strip.clicked.connect([this] { redraw(); });
}

TabStripView::~TabStripView() {
    if (hwnd_)
        RemoveWindowSubclass(hwnd_, onlyClicks, 1);
}

void TabStripView::redraw() {
    auto shown = SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0);
    // Sets the selection only when it differs from the strip's.
    if (shown != strip_.selectedIndex())
        SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(strip_.selectedIndex()), 0);
}

void TabStripView::pressed(POINT point) {
    TCHITTESTINFO hit{};
    hit.pt = point;
    auto index = SendMessageW(hwnd_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // TCM_HITTEST returns -1 outside every tab, and nothing is clicked then.
    if (index >= 0)
        strip_.click(static_cast<long>(index));
}

LRESULT TabStripView::notify(const NMHDR& header) {
    if (header.code == TTN_GETDISPINFOW) {
        // The tooltip's id is the tab index. The text lives in toolTip_ because the tooltip reads
        // lpszText after this notification returns.
        auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        const auto& tabs = strip_.tabs();
        toolTip_.clear();
        if (header.idFrom < tabs.size())
            toolTip_ = caption(tabs[header.idFrom].toolTip);
        info.lpszText = toolTip_.data();
    }
    return 0;
}

RECT TabStripView::rect() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    // With no source window, the two points of the rectangle are mapped from screen to the
    // window's client coordinates.
    MapWindowPoints(nullptr, window_.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT TabStripView::pageRect() const {
    RECT r = rect();
    // With FALSE, TCM_ADJUSTRECT turns the control's rectangle into its display area, in the same
    // coordinates.
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

} // namespace passerelle::win32
