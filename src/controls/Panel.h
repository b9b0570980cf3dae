#pragma once

#include "controls/Control.h"

namespace passerelle {

// The page of one tab. A window shows a panel by moving it onto the window and enabling it, and
// hides it by moving it far off to the left and disabling it; a front end draws it where its
// geometry says and greys out what it holds while it is disabled.
class Panel : public Control {
public:
    static constexpr int kShownLeft = 210;
    static constexpr int kHiddenLeft = -20000;

    Panel(std::string name, Rect geometry) : Control(std::move(name), geometry) {}

    bool shown() const { return geometry().left == kShownLeft && enabled(); }
    void showPanel() {
        setLeft(kShownLeft);
        setEnabled(true);
    }
    void hidePanel() {
        setLeft(kHiddenLeft);
        setEnabled(false);
    }
};

} // namespace passerelle
