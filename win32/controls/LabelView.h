#pragma once

#include "controls/ControlView.h"
#include "controls/Label.h"

namespace passerelle::win32 {

// Fixed texts of the program are UTF-8; paths and the system clock's text come in the system's
// ANSI code page; the status line joins both. A view is told which kind its text is.
enum class TextKind { Caption, Path, Mixed };

// What a label does with a text longer than its place.
enum class Overflow {
    Clip,     // cut at the edge
    Path,     // "c:\...\start.evt": the drive and the file name stay
    End,      // "..." at the end
    WordWrap, // on as many lines as the label holds
};

// Draws a Label as static text, shown as it is ("&" and all). A label without a size in its
// control grows with its text; one with a size shortens a text too long for it as `overflow`
// says, and its tooltip gives the whole text.
class LabelView : public ControlView {
public:
    LabelView(WindowView& window, Label& label, TextKind kind, Overflow overflow = Overflow::Clip,
              ControlView* container = nullptr, bool sunken = false);

    std::wstring text() const { return text_; }
    std::wstring toolTipText() const override;
    void place() override;

private:
    void redraw();

    Label& label_;
    TextKind kind_;
    // A one-line label without a frame takes no more room than its text: what lies under the
    // rest of its place (a box's edge, the tab's) stays in view, as on a see-through label.
    bool fitsText_;
    std::wstring text_;
    ScopedConnection changed_;
};

} // namespace passerelle::win32
