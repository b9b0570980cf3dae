#include "controls/ButtonView.h"

#include "Text.h"

namespace passerelle::win32 {

ButtonView::ButtonView(WindowView& window, Button& button, ControlView* container)
    : ControlView(window, button, container), button_(button) {
    // Not a default button: Enter anywhere must not press one by itself.
    createWindow(L"BUTTON", caption(button.caption()), WS_TABSTOP | BS_PUSHBUTTON);
    place();
    caption_ = button.captionChanged.connect(
        [this] { SetWindowTextW(hwnd_, caption(button_.caption()).c_str()); });
}

void ButtonView::command(int code) {
    if (code == BN_CLICKED)
        button_.click();
}

} // namespace passerelle::win32
