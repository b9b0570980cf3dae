/*
 * Holds the state every control shares. Each setter stores the new value and raises stateChanged
 * only when it differs from the old one, so an unchanged call draws nothing.
 */
#include "controls/Control.h"

namespace passerelle {

Control::Control(std::string name, Rect geometry, std::string toolTip)
    : name_(std::move(name)), geometry_(geometry), toolTip_(std::move(toolTip)) {}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateChanged.emit();
}

void Control::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    stateChanged.emit();
}

void Control::setToolTip(std::string toolTip) {
    if (toolTip_ == toolTip)
        return;
    toolTip_ = std::move(toolTip);
    stateChanged.emit();
}

void Control::setGeometry(const Rect& geometry) {
    if (geometry_ == geometry)
        return;
    geometry_ = geometry;
    stateChanged.emit();
}

void Control::setLeft(int left) {
    // Only the left edge moves; setGeometry raises stateChanged once, or not at all when left
    // already had that value.
    Rect moved = geometry_;
    moved.left = left;
    setGeometry(moved);
}

} // namespace passerelle
