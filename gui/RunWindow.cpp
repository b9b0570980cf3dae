#include "RunWindow.h"

#include "QtText.h"
#include "Twips.h"
#include "controls/LabelView.h"
#include "controls/PlainListView.h"

#include <QCloseEvent>

namespace passerelle::gui {

RunWindow::RunWindow(MSOmega& run, QWidget* owner) : QWidget(owner, Qt::Window), run_(&run) {
    setObjectName(QString::fromStdString(run.name()));
    setWindowTitle(caption(run.caption()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const Rect& r = run.geometry();
    setFixedSize(twipsSize(r.width, r.height));
    new LabelView(run.Label1, TextKind::Caption, this);
    new LabelView(run.Label2, TextKind::Caption, this);
    new LabelView(run.Label3, TextKind::Caption, this);
    new PlainListView(run.List1, this);
    new PlainListView(run.List3, this);
    new PlainListView(run.TempLif, this);

    connections_.emplace_back(run.stateChanged.connect([this] {
        if (run_ && run_->visible())
            show();
        else
            hide();
    }));
    connections_.emplace_back(run.frontRequested.connect([this] {
        raise();
        activateWindow();
    }));
    connections_.emplace_back(run.closed.connect([this] { detach(); }));
}

bool RunWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && run_)
        run_->activate();
    return QWidget::event(event);
}

void RunWindow::closeEvent(QCloseEvent* event) {
    // Closing it by hand ends the run window as the program would.
    if (run_)
        run_->close();
    event->accept();
}

void RunWindow::detach() {
    run_ = nullptr;
    // The run window and its lists are discarded right after this: drop every link to them,
    // children included, before the next event could reach one.
    connections_.clear();
    hide();
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    deleteLater();
}

} // namespace passerelle::gui
