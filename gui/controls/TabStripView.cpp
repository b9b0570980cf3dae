/*
 * Shows a TabStrip as a QTabBar over a hand-painted tab-widget frame. The tabs are added once, in
 * the constructor, from the strip's tabs. After that, only redraw sets the bar's current tab, from
 * the strip's selected index, on each strip.clicked. The bar passes a left click on a tab to
 * strip.click and swallows or ignores all other input, so it never moves its current tab by
 * itself.
 */
#include "controls/TabStripView.h"

#include "QtText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QWheelEvent>

#include <functional>

namespace passerelle::gui {

namespace {

// A tab bar that changes nothing by itself: a left click on a tab is handed on, and the
// current tab is only ever set from the strip.
class QuietTabBar : public QTabBar {
public:
    QuietTabBar(std::function<void(int)> onClick, QWidget* parent)
        : QTabBar(parent), onClick_(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Other buttons are ignored and so go to the parent. A left press is accepted even off the
        // tabs, where tabAt gives -1 and nothing is reported.
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        int index = tabAt(event->position().toPoint());
        if (index >= 0)
            onClick_(index);
        event->accept();
    }
    // Accepting moves and releases without calling QTabBar's handlers skips its own handling of
    // drags and releases.
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    // Wheel and key events are ignored here, which leaves them to the parent.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

private:
    std::function<void(int)> onClick_;
};

} // namespace

TabStripView::TabStripView(TabStrip& strip, QWidget* parent)
    : QWidget(parent), strip_(strip),
      bar_(new QuietTabBar([this](int index) { strip_.click(index); }, this)) {
    setObjectName(QString::fromStdString(strip.name()));
    bar_->setObjectName(objectName() + QStringLiteral("Bar"));
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    for (const auto& tab : strip.tabs()) {
        int i = bar_->addTab(caption(tab.caption));
        bar_->setTabToolTip(i, caption(tab.toolTip));
    }
    redraw();
    state_ = followControlState(*this, strip);
    clicked_ = strip.clicked.connect([this] { redraw(); });
}

void TabStripView::redraw() {
    // With the bar's signals blocked, setCurrentIndex emits currentChanged to no listener.
    QSignalBlocker quiet(bar_);
    if (bar_->currentIndex() != strip_.selectedIndex())
        bar_->setCurrentIndex(static_cast<int>(strip_.selectedIndex()));
}

void TabStripView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar spans the full width at the top, at its preferred height; the frame is painted in
    // the space below it.
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}

void TabStripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts under the bar, raised by the style's overlap so that the frame's top edge
    // meets the tabs.
    int top = bar_->sizeHint().height() - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap);
    frame.rect = rect().adjusted(0, top, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = bar_->sizeHint();
    frame.tabBarRect = bar_->geometry();
    frame.selectedTabRect = bar_->tabRect(bar_->currentIndex());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

} // namespace passerelle::gui
