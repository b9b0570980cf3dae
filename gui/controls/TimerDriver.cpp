/*
 * Runs a QTimer for a Timer, calling fire on each timeout and checking enabled and interval again
 * on each settings change.
 */
#include "controls/TimerDriver.h"

namespace passerelle::gui {

TimerDriver::TimerDriver(Timer& timer, QObject* parent)
    : QObject(parent), timer_(timer), qtimer_(this) {
    setObjectName(QString::fromStdString(timer.name()));
    qtimer_.setTimerType(Qt::CoarseTimer);
    connect(&qtimer_, &QTimer::timeout, this, [this] { timer_.fire(); });
    follow();
    settings_ = timer.settingsChanged.connect([this] { follow(); });
}

void TimerDriver::follow() {
    if (!timer_.enabled()) {
        qtimer_.stop();
        return;
    }
    int interval = std::max(1, timer_.interval());
    // An interval below 1 becomes 1 ms. A running timer already at that interval is left alone, so
    // an unrelated settings change does not restart its count.
    if (!qtimer_.isActive() || qtimer_.interval() != interval)
        qtimer_.start(interval);
}

} // namespace passerelle::gui
