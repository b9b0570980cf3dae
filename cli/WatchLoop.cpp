#include "WatchLoop.h"

#include "CliApp.h"
#include "CommandSupport.h"
#include "auto/AutoMode.h"
#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "controls/Timer.h"
#include "journal/Journal.h"
#include "platform/WinPath.h"
#include "ui/RunNotes.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

namespace passerelle::cli {

namespace {

// When a core timer is next due, by the clock, as a front end's real timer would keep it:
// one interval after it was enabled or given a new interval, then one interval after each
// tick (ticks missed during a long conversion are not made up).
class TimerSchedule {
public:
    TimerSchedule(Timer& timer, Clock& clock) : timer_(timer), clock_(clock) {
        follow();
        settings_ = timer.settingsChanged.connect([this] { follow(); });
    }

    // -1 while the timer is off.
    long msUntilDue() const {
        if (!timer_.enabled())
            return -1;
        auto ns = std::max<std::int64_t>(0, dueNs_ - clock_.nowNs());
        return static_cast<long>((ns + 999'999) / 1'000'000);
    }

    void fireIfDue() {
        if (!timer_.enabled() || clock_.nowNs() < dueNs_)
            return;
        rearmed_ = false;
        timer_.fire();
        if (!rearmed_)
            dueNs_ = clock_.nowNs() + std::int64_t{timer_.interval()} * 1'000'000;
    }

private:
    void follow() {
        rearmed_ = true;
        if (timer_.enabled())
            dueNs_ = clock_.nowNs() + std::int64_t{timer_.interval()} * 1'000'000;
    }

    Timer& timer_;
    Clock& clock_;
    std::int64_t dueNs_ = 0;
    bool rearmed_ = false;
    ScopedConnection settings_;
};

long earliest(long a, long b) {
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

Wake waitInSteps(FolderWatcher::Handle handle, long timeoutMs, long stepMs,
                 const std::function<bool()>& stopped) {
    using namespace std::chrono;
    auto until = steady_clock::now() + milliseconds(std::max(0L, timeoutMs));
    for (;;) {
        if (stopped())
            return Wake::Stop;
        long left = timeoutMs < 0
                        ? stepMs
                        : static_cast<long>(
                              duration_cast<milliseconds>(until - steady_clock::now()).count());
        if (timeoutMs >= 0 && left <= 0)
            return Wake::TimedOut;
        long step = std::min(left, stepMs);
        if (handle == -1) {
            std::this_thread::sleep_for(milliseconds(step));
            continue;
        }
#ifdef _WIN32
        if (WaitForSingleObject(reinterpret_cast<HANDLE>(handle), static_cast<DWORD>(step)) ==
            WAIT_OBJECT_0)
            return Wake::Notified;
#else
        pollfd fd{static_cast<int>(handle), POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(step)) > 0)
            return Wake::Notified;
#endif
    }
}

int runWatch(FileSystem& fs, Clock& clock, FolderWatcher* watcher, const WatchOptions& options,
             ResultConversion convert, const WatchWait& wait,
             const std::function<std::string(const std::string&)>& shownPath, std::ostream& out,
             std::ostream& err) {
    StepFailures failures;
    Label chosenCameraName("chosenCameraName");
    CheckBox cameraModel("cameraModelBox", {}, "");
    cameraModel.setValue(options.star ? CheckBox::kChecked : CheckBox::kCleared);
    FolderList workingFolder("workingFolder", fs);
    ResultPanel panel(fs, failures, {chosenCameraName, cameraModel, workingFolder},
                      std::move(convert));
    AutoMode mode(panel, fs, clock, failures, nullptr, watcher);

    struct Folder {
        const std::string& path;
        FolderList& list;
    };
    for (auto [path, list] :
         {Folder{options.cameraFolder, panel.cameraFolder},
          Folder{options.lifFolder, panel.lifFolder}, Folder{options.workFolder, workingFolder}}) {
        auto before = failures.count();
        auto moved = list.setPath(path);
        if (!moved || failures.count() != before) {
            err << "passerelle-cli: "
                << shownMessage(moved ? failures.last() : moved.message(), shownPath) << "\n";
            return kUsage;
        }
    }

    // Moving a list to the folder it already shows raises nothing: set the followers directly.
    panel.cameraFiles.setPath(panel.cameraFolder.path());
    panel.lifFiles.setPath(panel.lifFolder.path());
    panel.lifFolderLabel.setCaption(winpath::withTrailingSeparator(panel.lifFiles.path()));

    // The same words as the desktop program's journal, one line an entry.
    Journal journal(clock);
    journal.added.connect(
        [&](const JournalEntry& entry) { out << entry.time << "  " << entry.text << std::endl; });
    panel.converted.connect([&](const ResultRun& run) { noteResultRun(journal, run, shownPath); });
    failures.recorded.connect([&](const std::string& message) {
        err << clock.timeOfDay() << "  " << shownMessage(message, shownPath) << std::endl;
    });

    // No reason here for the window's four seconds before the first tick.
    panel.pollTimer.setInterval(AutoMode::kTickMs);
    TimerSchedule ticks(panel.pollTimer, clock);
    TimerSchedule wakeUps(mode.settleTimer, clock);
    mode.autoModeButton.click();
    for (;;) {
        auto woke =
            wait(mode.notificationHandle(), earliest(ticks.msUntilDue(), wakeUps.msUntilDue()));
        if (woke == Wake::Stop)
            break;
        if (woke == Wake::Notified)
            mode.notificationsReady();
        wakeUps.fireIfDue();
        ticks.fireIfDue();
    }
    mode.stopAutomaticMode("&Marche", "En Attente");
    return kAllWritten;
}

} // namespace passerelle::cli
