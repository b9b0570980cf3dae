#include "Desktop.h"

#include "MainWindowView.h"
#include "Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <thread>

namespace passerelle::gui {

// Ends the program at once, with all its windows: they vanish now, and the event loop stops
// at its next turn. Windows get no close event, so no close handling runs a second time.
class Desktop::Ending final : public Application {
public:
    explicit Ending(std::function<void()> quit) : quit_(std::move(quit)) {}

    void quit() override {
        for (auto* window : QApplication::topLevelWidgets())
            window->hide();
        if (quit_)
            quit_();
        else
            QCoreApplication::exit(0);
    }

private:
    std::function<void()> quit_;
};

namespace {

Screen primaryScreen() {
    Screen screen;
    if (auto* s = QGuiApplication::primaryScreen()) {
        // The full screen, not the part left free by panels and task bars.
        QRect full = s->geometry();
        screen.widthTwips = toTwips(full.width());
        screen.heightTwips = toTwips(full.height());
    }
    // The menu bar is known now; the window manager's title bar and borders only once the
    // window is shown, when the main window centres itself again if they moved it off centre.
    screen.frameHeightTwips = toTwips(MainWindowView::menuBarHeight());
    return screen;
}

// Waits with the windows painted as the window system asks: only that, and what Qt posted for
// itself, is handled meanwhile. Clicks, keys, closing, timers and the folder's notifications
// wait for the end, so nothing runs in the middle of the work that waits.
void repaintingPause(std::chrono::milliseconds duration) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + duration;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        const auto left = until - steady_clock::now();
        if (left <= steady_clock::duration::zero())
            return;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(left, milliseconds(15)));
    }
}

} // namespace

Desktop::Desktop(Options options)
    : pause_(repaintingPause), ending_(std::make_unique<Ending>(std::move(options.quit))) {
    if (!options.worker)
        ownWorker_ = std::make_unique<InlineFileWorker>();
    program_ = std::make_unique<MainWindow>(MainWindow::Environment{
        options.fs, options.clock, std::move(options.applicationFolder), primaryScreen(), messages_,
        *ending_, std::move(options.conversions), options.worker ? *options.worker : *ownWorker_,
        options.cameraWatcher, options.startListWatcher, options.help ? options.help : &help_,
        options.journalWorker, options.singleInstance, options.resultWorker});
    window_ = std::make_unique<MainWindowView>(*program_);
    messages_.setOwner(window_.get());
}

Desktop::~Desktop() {
    // The views first: they hold links to the program's objects.
    window_.reset();
}

void Desktop::start() {
    program_->load();
    const auto name = QString::fromStdString(program_->firstControlOfShownTab().name());
    if (auto* first = window_->findChild<QWidget*>(name))
        first->setFocus(Qt::OtherFocusReason);
}

} // namespace passerelle::gui
