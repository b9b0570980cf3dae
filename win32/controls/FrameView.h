#pragma once

#include "controls/ControlView.h"
#include "controls/Frame.h"

namespace passerelle::win32 {

// A captioned group box. The controls it groups are placed within it, as its views' container,
// but are the window's children: the box is only drawn behind them.
class FrameView : public ControlView {
public:
    FrameView(WindowView& window, Frame& frame, ControlView* container = nullptr);
};

} // namespace passerelle::win32
