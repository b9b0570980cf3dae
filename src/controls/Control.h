#pragma once

#include "controls/Event.h"
#include "controls/Rect.h"

#include <string>

namespace passerelle {

// What every drawn control has: a name (the one the program's windows give it, for front ends
// and tests to find it by), a position in twips within its container, and whether it is enabled
// and visible. Texts are the program's bytes: paths as the file system gives them, fixed texts
// in UTF-8.
class Control {
public:
    explicit Control(std::string name, Rect geometry = {}, std::string toolTip = {});
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip);
    const Rect& geometry() const { return geometry_; }
    void setGeometry(const Rect& geometry);
    void setLeft(int left);

    // Raised after the enabled or visible state, the tooltip or the position changed.
    Event<> stateChanged;

private:
    std::string name_;
    Rect geometry_;
    std::string toolTip_;
    bool enabled_ = true;
    bool visible_ = true;
};

} // namespace passerelle
