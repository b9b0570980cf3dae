#pragma once

#include "controls/ControlState.h"
#include "controls/Panel.h"

#include <QWidget>

namespace passerelle::gui {

// A tab's page: a see-through container that its window shows by moving it onto the window and
// enabling it, and hides by moving it off the window's left edge and disabling it.
class PanelView : public QWidget {
public:
    PanelView(Panel& panel, QWidget* parent);

private:
    ScopedConnection state_;
};

} // namespace passerelle::gui
