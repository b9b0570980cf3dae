#pragma once

#include "controls/Control.h"

namespace passerelle {

// A push button, also used for menu entries. In the caption an "&" marks the next letter as
// the Alt shortcut and is not shown ("&Sortir" reads "Sortir", Alt+S presses it).
class Button : public Control {
public:
    Button(std::string name, Rect geometry, std::string caption, std::string toolTip = {});

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption); // raises captionChanged when it differs

    // The user pressed the button (or its shortcut): raises `clicked`.
    void click() { clicked.emit(); }

    Event<> clicked;        // Click
    Event<> captionChanged; // for drawing

private:
    std::string caption_;
};

using MenuItem = Button;

} // namespace passerelle
