/*
 * Keeps a three-state box's value, refusing anything but 0, 1 or 2, and raises changed only on a
 * real change.
 */
#include "controls/CheckBox.h"

namespace passerelle {

CheckBox::CheckBox(std::string name, Rect geometry, std::string caption)
    : Control(std::move(name), geometry), caption_(std::move(caption)) {}

bool CheckBox::setValue(int value) {
    if (value != kCleared && value != kChecked && value != kGreyed)
        return false;
    if (value != value_) {
        value_ = value;
        changed.emit();
    }
    return true;
}

void CheckBox::click() {
    // A greyed box ticks like a cleared one; clicked follows the state change.
    setValue(value_ == kChecked ? kCleared : kChecked);
    clicked.emit();
}

} // namespace passerelle
