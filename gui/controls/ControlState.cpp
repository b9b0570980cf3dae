/*
 * Copies a control's geometry, enabled and visible state and tooltip onto a widget, once or again
 * at each state change.
 */
#include "controls/ControlState.h"

#include "QtText.h"
#include "Twips.h"

namespace passerelle::gui {

void applyControlState(QWidget& widget, const Control& control) {
    const Rect& r = control.geometry();
    if (r.width > 0 && r.height > 0) {
        widget.setGeometry(twipsRect(r.left, r.top, r.width, r.height));
    } else {
        widget.move(twipsPoint(r.left, r.top));
        widget.adjustSize();
    }
    widget.setEnabled(control.enabled());
    widget.setVisible(control.visible());
    // An empty tooltip leaves whatever tooltip the widget already has.
    if (!control.toolTip().empty())
        widget.setToolTip(caption(control.toolTip()));
}

ScopedConnection followControlState(QWidget& widget, Control& control) {
    applyControlState(widget, control);
    // The lambda holds both by reference, so the connection must end before either goes.
    return control.stateChanged.connect(
        [&widget, &control] { applyControlState(widget, control); });
}

} // namespace passerelle::gui
