/*
 * Keeps a window's geometry, visibility, activation and closed flags. Each setter returns early
 * when nothing changes, so events fire only on real transitions.
 */
#include "controls/Window.h"

namespace passerelle {

Window::Window(std::string name, std::string caption, Rect geometry)
    : name_(std::move(name)), caption_(std::move(caption)), geometry_(geometry) {}

void Window::setGeometry(const Rect& geometry) {
    if (geometry == geometry_)
        return;
    geometry_ = geometry;
    stateChanged.emit();
}

void Window::show() {
    // A closed window can never be shown again.
    if (visible_ || closed_)
        return;
    visible_ = true;
    stateChanged.emit();
}

void Window::hide() {
    // Cleared even when the window is already hidden.
    active_ = false;
    if (!visible_)
        return;
    visible_ = false;
    stateChanged.emit();
}

void Window::close() {
    if (closed_)
        return;
    // Hiding first means a visible window raises stateChanged before closed.
    hide();
    closed_ = true;
    closed.emit();
}

void Window::activate() {
    if (active_ || closed_)
        return;
    active_ = true;
    activated.emit();
}

void Window::deactivate() {
    active_ = false;
}

} // namespace passerelle
