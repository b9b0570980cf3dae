#pragma once

#include "controls/Control.h"

#include <QWidget>

#include <vector>

namespace passerelle::gui {

// Places `widget` where its control says (twips within the container) and copies the control's
// enabled and visible state and tooltip. A control without a size (a label sized by its text)
// keeps the widget's own size hint.
void applyControlState(QWidget& widget, const Control& control);

// Does it now and again every time the control's state changes. The returned connection must
// not outlive the widget; views keep it as a member.
ScopedConnection followControlState(QWidget& widget, Control& control);

// Fixed texts of the program are UTF-8; paths and the system clock's text come in the system's
// 8-bit encoding. A view is told which kind its text is.
enum class TextKind { Caption, Path };

} // namespace passerelle::gui
