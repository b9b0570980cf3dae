#include "controls/DriveListView.h"

#include "Text.h"
#include "WindowView.h"

namespace passerelle::win32 {

DriveListView::DriveListView(WindowView& window, DriveList& drives, FailureSink failures,
                             ControlView* container)
    : ControlView(window, drives, container), drives_(drives), failures_(std::move(failures)) {
    createWindow(L"COMBOBOX", {}, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    place();
    redraw();
    content_ = drives.contentChanged.connect([this] { redraw(); });
}

void DriveListView::place() {
    ControlView::place();
    // The control's height is the closed box's; the window's also holds the list that drops
    // down, room for a dozen drives.
    const Rect& r = drives_.geometry();
    int closed = window_.px(r.height);
    int line = lineHeight(window_);
    SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 std::max(line, closed - window_.px(90)));
    SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, line);
    RECT now;
    GetWindowRect(hwnd_, &now);
    SetWindowPos(hwnd_, nullptr, 0, 0, now.right - now.left, closed + 12 * line + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DriveListView::redraw() {
    std::vector<std::string> list = drives_.drives();
    int current = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == drives_.drive())
            current = static_cast<int>(i);
    if (current < 0 && !drives_.drive().empty()) {
        // The selected drive has gone away: still say which one the list stands on.
        list.push_back(drives_.drive());
        current = static_cast<int>(list.size()) - 1;
    }
    if (list != shown_) {
        SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        for (const auto& drive : list)
            SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path(drive).c_str()));
        shown_ = list;
    }
    // Sends no notification: nothing comes back to the control.
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

void DriveListView::command(int code) {
    if (code == CBN_DROPDOWN) {
        drives_.refresh();
        redraw();
    } else if (code == CBN_SELENDOK ||
               (code == CBN_SELCHANGE && !SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0))) {
        // Chosen in the open list, or with the arrow keys on the closed box; moving the
        // highlight through the open list only looks at the drives.
        choose(static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
    } else if (code == CBN_SELENDCANCEL) {
        redraw();
    }
}

void DriveListView::choose(int index) {
    if (auto status = drives_.chooseAt(index); !status && failures_)
        failures_(status);
    redraw();
}

} // namespace passerelle::win32
