#pragma once

#include "controls/Timer.h"

#include <QObject>
#include <QTimer>

namespace passerelle::gui {

// Drives a Timer with a real QTimer: running while the Timer is enabled, at its interval,
// restarted when the interval changes. Ticks that fall due while a handler runs are not made
// up. A modal message box runs its own event loop, so ticks go on while one is open.
class TimerDriver : public QObject {
public:
    TimerDriver(Timer& timer, QObject* parent);

    const QTimer& qtimer() const { return qtimer_; }

private:
    void follow();

    Timer& timer_;
    QTimer qtimer_;
    ScopedConnection settings_;
};

} // namespace passerelle::gui
