#include "controls/CheckBoxView.h"

#include "Text.h"

namespace passerelle::win32 {

CheckBoxView::CheckBoxView(WindowView& window, CheckBox& box, ControlView* container)
    : ControlView(window, box, container), box_(box) {
    createWindow(L"BUTTON", caption(box.caption()), WS_TABSTOP | BS_3STATE | BS_MULTILINE);
    place();
    redraw();
    changed_ = box.changed.connect([this] { redraw(); });
}

void CheckBoxView::command(int code) {
    if (code != BN_CLICKED)
        return;
    box_.click();
    // The control may have been set back to its former state by its own handlers, which
    // raises no change: draw what it holds now either way.
    redraw();
}

void CheckBoxView::redraw() {
    WPARAM state = BST_UNCHECKED;
    if (box_.value() == CheckBox::kChecked)
        state = BST_CHECKED;
    else if (box_.value() == CheckBox::kGreyed)
        state = BST_INDETERMINATE;
    SendMessageW(hwnd_, BM_SETCHECK, state, 0);
}

} // namespace passerelle::win32
