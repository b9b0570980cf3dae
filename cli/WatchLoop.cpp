/*
 * Runs the watch without a window by building the core controls the desktop program uses (panels,
 * folder lists, a checkbox, an AutoMode) and driving them by hand. The lists are first pointed at
 * the typed folders; a failed move, a missing --memory folder or a missing start list each stop
 * the run with kUsage before anything is followed. Journal entries go to `out` and step failures
 * to `err`, with their paths shown through `shownPath`. The loop then waits on the workers' ready
 * handles until the nearest timer is due, delivers finished work when notified, fires the due
 * timers, and leaves automatic mode once the wait returns Wake::Stop.
 */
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
#include "startlist_ui/StartListPanel.h"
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
    // follow runs now and again whenever the timer's settings change, so the due time is one
    // interval after the timer was enabled or given a new interval.
    TimerSchedule(Timer& timer, Clock& clock) : timer_(timer), clock_(clock) {
        follow();
        settings_ = timer.settingsChanged.connect([this] { follow(); });
    }

    // -1 while the timer is off.
    long msUntilDue() const {
        if (!timer_.enabled())
            return -1;
        // The wait is clamped to 0 when overdue and rounded up to whole milliseconds: 1.2 ms left
        // gives 2, so a wait never ends just short of the due time.
        auto ns = std::max<std::int64_t>(0, dueNs_ - clock_.steadyNs());
        return static_cast<long>((ns + 999'999) / 1'000'000);
    }

    void fireIfDue() {
        if (!timer_.enabled() || clock_.steadyNs() < dueNs_)
            return;
        rearmed_ = false;
        timer_.fire();
        // rearmed_ is true only if fire() changed the timer's settings, which runs follow and sets
        // its own due time. Otherwise the next due time is one interval after this tick ends: with
        // a 500 ms interval and a tick ending at 10 300 ms, the next is due at 10 800 ms.
        if (!rearmed_)
            dueNs_ = clock_.steadyNs() + std::int64_t{timer_.interval()} * 1'000'000;
    }

private:
    void follow() {
        rearmed_ = true;
        if (timer_.enabled())
            dueNs_ = clock_.steadyNs() + std::int64_t{timer_.interval()} * 1'000'000;
    }

    Timer& timer_;
    Clock& clock_;
    // Steady-clock nanoseconds; the value is only read while the timer is enabled.
    std::int64_t dueNs_ = 0;
    bool rearmed_ = false;
    ScopedConnection settings_;
};

// Returns the smaller of two waits, where a negative value means no wait: earliest(-1, 300) is
// 300, and earliest(-1, -1) stays -1, which waitInSteps takes as no timeout.
long earliest(long a, long b) {
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

Wake waitInSteps(const WatchHandles& handles, long timeoutMs, long stepMs,
                 const std::function<bool()>& stopped) {
    using namespace std::chrono;
    // With a negative timeout, `until` goes unused and every step lasts a full stepMs.
    auto until = steady_clock::now() + milliseconds(std::max(0L, timeoutMs));
    for (;;) {
        if (stopped())
            return Wake::Stop;
        long left = timeoutMs < 0
                        ? stepMs
                        : static_cast<long>(
                              duration_cast<milliseconds>(until - steady_clock::now()).count());
        // Due already: still a look at the handles, so that what waits is never starved by
        // timers that keep coming due.
        long step = std::max(0L, std::min(left, stepMs));
#ifdef _WIN32
        // A handle of -1 means no handle and is left out of the wait.
        std::vector<HANDLE> waited;
        for (auto handle : handles)
            if (handle != -1)
                waited.push_back(reinterpret_cast<HANDLE>(handle));
        // With nothing to wait on, the step is simply slept, so the stop check and the time check
        // still come round.
        if (waited.empty()) {
            std::this_thread::sleep_for(milliseconds(step));
        } else {
            auto got = WaitForMultipleObjects(static_cast<DWORD>(waited.size()), waited.data(),
                                              FALSE, static_cast<DWORD>(step));
            // Any ready handle wakes the loop, but which one is not reported, so the caller
            // delivers to every worker.
            if (got >= WAIT_OBJECT_0 && got < WAIT_OBJECT_0 + waited.size())
                return Wake::Notified;
        }
#else
        std::vector<pollfd> fds;
        for (auto handle : handles)
            if (handle != -1)
                fds.push_back({static_cast<int>(handle), POLLIN, 0});
        if (fds.empty())
            std::this_thread::sleep_for(milliseconds(step));
        else if (::poll(fds.data(), fds.size(), static_cast<int>(step)) > 0)
            return Wake::Notified;
#endif
        // The wait ends once a step has covered what was left. With 250 ms left and steps of 100
        // ms, the steps run 100, 100 and then 50, and that third step returns TimedOut.
        if (timeoutMs >= 0 && left <= step)
            return Wake::TimedOut;
    }
}

int runWatch(const WatchSystem& system, const WatchOptions& options, Conversions convert,
             const WatchWait& wait, const std::function<std::string(const std::string&)>& shownPath,
             std::ostream& out, std::ostream& err) {
    auto& fs = system.fs;
    // Each half is turned on by its option: results only when a camera folder was given, start
    // lists only when an evt path was given.
    const bool results = !options.cameraFolder.empty();
    const bool startLists = !options.evtPath.empty();
    StepFailures failures;
    Label chosenCameraName("chosenCameraName");
    CheckBox cameraModel("cameraModelBox", {}, "");
    cameraModel.setValue(options.star ? CheckBox::kChecked : CheckBox::kCleared);
    FolderList workingFolder("workingFolder", fs);
    StartListPanel startList(fs, failures, {});
    ResultPanel panel(fs, system.worker, failures, {chosenCameraName, cameraModel, workingFolder},
                      std::move(convert.result));
    AutoMode::Environment environment{fs,
                                      system.worker,
                                      system.clock,
                                      failures,
                                      std::move(convert.startList),
                                      results ? system.cameraWatcher : nullptr,
                                      startLists ? system.startListWatcher : nullptr};
    environment.resultWorker = system.resultWorker;
    if (results)
        environment.memoryPath = options.memoryPath.empty()
                                     ? winpath::join(options.workFolder, kWatchMemoryName)
                                     : options.memoryPath;
    environment.followResults = results;
    environment.followStartList = startLists;
    AutoMode mode({startList, panel, cameraModel, workingFolder}, std::move(environment));

    struct Folder {
        const std::string& path;
        FolderList& list;
    };
    std::vector<Folder> folders;
    if (results) {
        folders.push_back({options.cameraFolder, panel.cameraFolder});
        folders.push_back({options.lifFolder, panel.lifFolder});
    }
    // The evt's folder is kept in a named string because Folder holds its path by reference.
    const std::string evtFolder = startLists ? winpath::parentOf(options.evtPath) : std::string{};
    if (startLists) {
        folders.push_back({evtFolder, startList.startListFolder});
        folders.push_back({options.csvFolder, startList.csvFolder});
    }
    folders.push_back({options.workFolder, workingFolder});
    // The lists are moved in order. A false setPath, or a failure recorded during the move, prints
    // that message and returns kUsage before the remaining lists are set.
    for (auto [path, list] : folders) {
        auto before = failures.count();
        auto moved = list.setPath(path);
        if (!moved || failures.count() != before) {
            err << "passerelle-cli: "
                << shownMessage(moved ? failures.last() : moved.message(), shownPath) << "\n";
            return kUsage;
        }
    }

    // A memory that could never be written would make every restart convert everything again.
    if (results && !options.memoryPath.empty() &&
        !fs.folderExists(winpath::parentOf(options.memoryPath))) {
        err << "passerelle-cli: dossier introuvable pour --memory : "
            << shownPath(winpath::parentOf(options.memoryPath)) << "\n";
        return kUsage;
    }

    // Moving a list to the folder it already shows raises nothing: set the followers directly.
    if (results) {
        panel.cameraFiles.setPath(panel.cameraFolder.path());
        panel.lifFiles.setPath(panel.lifFolder.path());
        panel.lifFolderLabel.setCaption(winpath::withTrailingSeparator(panel.lifFiles.path()));
    }
    if (startLists) {
        // A full path moves the list to its folder and picks the file there.
        if (!startList.startListFiles.setFileName(options.evtPath)) {
            err << "passerelle-cli: liste de départ introuvable : " << shownPath(options.evtPath)
                << "\n";
            return kUsage;
        }
        startList.startListPath.setCaption(startList.chosenFilePath());
    }

    // The same words as the desktop program's journal, one line an entry, paths as typed.
    Journal journal(system.clock);
    journal.added.connect([&](const JournalEntry& entry) {
        out << entry.time << "  " << shownMessage(entry.text, shownPath) << std::endl;
    });
    panel.converted.connect([&](const ResultRun& run) { noteResultRun(journal, run, shownPath); });
    StartListWarnings warningsGiven;
    mode.startListFollowed.connect([&](const FollowedStartList& followed) {
        noteFollowedStartList(journal, followed, shownPath, &warningsGiven);
    });
    mode.said.connect([&](JournalKind kind, const std::string& text) { journal.add(kind, text); });
    // Step failures go to `err` stamped with the time of day, apart from the journal lines written
    // to `out`.
    failures.recorded.connect([&](const std::string& message) {
        err << system.clock.timeOfDay() << "  " << shownMessage(message, shownPath) << std::endl;
    });

    // No reason here for the window's four seconds before the first tick.
    mode.pollTimer.setInterval(AutoMode::kTickMs);
    TimerSchedule ticks(mode.pollTimer, system.clock);
    TimerSchedule wakeUps(mode.settleTimer, system.clock);
    TimerSchedule looks(mode.lookTimer, system.clock);
    // Clicking starts automatic mode as the window would, and the schedules built just before pick
    // up the timers it enables through settingsChanged.
    mode.autoModeButton.click();
    // Only a second, distinct worker adds a handle; a result worker that is missing, or is the
    // main worker, adds nothing.
    auto* resultWorker = system.resultWorker && system.resultWorker != &system.worker
                             ? system.resultWorker
                             : nullptr;
    WatchHandles handles{system.worker.readyHandle()};
    if (resultWorker)
        handles.push_back(resultWorker->readyHandle());
    for (;;) {
        // The wait lasts until the nearest of the three timers is due, or has no limit (-1) when
        // all three are off.
        auto woke = wait(handles, earliest(earliest(ticks.msUntilDue(), wakeUps.msUntilDue()),
                                           looks.msUntilDue()));
        if (woke == Wake::Stop)
            break;
        if (woke == Wake::Notified) {
            // Finished work is delivered on this thread before any timer fires in the same pass.
            system.worker.deliver();
            if (resultWorker)
                resultWorker->deliver();
        }
        wakeUps.fireIfDue();
        ticks.fireIfDue();
        looks.fireIfDue();
    }
    // Only a stop ends the loop, so once setup has passed the status is always kAllWritten.
    mode.stopAutomaticMode("&Marche", "En Attente");
    return kAllWritten;
}

} // namespace passerelle::cli
