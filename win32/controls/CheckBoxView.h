#pragma once

#include "controls/CheckBox.h"
#include "controls/ControlView.h"

namespace passerelle::win32 {

// Draws a three-state CheckBox. A user's click goes to the control, which decides the next
// state; the system's own cycle through the states never runs.
class CheckBoxView : public ControlView {
public:
    CheckBoxView(WindowView& window, CheckBox& box, ControlView* container = nullptr);

    void command(int code) override;

private:
    void redraw();

    CheckBox& box_;
    ScopedConnection changed_;
};

} // namespace passerelle::win32
