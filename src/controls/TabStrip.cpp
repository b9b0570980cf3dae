/*
 * Tracks the selected tab. select raises clicked only when the selection changes, while click
 * raises it for every index inside the strip.
 */
#include "controls/TabStrip.h"

namespace passerelle {

TabStrip::TabStrip(std::string name, Rect geometry, std::vector<Tab> tabs)
    : Control(std::move(name), geometry), tabs_(std::move(tabs)) {}

bool TabStrip::select(long i) {
    if (i < 0 || i >= tabCount())
        return false;
    if (i != selected_) {
        selected_ = i;
        clicked.emit();
    }
    return true;
}

bool TabStrip::click(long i) {
    if (i < 0 || i >= tabCount())
        return false;
    selected_ = i;
    clicked.emit();
    return true;
}

} // namespace passerelle
