#pragma once

#include "controls/ControlState.h"
#include "ui/controls/Label.h"

#include <QLabel>

namespace passerelle::gui {

// Draws a Label. Texts are shown as plain text (a path may hold "<" or "&"); a label without a
// size in its control grows with its text, and its container clips what does not fit, so the
// whole text is also its tooltip.
class LabelView : public QLabel {
public:
    LabelView(Label& label, TextKind kind, QWidget* parent);

private:
    void redraw();

    Label& label_;
    TextKind kind_;
    ScopedConnection state_;
    ScopedConnection changed_;
};

} // namespace passerelle::gui
