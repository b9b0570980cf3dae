#pragma once

#include "controls/Button.h"
#include "controls/ControlState.h"

#include <QPushButton>

namespace passerelle::gui {

// Draws a Button and hands the user's press (mouse, Space, or its Alt shortcut) to it.
class ButtonView : public QPushButton {
public:
    ButtonView(Button& button, QWidget* parent);

private:
    Button& button_;
    ScopedConnection state_;
    ScopedConnection caption_;
};

} // namespace passerelle::gui
