/*
 * Draws a Button as an owner-drawn button: its caption in bold on the button face, with a focus
 * rectangle only around the text. The bold font is rebuilt from the window's font each time the
 * control is placed, so it follows font and DPI changes. A caption change sets the new text and
 * repaints; BN_CLICKED presses the model's button.
 */
#include "controls/MarkView.h"

#include "Text.h"
#include "WindowView.h"

namespace passerelle::win32 {

MarkView::MarkView(WindowView& window, Button& button, ControlView* container)
    : ControlView(window, button, container), button_(button) {
    createWindow(L"BUTTON", caption(button.caption()), WS_TABSTOP | BS_OWNERDRAW);
    place();
    caption_ = button.captionChanged.connect([this] {
        SetWindowTextW(hwnd_, caption(button_.caption()).c_str());
        // Owner-drawn, so the new text shows only after a repaint.
        InvalidateRect(hwnd_, nullptr, TRUE);
    });
}

MarkView::~MarkView() {
    if (bold_)
        DeleteObject(bold_);
}

// Each call frees the previous bold font; the destructor frees the last one.
void MarkView::place() {
    // The window's font in bold, at the window's DPI.
    LOGFONTW font{};
    GetObjectW(window_.font(), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    if (bold_)
        DeleteObject(bold_);
    bold_ = CreateFontIndirectW(&font);
    ControlView::place();
}

void MarkView::command(int code) {
    if (code == BN_CLICKED)
        button_.click();
}

void MarkView::drawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xB0, 0x00, 0x00));
    HGDIOBJ old = SelectObject(dc, bold_ ? bold_ : window_.font());
    const auto text = caption(button_.caption());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) {
        RECT used = r;
        // DT_CALCRECT only measures the text's width; the height is then set back to the row's, so
        // the focus rectangle spans the text alone.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &used,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        used.bottom = r.bottom;
        used.top = r.top;
        DrawFocusRect(dc, &used);
    }
    SelectObject(dc, old);
}

} // namespace passerelle::win32
