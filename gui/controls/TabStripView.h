#pragma once

#include "controls/ControlState.h"
#include "controls/TabStrip.h"

#include <QTabBar>
#include <QWidget>

namespace passerelle::gui {

// Draws a TabStrip: the row of tabs with their tooltips over the frame of the page. The
// pages themselves are the window's panels, drawn over this frame. Only a click on a tab
// changes the tab here: the keyboard and the mouse wheel do nothing of Qt's own, so that the
// window's Ctrl+Tab stays the one key that switches tabs.
class TabStripView : public QWidget {
public:
    TabStripView(TabStrip& strip, QWidget* parent);

    QTabBar& tabBar() { return *bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    TabStrip& strip_;
    QTabBar* bar_;
    ScopedConnection state_;
    ScopedConnection clicked_;
};

} // namespace passerelle::gui
