#pragma once

#include "controls/Control.h"

#include <windows.h>

#include <string>
#include <vector>

namespace passerelle::win32 {

class WindowView;

// What every control's view has: the HWND drawing it, placed where the control says (twips
// within its container, converted at the window's DPI), enabled and shown as the control and
// its containers say, in the window's font, with the control's tooltip. The control's
// notifications to its parent come back to its view through command() and notify().
class ControlView {
public:
    // `container` is the view of the panel or frame the control lies in, or null for the
    // window's client area. Its HWND, if it has one, is a sibling: every control is a child of
    // the window itself, so that the window receives every notification.
    ControlView(WindowView& window, Control& control, ControlView* container);
    virtual ~ControlView();
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    HWND hwnd() const { return hwnd_; }
    Control& control() const { return control_; }
    WindowView& window() const { return window_; }

    // Position, size, enabled and visible state, font, now; containers place what they hold.
    virtual void place();
    // A notification the control sent through WM_COMMAND, or WM_NOTIFY.
    virtual void command(int code) { (void)code; }
    virtual LRESULT notify(const NMHDR& header) {
        (void)header;
        return 0;
    }
    virtual void drawItem(const DRAWITEMSTRUCT& item) { (void)item; }
    // The text shown while the mouse rests on the control.
    virtual std::wstring toolTipText() const;

    // The top-left corner of this control's inside, in twips from the window's client area.
    POINT insideOriginTwips() const;
    // Enabled and visible as drawn: the control's own state and its containers'.
    bool shownEnabled() const;
    bool shownVisible() const;

    // The view that drew `hwnd`, or null.
    static ControlView* of(HWND hwnd);
    // One line of text in the window's font, with a little room: list entries.
    static int lineHeight(const WindowView& window);

protected:
    // Creates the child window and links it to this view; later calls to place() move it.
    void createWindow(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                      DWORD exStyle = 0);
    // Links another window to this view (a control's own tooltip window).
    void link(HWND other);
    // The size of a control whose control gives none, in pixels: its text's.
    virtual SIZE naturalSize() const;

    WindowView& window_;
    Control& control_;
    ControlView* container_;
    HWND hwnd_ = nullptr;
    std::vector<ControlView*> children_;
    std::vector<HWND> linked_;
    ScopedConnection state_;
};

} // namespace passerelle::win32
