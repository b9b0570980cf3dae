/*
 * Builds the working-folder dialog's popup window, owned by the main window, and keeps it shown or
 * hidden as the WorkingFolderDialog it draws says. The constructor creates the window, sizes its
 * client area from the form's geometry, adds the drive list, folder list, path label and button
 * views, then runs follow() once; every stateChanged signal runs follow() again. handle() turns
 * activation into form_.activate(), and both the close box and Escape into form_.cancel(), so
 * closing never destroys the window.
 */
#include "WorkingFolderDialogView.h"

#include "RunWindowView.h"
#include "Text.h"
#include "controls/ButtonView.h"
#include "controls/DriveListView.h"
#include "controls/FolderListView.h"
#include "controls/LabelView.h"

namespace passerelle::win32 {

WorkingFolderDialogView::WorkingFolderDialogView(WorkingFolderDialog& form,
                                                 const FailureSink& failures, HWND owner)
    : form_(form), owner_(owner) {
    createWindow(caption(form.caption()), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                 WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner);
    const Rect& r = form.geometry();
    setClientSize(px(r.width), px(r.height));
    // Made in the Tab key's order.
    add<DriveListView>(form.workingDrive, failures);
    add<FolderListView>(form.workingFolder, failures);
    add<LabelView>(form.workingFolderLabel, TextKind::Path, Overflow::WordWrap);
    add<ButtonView>(form.validateButton);

    // Kept in connections_ so the destructor can cut both signals while the objects the lambdas
    // use still exist.
    connections_.emplace_back(form.stateChanged.connect([this] { follow(); }));
    connections_.emplace_back(form.frontRequested.connect([this] {
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(hwnd_);
    }));
    follow();
}

WorkingFolderDialogView::~WorkingFolderDialogView() {
    // Cleared first so that no signal reaches follow() or hwnd_ while the window is torn down.
    connections_.clear();
}

void WorkingFolderDialogView::follow() {
    // Comparing the form's wish with the window's actual state makes a signal that changes nothing
    // do nothing.
    bool shown = IsWindowVisible(hwnd_) != FALSE;
    if (form_.visible() && !shown) {
        // Over the main window the first time; where the user left it afterwards.
        if (!placed_)
            centreOnOwner(hwnd_, owner_);
        placed_ = true;
        ShowWindow(hwnd_, SW_SHOW);
    } else if (!form_.visible() && shown) {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

LRESULT WorkingFolderDialogView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The base handler runs first; the form hears only of activation, never of WA_INACTIVE.
        WindowView::handle(message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE)
            form_.activate();
        return 0;
    case WM_CLOSE:
        // The close box, like Escape, drops the folder chosen: only "&Validation" keeps it.
        form_.cancel();
        return 0;
    case WM_COMMAND:
        // A zero lParam means the command came from no control window; control notifications fall
        // through to WindowView::handle.
        if (lParam == 0) {
            // Escape, through the dialog keys.
            if (LOWORD(wParam) == IDCANCEL)
                form_.cancel();
            return 0;
        }
        break;
    default:
        break;
    }
    return WindowView::handle(message, wParam, lParam);
}

} // namespace passerelle::win32
