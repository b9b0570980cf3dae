/*
 * Builds the program's main window inside a simulated world and exposes what an operator sees and
 * does. The constructor makes three simulated workers and, when notifications are on, two
 * watchers. Every message box is answered Ok or Yes and quit does nothing. The window is created
 * last, and four of its timers tick through the world's scheduler. kill tears down the workers,
 * then the timers, then the window.
 */
#include "sim/ModeAdapter.h"

#include "ui/MainWindow.h"

namespace passerelle::sim {

namespace {

class Answers final : public MessageBoxes {
public:
    Answer information(const std::string&, const std::string&) override { return Answer::Ok; }
    void warning(const std::string&, const std::string&) override {}
    Answer question(const std::string&, const std::string&) override { return Answer::Yes; }
};

class NoQuit final : public Application {
public:
    void quit() override {}
};

} // namespace

// fronts_ is declared before window_, so these outlive the window that holds references to them.
struct ProgramUnderTest::Fronts {
    Answers answers;
    NoQuit application;
};

// Keeps a core timer's ticks as a front end's real timer does: one interval after it was
// enabled or given a new interval, then one interval after each tick.
class ProgramUnderTest::TimerDriver {
public:
    TimerDriver(Timer& timer, Scheduler& world, std::function<void(bool)> windowThread,
                std::uint64_t& ticks)
        : timer_(timer), world_(world), windowThread_(std::move(windowThread)), ticks_(ticks) {
        rearm();
        settings_ = timer.settingsChanged.connect([this] { rearm(); });
    }
    // A tick already queued holds its own copy of alive_, so clearing the flag makes it return
    // without touching this destroyed driver.
    ~TimerDriver() { *alive_ = false; }

private:
    void rearm() {
        // Each rearm bumps generation_, so a tick queued earlier does nothing. Example: armed at
        // generation 1 with 1000 ms, then retimed to 500 ms at generation 2; the first callback
        // sees 1 != 2 and returns.
        ++generation_;
        if (!timer_.enabled())
            return;
        const auto generation = generation_;
        // Widening the interval to 64 bits before multiplying by kMs keeps a large interval from
        // overflowing int.
        world_.after(std::int64_t{timer_.interval()} * kMs, [this, generation, alive = alive_] {
            if (!*alive || generation != generation_)
                return;
            windowThread_(true);
            ++ticks_;
            timer_.fire();
            windowThread_(false);
            // fire may destroy the driver or change the timer's settings, which already rearms
            // under a new generation; rearming only when neither happened keeps a timer from being
            // armed twice.
            if (*alive && generation == generation_) {
                rearm();
            }
        });
    }

