#include "controls/LabelView.h"

#include "Text.h"

namespace passerelle::win32 {

namespace {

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

LabelView::LabelView(WindowView& window, Label& label, TextKind kind, Overflow overflow,
                     ControlView* container, bool sunken)
    : ControlView(window, label, container), label_(label), kind_(kind) {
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

std::wstring LabelView::toolTipText() const {
    return label_.toolTip().empty() ? text_ : caption(label_.toolTip());
}

} // namespace passerelle::win32
