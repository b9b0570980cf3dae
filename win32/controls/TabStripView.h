#pragma once

#include "controls/ControlView.h"
#include "controls/TabStrip.h"

namespace passerelle::win32 {

// Draws a TabStrip as a tab control, each tab with its tooltip; the pages are the window's
// panels, drawn over its page. Only a click on a tab changes the tab here: the control never
// takes the keyboard focus and the mouse wheel does nothing, so that the window's Ctrl+Tab
// stays the one key that switches tabs.
class TabStripView : public ControlView {
public:
    TabStripView(WindowView& window, TabStrip& strip);
    ~TabStripView() override;

    LRESULT notify(const NMHDR& header) override;
    // The user pressed the mouse at `point` (client coordinates of the control).
    void pressed(POINT point);
    // The page's rectangle, in the window's client coordinates.
    RECT pageRect() const;
    // The control's rectangle, in the window's client coordinates.
    RECT rect() const;

private:
    void redraw();

    TabStrip& strip_;
    std::wstring toolTip_;
    ScopedConnection clicked_;
};

} // namespace passerelle::win32