    Timer& timer_;
    Scheduler& world_;
    std::function<void(bool)> windowThread_;
    std::uint64_t& ticks_;
    std::uint64_t generation_ = 0;
    ScopedConnection settings_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

ProgramUnderTest::ProgramUnderTest(ProgramParts parts)
    : parts_(std::move(parts)), fronts_(std::make_unique<Fronts>()) {
    // As the desktop programs build it: the window's and start lists' worker, the results' own
    // (a hung camera share holds up the results only) and the journal's.
    for (int i = 0; i < 3; ++i)
        workers_.push_back(std::make_unique<SimWorker>(parts_.world));
    for (auto& w : workers_)
        w->windowThread = parts_.windowThread;
    FolderWatcher* camera = nullptr;
    FolderWatcher* startList = nullptr;
    // Without notifications no watcher is made, and the window gets null for both.
    if (parts_.notifications) {
        for (int i = 0; i < 2; ++i)
            watchers_.push_back(std::make_unique<SimWatcher>(
                parts_.world, parts_.fs, parts_.random.split(), parts_.watchProfile));
        camera = watchers_[0].get();
        startList = watchers_[1].get();
    }
    acting([&] {
        window_ = std::make_unique<MainWindow>(MainWindow::Environment{
            parts_.fs, parts_.clock, parts_.applicationFolder, Screen{19200, 14400, 120, 720},
            fronts_->answers, fronts_->application, realConversions(), *workers_[0], camera,
            startList, nullptr, workers_[2].get(), nullptr, workers_[1].get()});
        auto& mode = window_->autoMode;
        // These four timers are the only ones driven, and each tick counts into ticks_.
        for (Timer* t : {&mode.pollTimer, &mode.settleTimer, &mode.lookTimer,
                         &window_->startListChoice.askTimer})
            timers_.push_back(
                std::make_unique<TimerDriver>(*t, parts_.world, parts_.windowThread, ticks_));
        // load runs after the drivers are connected, so any settingsChanged it raises reaches a
        // driver.
        window_->load();
    });
}

ProgramUnderTest::~ProgramUnderTest() {
    kill();
}

// The timers go before the window because each driver is connected to a Timer that the window
// owns.
void ProgramUnderTest::kill() {
    for (auto& w : workers_)
        w->kill();
    timers_.clear();
    window_.reset();
}

std::vector<SimWatcher*> ProgramUnderTest::watchers() {
    std::vector<SimWatcher*> out;
    for (auto& w : watchers_)
        out.push_back(w.get());
    return out;
}

void ProgramUnderTest::acting(const std::function<void()>& action) {
    // The operator's hands: the window's thread, but the controls' own listings are allowed.
    action();
}

bool ProgramUnderTest::modeOn() const {
    return window_ && window_->autoMode.isOn();
}

std::string ProgramUnderTest::followedStartList() const {
    return window_ ? window_->startListPanel.startListPath.caption() : std::string{};
}

std::string ProgramUnderTest::lifFolder() const {
    return window_ ? window_->resultPanel.lifFiles.path() : std::string{};
}

std::string ProgramUnderTest::cameraFolder() const {
    return window_ ? window_->resultPanel.cameraFiles.path() : std::string{};
}

const Journal& ProgramUnderTest::journal() const {
    return window_->journal;
}

std::vector<std::string> ProgramUnderTest::cameraFilesListed() const {
    return window_ ? window_->resultPanel.cameraFiles.names() : std::vector<std::string>{};
}

ScopedConnection
ProgramUnderTest::onJournal(std::function<void(JournalKind, const std::string&)> entry) {
    return window_->journal.added.connect(
        [entry = std::move(entry)](const JournalEntry& e) { entry(e.kind, e.text); });
}

void ProgramUnderTest::switchMode() {
    acting([&] { window_->autoMode.autoModeButton.click(); });
}

bool ProgramUnderTest::chooseStartList(const std::string& name) {
    bool done = false;
    acting([&] {
        auto& files = window_->startListPanel.startListFiles;
        files.refresh();
        // refresh comes first so a file that appeared since the last listing can be found. Every
        // match is clicked, and the last one's status is the result.
        for (long i = 0; i < files.listCount(); ++i)
            if (files.list(i) == name)
                done = files.click(i).ok();
    });
    return done;
}

bool ProgramUnderTest::convertResultByHand(const std::string& clName) {
    bool done = false;
    acting([&] {
        auto& files = window_->resultPanel.cameraFiles;
        for (long i = 0; i < files.listCount(); ++i)
            if (files.list(i) == clName) {
                done = files.click(i).ok();
                break;
            }
        if (done)
            window_->resultPanel.convertResultButton.click();
    });
    return done;
}

void ProgramUnderTest::convertStartListByHand() {
    acting([&] { window_->startListPanel.convertStartListButton.click(); });
}

void ProgramUnderTest::setLifFolder(const std::string& folder) {
    acting([&] { window_->resultPanel.lifFolder.setPath(folder); });
}

bool ProgramUnderTest::chooseFolders(const Folders& folders) {
    bool done = true;
    acting([&] {
        auto& lists = window_->startListPanel;
        auto& results = window_->resultPanel;
        auto& dialog = window_->workingFolderDialog;
        // The folders are set in this order, each one only when it differs, and the first failure
        // skips the rest; the dialog is validated only when all of them succeeded.
        for (auto [list, path] : {std::pair{&lists.startListFolder, &folders.startLists},
                                  std::pair{&lists.csvFolder, &folders.cameraStartList},
                                  std::pair{&results.cameraFolder, &folders.cameraResults},
                                  std::pair{&results.lifFolder, &folders.lifs},
                                  std::pair{&dialog.workingFolder, &folders.working}})
            if (done && list->path() != *path)
                done = list->setPath(*path).ok();
        if (done)
            dialog.validateButton.click();
    });
    if (!done)
        return false;
    // With no backslash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken.
    // Example: "D:\lists\a.txt" gives "a.txt".
    const auto slash = folders.startList.rfind('\\');
    return followedStartList() == folders.startList ||
           chooseStartList(folders.startList.substr(slash + 1));
}

void ProgramUnderTest::quit() {
    acting([&] { window_->requestClose(false); });
    kill();
}

} // namespace passerelle::sim
