/*
 * Creates an empty widget named after its Panel that follows the panel's state.
 */
#include "controls/PanelView.h"

namespace passerelle::gui {

PanelView::PanelView(Panel& panel, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromStdString(panel.name()));
    state_ = followControlState(*this, panel);
}

} // namespace passerelle::gui
