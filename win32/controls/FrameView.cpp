#include "controls/FrameView.h"

#include "Text.h"

namespace passerelle::win32 {

FrameView::FrameView(WindowView& window, Frame& frame, ControlView* container)
    : ControlView(window, frame, container) {
    // Clipped by the controls over it, so that redrawing the box never paints over them.
    createWindow(L"BUTTON", caption(frame.caption()), BS_GROUPBOX | WS_CLIPSIBLINGS);
    place();
}

} // namespace passerelle::win32
