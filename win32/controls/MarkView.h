#pragma once

#include "controls/Button.h"
#include "controls/ControlView.h"

namespace passerelle::win32 {

// Draws a Button as a mark rather than a push button: its caption in bold red on the window's
// background, no frame. A click, Space or Enter on it presses the button.
class MarkView : public ControlView {
public:
    MarkView(WindowView& window, Button& button, ControlView* container = nullptr);
    ~MarkView() override;

    void place() override;
    void command(int code) override;
    void drawItem(const DRAWITEMSTRUCT& item) override;

private:
    Button& button_;
    HFONT bold_ = nullptr;
    ScopedConnection caption_;
};

} // namespace passerelle::win32
