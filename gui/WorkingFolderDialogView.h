#pragma once

#include "controls/FailureSink.h"
#include "settings/WorkingFolderDialog.h"

#include <QDialog>

namespace passerelle::gui {

// Draws the working-folder dialog `WorkingFolderDialog`, never modal. Each time the system makes it
// the active window, the dialog's activation runs. Its close box and Escape hide it, as
// "&Validation" does, but without saving: its folder list keeps the working folder.
class WorkingFolderDialogView : public QDialog {
public:
    WorkingFolderDialogView(WorkingFolderDialog& form, const FailureSink& failures, QWidget* owner);

    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    void follow();

    WorkingFolderDialog& form_;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::gui
