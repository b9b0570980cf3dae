/*
 * Wires the automatic mode's button, timers and panel events to its two flows, results and start
 * lists. flowEnvironment hands each flow its worker and watcher plus callbacks that route journal
 * lines to `said`, failures to the step record and wake-up changes to the settle timer. switchOn
 * restores the memory once, turns the followed flows on, makes the results wait for the start
 * list, then starts the looks. stopAutomaticMode turns both flows off. The start list flow feeds
 * the results: copies it writes send results back for comparison, and its settling lifts the
 * results' hold.
 */
#include "auto/AutoMode.h"

#include <algorithm>

namespace passerelle {

namespace {

// The conversion wrote StarlistTemp copies: results made from the old ones may be stale.
bool wroteCopies(const StartListOutcome& outcome) {
    // The report's written paths include the CSV itself, so a report that wrote only the CSV, or
    // nothing, gives false.
    const auto csv = writtenCsv(outcome.report);
    for (const auto& path : outcome.report.written)
        if (path != csv)
            return true;
    return false;
}

} // namespace

// Each callback captures `this`, so the flows must not outlive this object; env_ is declared
// before both flows, so it is already filled when the constructor's initialisers call this.
FlowEnvironment AutoMode::flowEnvironment(FileWorker& worker, FolderWatcher* watcher) {
    return FlowEnvironment{
        env_.fs,
        worker,
        env_.clock,
        watcher,
        [this](JournalKind kind, const std::string& text) { said.emit(kind, text); },
        [this](const Status& status) { env_.failures.record(status); },
        [this] { armSettleTimer(); },
        [this] {
            // Tried again every second from now on, not four seconds after the switch-on.
            if (on_)
                pollTimer.setInterval(kTickMs);
        },
    };
}

// The results use resultWorker when given, else the shared worker, and get the camera watcher and
// memory path only when followResults is set; the start list gets its watcher only when
// followStartList is set. pollTimer starts at 4000 ms and tick() brings it down to kTickMs.
AutoMode::AutoMode(Links links, Environment env)
    : autoModeButton("autoModeButton", {5640, 7800, 1335, 375}, "&Marche",
                     "Enclenche la Fonction Auto pour les *.cl et *.lif"),
      pollTimeLabel("pollTimeLabel", {5400, 7440, 1455, 255}), pollTimer("pollTimer", 4000),
      settleTimer("settleTimer", kTickMs), lookTimer("lookTimer", kTickMs), env_(std::move(env)),
      results_(links.results,
               flowEnvironment(env_.resultWorker ? *env_.resultWorker : env_.worker,
                               env_.followResults ? env_.cameraWatcher : nullptr),
               env_.followResults ? env_.memoryPath : std::string{}),
      startLists_(
          {links.startList, links.cameraModelBox, links.workingFolder},
          flowEnvironment(env_.worker, env_.followStartList ? env_.startListWatcher : nullptr),
          env_.convertStartList) {
    // Only a changed list that wrote copies sends results back for comparison, and before
    // listeners of startListFollowed hear of it.
    startLists_.onFollowed = [this](const FollowedStartList& event) {
        if (!event.unchanged && wroteCopies(event.outcome))
            results_.startListConverted();
        startListFollowed.emit(event);
    };
    // Ends the switch-on hold; release() returns at once when no hold is set.
    startLists_.onSettled = [this] {
        results_.release();
    };
    autoModeButton.clicked.connect([this] {
        if (on_)
            stopAutomaticMode("&Marche", "En Attente");
        else
            switchOn();
    });
    pollTimer.ticked.connect([this] { tick(); });
    // Used as a one-shot: switched off at each firing, then re-armed from the wake-ups that wake()
    // may have moved.
    settleTimer.ticked.connect([this] {
        settleTimer.setEnabled(false);
        results_.wake();
        startLists_.wake();
        armSettleTimer();
    });
    // Saving the memory and the answering checks go on whether the mode is on or off.
    lookTimer.ticked.connect([this] {
        results_.saveMemory();
        results_.checkAnswering();
        startLists_.checkAnswering();
        // While the mode is on its own ticks look at the folders.
        if (!on_) {
            results_.look(false);
            startLists_.look(false);
        }
    });
    // A new LOGICA result folder hands every camera file over again.
    links.results.lifFolderChanged.connect([this] { results_.lifFolderChanged(); });
    // Only runs with cause Chosen are recorded as converted by hand.
    links.results.converted.connect([this](const ResultRun& run) {
        if (run.cause == ConversionCause::Chosen)
            results_.recordByHand(run);
    });
    links.startList.startListPath.changed.connect([this] { startLists_.followedChanged(); });
}

AutoMode::~AutoMode() = default;

// Runs once; the memory is restored before the first looks, so files converted earlier are
// compared rather than converted anew.
void AutoMode::startLooking() {
    if (looking_)
        return;
    looking_ = true;
    restoreMemoryOnce();
    lookTimer.setEnabled(true);
    results_.look(false);
    startLists_.look(false);
}

// --- switching ---------------------------------------------------------------------------

void AutoMode::stopAutomaticMode(const std::string& buttonCaption,
                                 const std::string& heureCaption) {
    // The exit button stops only the timer: the mode still counts as on until this runs.
    const bool wasOn = on_;
    // The timers go off before on_ is cleared; switched is raised only when the mode was on, so
    // stopping twice raises it once.
    pollTimer.setEnabled(false);
    settleTimer.setEnabled(false);
    on_ = false;
    results_.setOn(false);
    startLists_.setOn(false);
    autoModeButton.setCaption(buttonCaption);
    pollTimeLabel.setCaption(heureCaption);
    if (wasOn)
        switched.emit(false);
}

void AutoMode::restoreMemoryOnce() {
    if (memoryRestored_)
        return;
    memoryRestored_ = true;
    results_.restoreMemory();
}

void AutoMode::switchOn() {
    // Before the flows start: what was converted before is compared, not converted anew.
    restoreMemoryOnce();
    pollTimer.setEnabled(true);
    autoModeButton.setCaption("&Arrêt");
    pollTimeLabel.setCaption(env_.clock.timeOfDay());
    on_ = true;
    switched.emit(true);
    // Before the looks: a flow passes files only while on, and setOn(true) clears its pending
    // files and opens the switch-on summary.
    if (env_.followResults)
        results_.setOn(true);
    if (env_.followStartList)
        startLists_.setOn(true);
    // The start list first: a race converted before its copy is written would be wrong until
    // converted again.
    if (env_.followResults && env_.followStartList && startLists_.following())
        results_.holdUntil(env_.clock.steadyNs() + kStartListFirstNs);
    // Already looking returns at once; the sweeping looks below give the first pass now rather
    // than at the first tick.
    startLooking();
    if (env_.followResults)
        results_.look(true);
    if (env_.followStartList)
        startLists_.look(true);
}

void AutoMode::startListConvertedByHand(const StartListInputs& inputs,
                                        const StartListOutcome& outcome) {
    startLists_.convertedByHand(inputs, outcome);
    // Unlike onFollowed, the list's being unchanged is not checked here; copies written are
    // enough.
    if (wroteCopies(outcome))
        results_.startListConverted();
}

// Setting the interval at each tick turns the first 4000 ms wait into 1000 ms ones.
void AutoMode::tick() {
    pollTimer.setInterval(kTickMs);
    pollTimeLabel.setCaption(env_.clock.timeOfDay());
    results_.checkAnswering();
    startLists_.checkAnswering();
    if (env_.followResults)
        results_.tick();
    if (env_.followStartList)
        startLists_.tick();
}

// --- wake-ups -----------------------------------------------------------------------------

void AutoMode::armSettleTimer() {
    // No wake-up due in either flow (kNeverNs) leaves the timer off.
    const auto now = env_.clock.steadyNs();
    const auto due = std::min(results_.nextWakeNs(), startLists_.nextWakeNs());
    settleTimer.setEnabled(false);
    if (due == kNeverNs)
        return;
    // Rounds up to whole ms, then clamps to 1..kTickMs: 1.5 ms ahead gives (1'500'000 + 999'999) /
    // 1'000'000 = 2 ms; a due time already past gives 0, raised to 1; 5 s ahead gives 5000, cut to
    // 1000 and re-armed at firing.
    auto ms = (std::max<std::int64_t>(due - now, 0) + 999'999) / 1'000'000;
    settleTimer.setInterval(static_cast<int>(std::clamp<std::int64_t>(ms, 1, kTickMs)));
    settleTimer.setEnabled(true);
}

} // namespace passerelle
