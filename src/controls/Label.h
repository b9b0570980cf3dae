#pragma once

#include "controls/Control.h"

namespace passerelle {

// A line of text; the windows also use labels to carry paths from one handler to the next.
class Label : public Control {
public:
    explicit Label(std::string name, Rect geometry = {}, std::string caption = {});

    // What was last set; empty until first set.
    const std::string& caption() const { return caption_; }
    // Raises `changed` only when the text differs from the current one, so that a handler of
    // `changed` that sets the label again settles instead of looping.
    void setCaption(std::string caption);

    Event<> changed; // Change

private:
    std::string caption_;
};

} // namespace passerelle
