#include "RunWindowView.h"

#include "QtText.h"
#include "Twips.h"
#include "controls/LabelView.h"
#include "controls/PlainListView.h"

#include <QCloseEvent>
#include <QProgressBar>

namespace passerelle::gui {

RunWindowView::RunWindowView(RunWindow& run, QWidget* owner)
    : QWidget(owner, Qt::Window), run_(&run) {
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
    auto* progress = new LabelView(run.progressLabel, TextKind::Caption, this);
    // The bar fills what the label leaves of the row under the lists.
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setTextVisible(false);
    const Rect& p = run.progressLabel.geometry();
    const int labelWidth =
        progress->fontMetrics().horizontalAdvance(QStringLiteral("Ligne 000000 sur 000000")) + 8;
    progress->setFixedWidth(labelWidth);
    bar_->setGeometry(fromTwips(p.left) + labelWidth, fromTwips(p.top),
                      fromTwips(p.width) - labelWidth, fromTwips(p.height));
    bar_->setRange(0, 1);
    bar_->setValue(0);
    connections_.emplace_back(
        run.progressed.connect([this](long read, long total) { showProgress(read, total); }));
    // The lists are filled once the run is over: their lines are the last frame drawn.
    connections_.emplace_back(run.finished.connect([this](const StartListOutcome&) { repaint(); }));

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

void RunWindowView::showProgress(long read, long total) {
    // Counts past what an int holds are scaled; the bar only shows a proportion.
    const int scale = total > 1'000'000'000 ? 1000 : 1;
    bar_->setRange(0, static_cast<int>(total / scale));
    bar_->setValue(static_cast<int>(read / scale));
    // The first time at once (the window may not have been painted yet), then a few times a
    // second: painting is slower than reading a few hundred lines.
    if (sincePaint_.isValid() && sincePaint_.elapsed() < 100 && read < total)
        return;
    sincePaint_.start();
    repaint();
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
