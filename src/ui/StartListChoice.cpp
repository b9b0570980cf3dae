/*
 * Holds back a start list chosen while the automatic mode follows another, until it is known
 * whether the camera's Startlist.csv would lose races by it. hold, which the panel calls through
 * its holdChoice hook, posts a comparison of both files to the worker. checked receives the result
 * on delivery and either lets the panel take the choice at once or enables askTimer. ask, at the
 * timer's tick, puts the question and then takes or puts back the choice. The counter choices_ and
 * the optional held_ are the state all four share: a result for an older click, or one arriving
 * after held_ was cleared, is dropped.
 */
#include "ui/StartListChoice.h"

#include "auto/FlowSupport.h"
#include "platform/WinPath.h"
#include "startlist/CameraStartList.h"
#include "startlist/StartListChanges.h"

#include <algorithm>
#include <set>

namespace passerelle {

namespace {

// Singular only below 2: races(1) gives "1 course", races(11) gives "11 courses".
std::string races(long n) {
    return std::to_string(n) + (n < 2 ? " course" : " courses");
}

} // namespace

StartListChoice::StartListChoice(Links links, FileSystem& fs, FileWorker& worker)
    : askTimer("askTimer", 1), panel_(links.panel), autoMode_(links.autoMode),
      messageBoxes_(links.messageBoxes), title_(std::move(links.title)), say_(std::move(links.say)),
      fs_(fs), worker_(worker) {
    // Both lambdas capture this, which is why the destructor clears the panel's hook.
    panel_.holdChoice = [this](const std::string& chosen) {
        return hold(chosen);
    };
    askTimer.ticked.connect([this] { ask(); });
}

StartListChoice::~StartListChoice() {
    // The panel may outlive this: its clicks are taken at once from now on.
    panel_.holdChoice = nullptr;
}

// Returns false, dropping any held choice and disabling the timer, when the mode is off or follows
// no single list (an empty caption, or one ending in a backslash). Otherwise it holds the click,
// posts the comparison and returns true.
bool StartListChoice::hold(const std::string& chosen) {
    const auto& followed = panel_.startListPath.caption();
    // Only a list the mode follows goes to the camera at once; a folder is no list.
    if (!autoMode_.isOn() || followed.empty() || followed.back() == '\\') {
        held_.reset();
        askTimer.setEnabled(false);
        return false;
    }
    // Numbered before posting, so that checked can tell this click's result from an earlier one's:
    // after two clicks numbered 1 and 2, the result tagged 1 is dropped.
    const auto choice = ++choices_;
    held_ = Check{chosen, followed};
    // A question still waiting for an earlier click is cancelled; only this click's result may
    // enable the timer again.
    askTimer.setEnabled(false);
    const auto csv = startlistCsvPath(panel_.csvFolder.path());
    postGuarded(worker_, life_, "la comparaison de " + chosen + " avec " + csv,
                [this, &fs = fs_, choice, check = *held_, csv]() mutable -> FileWorker::Completion {
                    auto list = fs.readFile(check.chosen);
                    auto camera = fs.readFile(csv);
                    // Either unreadable: the mode will say so, and write nothing.
                    if (list && camera) {
                        const auto chosenRaces = startListRaces(std::move(*list));
                        const auto cameraRaces = cameraListRaces(*camera);
                        std::set<std::string> ids;
                        for (const auto& race : chosenRaces)
                            ids.insert(race.raceId);
                        check.chosenRaces = static_cast<long>(chosenRaces.size());
                        check.cameraRaces = static_cast<long>(cameraRaces.size());
                        // A list without a race replaces nothing: there is nothing to lose.
                        check.losesRaces = !chosenRaces.empty() &&
                                           (check.chosenRaces < check.cameraRaces ||
                                            std::any_of(cameraRaces.begin(), cameraRaces.end(),
                                                        [&ids](const RaceSummary& race) {
                                                            return ids.count(race.raceId) == 0;
                                                        }));
                    }
                    // An unreadable file leaves losesRaces false and both counts 0, so checked
                    // lets the choice through at once.
                    return [this, choice, check] {
                        checked(choice, check);
                    };
                });
    return true;
}

bool StartListChoice::stillChosen(const Check& check) const {
    return panel_.chosenFilePath() == check.chosen &&
           panel_.startListPath.caption() == check.followed;
}

void StartListChoice::checked(std::uint64_t choice, const Check& check) {
    if (choice != choices_ || !held_)
        return; // another click since, or taken by hand
    // The highlight or the followed list moved while the files were read, so the click no longer
    // stands and nothing is taken.
    if (!stillChosen(check)) {
        held_.reset();
        return;
    }
    // Nothing is lost, or the mode stopped meanwhile: no question is needed. Otherwise the counts
    // are kept and the question waits for askTimer.
    if (!check.losesRaces || !autoMode_.isOn()) {
        held_.reset();
        panel_.takeChosenFile();
        return;
    }
    held_ = check;
    askTimer.setEnabled(true);
}

void StartListChoice::ask() {
    // Disabled first, so that one held choice asks at most one question.
    askTimer.setEnabled(false);
    if (!held_)
        return;
    const auto check = *held_;
    if (!stillChosen(check)) {
        held_.reset();
        return;
    }
    // Stopped meanwhile: nothing goes to the camera by itself any more.
    if (!autoMode_.isOn()) {
        held_.reset();
        panel_.takeChosenFile();
        return;
    }
    const auto answer = messageBoxes_.question(
        title_, "Remplacer la liste de la caméra (" + races(check.cameraRaces) + ") par " +
                    winpath::fileName(check.chosen) + " (" + races(check.chosenRaces) + ") ?");
    // Whatever the answer, nothing stays held: a later completion or takeHeldChoice finds held_
    // empty and does nothing.
    held_.reset();
    // The files' lists were looked at again while the question was open.
    if (!stillChosen(check))
        return;
    if (answer == MessageBoxes::Answer::Yes) {
        panel_.takeChosenFile();
        return;
    }
    // No: the panel highlights the followed list again, and the journal notes the kept list, e.g.
    // "Liste de la caméra gardée (11 courses) : ...".
    panel_.putBackChosenFile();
    say_(JournalKind::Information, "Liste de la caméra gardée (" + races(check.cameraRaces) +
                                       ") : la liste de départ suivie reste " + check.followed);
}

// Clears the held choice and disables the timer before taking it, so that a pending tick or
// completion finds nothing to do. The file is taken only while it is still highlighted.
void StartListChoice::takeHeldChoice() {
    if (!held_)
        return;
    const auto check = *held_;
    held_.reset();
    askTimer.setEnabled(false);
    if (panel_.chosenFilePath() == check.chosen)
        panel_.takeChosenFile();
}

} // namespace passerelle
