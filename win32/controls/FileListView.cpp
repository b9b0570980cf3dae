/*
 * Shows a FileList in a list box and sends the user's choices back to it. The constructor
 * subclasses the list box with besideNames, so a click below the names is caught by clickBeside()
 * and sent to the control as click(-1) instead of selecting a name; ordinary selections come back
 * through command() as click(row). redraw() runs on each contentChanged signal, refilling the
 * strings only when the names differ from shown_, then matching the highlight to listIndex().
 * Refusals from the control go to the failure sink, when one was given.
 */
#include "controls/FileListView.h"

#include "Text.h"

#include <commctrl.h>

namespace passerelle::win32 {

namespace {

LRESULT CALLBACK besideNames(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // data is the pointer given to SetWindowSubclass, the view itself; the destructor removes
        // the subclass before the view goes away.
        auto* view = reinterpret_cast<FileListView*>(data);
        if (view->clickBeside(
                {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) {
            // The click is swallowed, so the focus the list box would have taken is set by hand.
            SetFocus(hwnd);
            return 0;
        }
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

FileListView::FileListView(WindowView& window, FileList& files, FailureSink failures,
                           ControlView* container)
    : ControlView(window, files, container), files_(files), failures_(std::move(failures)) {
    createWindow(L"LISTBOX", {}, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE);
    // Subclass ID 1 must match the one RemoveWindowSubclass is given in the destructor.
    SetWindowSubclass(hwnd_, besideNames, 1, reinterpret_cast<DWORD_PTR>(this));
    place();
    redraw();
    content_ = files.contentChanged.connect([this] { redraw(); });
}

FileListView::~FileListView() {
    if (hwnd_)
        RemoveWindowSubclass(hwnd_, besideNames, 1);
}

bool FileListView::clickBeside(POINT at) {
    const auto found = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
    // A zero high word means the point lies on a name, so the list box handles the click as usual.
    if (HIWORD(found) == 0)
        return false;
    // -1 names no row, so the control keeps its chosen file.
    auto status = files_.click(-1);
    if (!status && failures_)
        failures_(status);
    return true;
}

void FileListView::redraw() {
    const auto& names = files_.names();
    if (names != shown_) {
        // The automatic mode re-reads the folder every second: keep the user's place.
        auto top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
        // Drawing is off while the list is emptied and refilled; the invalidate afterwards
        // repaints it once.
        SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
        // Reserves room for every name, at 16 bytes each, before the adds.
        SendMessageW(hwnd_, LB_INITSTORAGE, names.size(), names.size() * 16);
        for (const auto& name : names)
            SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path(name).c_str()));
        SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        shown_ = names;
        SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    auto index = files_.listIndex();
    auto shownIndex = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    // An index outside the shown names, -1 included, clears the highlight.
    if (index >= 0 && index < static_cast<long>(shown_.size())) {
        // Scrolls the entry into view when it moved.
        if (shownIndex != index)
            SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else {
        SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void FileListView::command(int code) {
    if (code != LBN_SELCHANGE)
        return;
    auto row = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when nothing is selected; no click reaches the control then.
    if (row < 0)
        return;
    auto status = files_.click(static_cast<long>(row));
    if (!status && failures_)
        failures_(status);
}

} // namespace passerelle::win32
