/*
 * Builds a non-modal, fixed-size dialog from the working-folder dialog's caption and geometry,
 * fills it with views of its drive list, folder list, wrapped path label and validate button, and
 * keeps it in step with the program: state changes show or hide it, a front request raises it, and
 * activation and rejection are passed back to the form.
 */
#include "WorkingFolderDialogView.h"

#include "QtText.h"
#include "Twips.h"
#include "controls/ButtonView.h"
#include "controls/DriveListView.h"
#include "controls/FolderListView.h"
#include "controls/LabelView.h"

#include <QEvent>

namespace passerelle::gui {

WorkingFolderDialogView::WorkingFolderDialogView(WorkingFolderDialog& form,
                                                 const FailureSink& failures, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      form_(form) {
    setObjectName(QString::fromStdString(form.name()));
    setWindowTitle(caption(form.caption()));
    setModal(false);
    setSizeGripEnabled(false);
    const Rect& r = form.geometry();
    // Twips become pixels, rounded: a width of 4800 twips gives 320 pixels.
    setFixedSize(twipsSize(r.width, r.height));
    // Created in their tab order.
    new DriveListView(form.workingDrive, failures, this);
    new FolderListView(form.workingFolder, failures, this);
    auto* name = new LabelView(form.workingFolderLabel, TextKind::Path, this);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    new ButtonView(form.validateButton, this);

    connections_.emplace_back(form.stateChanged.connect([this] { follow(); }));
    connections_.emplace_back(form.frontRequested.connect([this] {
        raise();
        activateWindow();
    }));
    // Run once here, so a dialog the program already shows appears at once.
    follow();
}

// Acts only when the two states differ, so a repeated state change neither shows nor hides it
// again.
void WorkingFolderDialogView::follow() {
    // The system places the dialog; only its being shown follows the program.
    if (form_.visible() && !isVisible())
        show();
    else if (!form_.visible() && isVisible())
        hide();
}

bool WorkingFolderDialogView::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        form_.activate();
    return QDialog::event(event);
}

void WorkingFolderDialogView::reject() {
    // Escape and the close box: the folder chosen is dropped, as the program's cancel says.
    form_.cancel();
    QDialog::reject();
}

} // namespace passerelle::gui
