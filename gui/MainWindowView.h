#pragma once

#include "controls/FailureSink.h"
#include "ui/MainWindow.h"

#include <QMainWindow>

#include <optional>

class QMenuBar;

namespace passerelle::gui {

class JournalView;
class TimerDriver;
class WorkingFolderDialogView;

// Draws the main window `MainWindow` and everything it holds: the menu bar, the tab strip with
// the two panels over it, the controls outside the tabs and the status line; the working-folder
// dialog and, while a start list converts, the run window. User actions go to the program's
// objects; what they change comes back through their events. The window can be resized and
// maximised, never below the size its controls are laid out for: the journal takes the rest.
class MainWindowView : public QMainWindow {
public:
    explicit MainWindowView(MainWindow& program);
    ~MainWindowView() override;

    MainWindow& program() { return program_; }
    WorkingFolderDialogView& workingFolderDialog() { return *dialog_; }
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
    void reportSize();
    int menuRoom();
    void openRunWindow(RunWindow& run);
    void followFileWorker();

    MainWindow& program_;
    FailureSink failures_;
    WorkingFolderDialogView* dialog_ = nullptr;
    JournalView* journal_ = nullptr;
    TimerDriver* timer_ = nullptr;
    TimerDriver* settleTimer_ = nullptr;
    bool recentred_ = false;
    std::optional<QPoint> placedAt_;
    std::vector<ScopedConnection> connections_;
};

} // namespace passerelle::gui
