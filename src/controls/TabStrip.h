#pragma once

#include "controls/Control.h"

#include <string>
#include <vector>

namespace passerelle {

struct Tab {
    std::string caption;
    std::string toolTip;
};

// A row of tabs; tab i (from 0) belongs to the window's panel i.
class TabStrip : public Control {
public:
    TabStrip(std::string name, Rect geometry, std::vector<Tab> tabs);

    const std::vector<Tab>& tabs() const { return tabs_; }
    long tabCount() const { return static_cast<long>(tabs_.size()); }
    long selectedIndex() const { return selected_; }

    // Selects tab i as code does; raises `clicked` when the selection changes (a window treats
    // every change of tab alike). An index outside the strip is ignored and returns false.
    bool select(long i);
    // The user clicked tab i: selects it and raises `clicked` even when it was selected.
    bool click(long i);

    Event<> clicked; // Click: the tab switch

private:
    std::vector<Tab> tabs_;
    long selected_ = 0;
};

} // namespace passerelle
