#pragma once

#include "startlist_ui/RunWindow.h"

#include <QWidget>

namespace passerelle::gui {

// Draws the run window `RunWindow`: its three lists, each under its label, for as long as the
// run window exists. The system's activation of it is the run's start; when the run window
// closes itself this view hides and goes away, and from then on never touches it again.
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

    RunWindow* run_;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::gui
