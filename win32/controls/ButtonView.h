#pragma once

#include "controls/Button.h"
#include "controls/ControlView.h"

namespace passerelle::win32 {

// Draws a Button as a push button; its caption's "&" is the Alt shortcut, as Windows has it.
// The user's press (mouse, Space, or the shortcut) goes to the button.
class ButtonView : public ControlView {
public:
    ButtonView(WindowView& window, Button& button, ControlView* container = nullptr);

    void command(int code) override;

private:
    Button& button_;
    ScopedConnection caption_;
};

} // namespace passerelle::win32
