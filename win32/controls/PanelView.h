#pragma once

#include "controls/ControlView.h"
#include "controls/Panel.h"

namespace passerelle::win32 {

// A tab's page. It has no window of its own: the controls it holds are placed from its
// position, so that moving it off the window's left edge and disabling it, as its window does
// to hide it, takes them away and out of the Tab key's reach.
class PanelView : public ControlView {
public:
    PanelView(WindowView& window, Panel& panel);
};

} // namespace passerelle::win32
