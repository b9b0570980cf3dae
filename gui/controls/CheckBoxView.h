#pragma once

#include "controls/CheckBox.h"
#include "controls/ControlState.h"

#include <QCheckBox>

namespace passerelle::gui {

// Draws a three-state CheckBox. A user's click goes to the control, which decides the next
// state; Qt's own cycle through the three states never runs.
class CheckBoxView : public QCheckBox {
public:
    CheckBoxView(CheckBox& box, QWidget* parent);

protected:
    void nextCheckState() override;

private:
    void redraw();

    CheckBox& box_;
    ScopedConnection state_;
    ScopedConnection changed_;
};

} // namespace passerelle::gui
