/*
 * Wraps a Panel in a ControlView without creating any window.
 */
#include "controls/PanelView.h"

namespace passerelle::win32 {

PanelView::PanelView(WindowView& window, Panel& panel) : ControlView(window, panel, nullptr) {}

} // namespace passerelle::win32
