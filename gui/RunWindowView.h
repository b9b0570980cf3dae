#pragma once

#include "startlist_ui/RunWindow.h"

#include <QElapsedTimer>
#include <QWidget>

class QProgressBar;

namespace passerelle::gui {

// Draws the run window `RunWindow`: its three lists, each under its label, and under them how far
// the run has come (a bar and the line count), for as long as the run window exists. The run
// holds the one thread until it ends, so the progress is painted from inside it: this window
// alone, a few times a second; no event is taken from the queue, so the user's input to the
// main window waits, as does the automatic mode's timer. The system's activation of it is the run's
// start; when the run window closes itself this view hides and goes away, and from then on never
// touches it again.
class RunWindowView : public QWidget {
public:
    RunWindowView(RunWindow& run, QWidget* owner);

    // False once the run window has closed.
    bool attached() const { return run_ != nullptr; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void detach();
    void showProgress(long read, long total);

    RunWindow* run_;
    QProgressBar* bar_ = nullptr;
    QElapsedTimer sincePaint_;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::gui
