#pragma once

#include "controls/ControlState.h"
#include "controls/Frame.h"

#include <QGroupBox>

namespace passerelle::gui {

// A captioned box; the controls it groups are its children, placed within it.
class FrameView : public QGroupBox {
public:
    FrameView(Frame& frame, QWidget* parent);

private:
    ScopedConnection state_;
};

} // namespace passerelle::gui
