/*
 * Shows a Label's caption in a static control, converting the text by its TextKind. Each change of
 * the label runs redraw, which converts the caption, sets the text and places the label again.
 * When fitsText_ is set, place shrinks the control to its text after the base class has placed it.
 */
#include "controls/LabelView.h"

#include "Text.h"
#include "WindowView.h"

#include <algorithm>

namespace passerelle::win32 {

namespace {

// Clip cuts the text at the edge; the ellipsis styles are drawn by the static control itself.
DWORD styleFor(Overflow overflow) {
    switch (overflow) {
    case Overflow::Path:
        return SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS;
    case Overflow::End:
        return SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS;
    case Overflow::WordWrap:
        return SS_LEFT;
    case Overflow::Clip:
        break;
    }
    return SS_LEFTNOWORDWRAP;
}

} // namespace

// fitsText_ is false for sunken labels, whose edge outlines the whole place, and for wrapped ones,
// which need the width for their lines.
LabelView::LabelView(WindowView& window, Label& label, TextKind kind, Overflow overflow,
                     ControlView* container, bool sunken)
    : ControlView(window, label, container), label_(label), kind_(kind),
      fitsText_(!sunken && overflow != Overflow::WordWrap) {
    // SS_NOTIFY: the tooltip needs the mouse's messages.
    createWindow(L"STATIC", {},
                 SS_NOPREFIX | SS_NOTIFY | styleFor(overflow) | (sunken ? SS_CENTERIMAGE : 0),
                 sunken ? WS_EX_STATICEDGE : 0);
    redraw();
    changed_ = label.changed.connect([this] { redraw(); });
}

void LabelView::redraw() {
    const auto& bytes = label_.caption();
    text_ = kind_ == TextKind::Caption ? caption(bytes)
            : kind_ == TextKind::Path  ? path(bytes)
                                       : mixedLine(bytes);
    SetWindowTextW(hwnd_, text_.c_str());
    // Also sizes a label that grows with its text.
    place();
}

void LabelView::place() {
    ControlView::place();
    const Rect& r = label_.geometry();
    if (!fitsText_ || r.width <= 0 || r.height <= 0)
        return;
    // An empty label is hidden rather than sized to no width.
    if (text_.empty()) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    // The text's natural width plus px(30), but never wider than the label's place.
    int width = std::min<int>(naturalSize().cx + window_.px(30), window_.px(r.width));
    SetWindowPos(hwnd_, nullptr, 0, 0, width, window_.px(r.height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring LabelView::toolTipText() const {
    return label_.toolTip().empty() ? text_ : caption(label_.toolTip());
}

} // namespace passerelle::win32
