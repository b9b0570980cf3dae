#pragma once

#include "controls/Control.h"

namespace passerelle {

// A three-state check box: 0 cleared, 1 ticked, 2 greyed.
class CheckBox : public Control {
public:
    static constexpr int kCleared = 0;
    static constexpr int kChecked = 1;
    static constexpr int kGreyed = 2;

    CheckBox(std::string name, Rect geometry, std::string caption);

    const std::string& caption() const { return caption_; }
    int value() const { return value_; }
    // Sets the state as code does; raises `changed` when it differs. A value other than 0, 1
    // or 2 is refused: the box keeps its state and the call returns false.
    bool setValue(int value);

    // The user clicked the box: a ticked box clears, any other state ticks; then `clicked`.
    void click();

    Event<> clicked; // Click
    Event<> changed; // the state changed, for drawing

private:
    std::string caption_;
    int value_ = kCleared;
};

} // namespace passerelle
