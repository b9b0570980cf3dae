#include "RunWindowView.h"

#include "QtText.h"
#include "Twips.h"
#include "controls/LabelView.h"
#include "controls/PlainListView.h"

#include <QCloseEvent>

namespace passerelle::gui {

RunWindowView::RunWindowView(RunWindow& run, QWidget* owner) : QWidget(owner, Qt::Window), run_(&run) {
    setObjectName(QString::fromStdString(run.name()));
    setWindowTitle(caption(run.caption()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const Rect& r = run.geometry();
    setFixedSize(twipsSize(r.width, r.height));
    new LabelView(run.startListLinesLabel, TextKind::Caption, this);
    new LabelView(run.csvLinesLabel, TextKind::Caption, this);
    new LabelView(run.tempLinesLabel, TextKind::Caption, this);
    new PlainListView(run.startListLines, this);
    new PlainListView(run.csvLines, this);
    new PlainListView(run.tempLines, this);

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

bool RunWindowView::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && run_)
        run_->activate();
    return QWidget::event(event);
}

void RunWindowView::closeEvent(QCloseEvent* event) {
    // Closing it by hand ends the run window as the program would.
    if (run_)
        run_->close();
    event->accept();
}

void RunWindowView::detach() {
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
