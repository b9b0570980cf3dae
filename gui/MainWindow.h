#pragma once

#include "controls/FailureSink.h"
#include "ui/frmOptions.h"

#include <QMainWindow>

class QMenuBar;

namespace passerelle::gui {

class TimerDriver;
class WorkingFolderDialog;

// Draws the main window `frmOptions` and everything it holds: the menu bar, the tab strip with
// the two panels over it, the controls outside the tabs and the status line; the working-folder
// dialog and, while a start list converts, the run window. User actions go to the program's
// objects; what they change comes back through their events.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(frmOptions& program);
    ~MainWindow() override;

    frmOptions& program() { return program_; }
    WorkingFolderDialog& workingFolderDialog() { return *dialog_; }
    const TimerDriver& timerDriver() const { return *timer_; }
    const TimerDriver& settleTimerDriver() const { return *settleTimer_; }

    // How much the menu bar adds to the client area's height, before any window exists.
    static int menuBarHeight();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildStartListPanel(QWidget* panel);
    void buildResultPanel(QWidget* panel);
    void follow();
    void recentreOnRealFrame();
    void openRunWindow(MSOmega& run);
    void followCameraNotifications();

    frmOptions& program_;
    FailureSink failures_;
    WorkingFolderDialog* dialog_ = nullptr;
    TimerDriver* timer_ = nullptr;
    TimerDriver* settleTimer_ = nullptr;
    bool recentred_ = false;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::gui
