/*
 * Fills a list box from a PlainList, adding only new items when the list has just grown. The
 * horizontal extent lets long lines scroll sideways.
 */
#include "controls/PlainListView.h"

#include "Text.h"

namespace passerelle::win32 {

PlainListView::PlainListView(WindowView& window, PlainList& list, ControlView* container)
    : ControlView(window, list, container), list_(list) {
    createWindow(L"LISTBOX", {},
                 WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE);
    SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, 4000, 0);
    place();
    redraw();
    changed_ = list.changed.connect([this] { redraw(); });
}

void PlainListView::redraw() {
    const auto& items = list_.items();
    // For example, shown_ 3, last_ "c" and 5 items whose third is still "c": only items 3 and 4
    // are added. A sorted list, a shorter list or a changed last item clears the list box and adds
    // every item again.
    bool appended =
        !list_.sorted() && items.size() >= shown_ && (shown_ == 0 || items[shown_ - 1] == last_);
    if (!appended) {
        SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
        shown_ = 0;
    }
    for (std::size_t i = shown_; i < items.size(); ++i)
        SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fileLine(items[i]).c_str()));
    shown_ = items.size();
    last_ = shown_ > 0 ? items[shown_ - 1] : std::string();
}

} // namespace passerelle::win32
