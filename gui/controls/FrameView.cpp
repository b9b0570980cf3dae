/*
 * Builds a group box named and captioned from a Frame, then follows the frame's state.
 */
#include "controls/FrameView.h"

#include "QtText.h"

namespace passerelle::gui {

FrameView::FrameView(Frame& frame, QWidget* parent) : QGroupBox(parent) {
    setObjectName(QString::fromStdString(frame.name()));
    setTitle(caption(frame.caption()));
    state_ = followControlState(*this, frame);
}

} // namespace passerelle::gui
