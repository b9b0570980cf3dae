#pragma once

#include "controls/Event.h"
#include "controls/Rect.h"

#include <string>

namespace passerelle {

// A top-level window: caption, outer position and size in twips on the screen, shown or not,
// active or not. The front end draws it and tells it when the system activates it or takes
// the activation away; the program's own code shows, hides and closes it.
class Window {
public:
    Window(std::string name, std::string caption, Rect geometry);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    const Rect& geometry() const { return geometry_; }
    void setGeometry(const Rect& geometry); // raises stateChanged when it differs
    bool visible() const { return visible_; }
    bool active() const { return active_; }
    bool isClosed() const { return closed_; }

    // Makes the window visible (not modal). Activation is separate: it follows when the window
    // system makes the window the active one (the front end calls activate()).
    void show();
    void hide();
    // Closes the window for good: hidden, inactive, `closed` raised once.
    void close();
    // The window became the program's active window: raises `activated`, unless it already was
    // active or it is closed.
    void activate();
    // The window stopped being the active one.
    void deactivate();
    // Asks the front end to repaint the window and bring it to the front.
    void bringToFront() { frontRequested.emit(); }

    Event<> stateChanged;   // shown, hidden or moved
    Event<> activated;      // Activate
    Event<> closed;         // the window is gone
    Event<> frontRequested; // repaint and raise

private:
    std::string name_;
    std::string caption_;
    Rect geometry_;
    bool visible_ = false;
    bool active_ = false;
    bool closed_ = false;
};

} // namespace passerelle
