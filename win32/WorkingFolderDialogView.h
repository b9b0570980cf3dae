#pragma once

#include "WindowView.h"
#include "controls/FailureSink.h"
#include "settings/WorkingFolderDialog.h"

namespace passerelle::win32 {

// Draws the working-folder dialog `WorkingFolderDialog`, never modal, owned by the main window.
// Each time the system makes it the active window, the dialog's activation runs. Its close box and
// Escape hide it, as "&Validation" does, but without saving: its folder list keeps the working
// folder.
class WorkingFolderDialogView : public WindowView {
public:
    WorkingFolderDialogView(WorkingFolderDialog& form, const FailureSink& failures, HWND owner);
    ~WorkingFolderDialogView() override;

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void follow();

    WorkingFolderDialog& form_;
    HWND owner_;
    bool placed_ = false;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::win32
