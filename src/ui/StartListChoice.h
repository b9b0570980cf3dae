#pragma once

#include "auto/AutoMode.h"
#include "controls/Timer.h"
#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/FileWorker.h"
#include "startlist_ui/StartListPanel.h"
#include "ui/MessageBoxes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace passerelle {

// Another start list chosen while the automatic mode follows one: the mode would put it in the
// camera's Startlist.csv at once. When the camera would lose races by it (the new list has
// fewer, or lacks some the camera holds), the operator is asked first:
//   « Remplacer la liste de la caméra (11 courses) par Meeting_entrainement.evt (2 courses) ? »
// No is the default. Until the answer, and after a No, the mode follows the list it followed,
// nothing is written, and after a No the file list highlights that list again.
//
// Telling whether races would be lost reads the chosen start list and Startlist.csv: that runs
// on the start lists' worker, so that a share that does not answer holds up no click. The
// question then opens at the next tick of `askTimer`, which a front end drives as it drives
// the automatic mode's timers: never from inside the worker's delivery, whose other completions
// would wait behind a message box.
class StartListChoice {
public:
    struct Links {
        StartListPanel& panel;
        const AutoMode& autoMode;
        MessageBoxes& messageBoxes;
        std::string title; // of the question: the main window's caption
        std::function<void(JournalKind, const std::string&)> say;
    };

    StartListChoice(Links links, FileSystem& fs, FileWorker& worker);
    ~StartListChoice();
    StartListChoice(const StartListChoice&) = delete;
    StartListChoice& operator=(const StartListChoice&) = delete;

    // Enabled while a question waits to be asked; its tick asks it.
    Timer askTimer;

    // A choice held back is taken now, unasked: the operator converts the highlighted start
    // list by hand, which is a choice of it.
    void takeHeldChoice();
    // Whether a choice is held back: checked or asked.
    bool holding() const { return held_.has_value(); }

private:
    // What the files say of one choice.
    struct Check {
        std::string chosen;
        std::string followed;
        long cameraRaces = 0;
        long chosenRaces = 0;
        bool losesRaces = false;
    };

    bool hold(const std::string& chosen);
    void checked(std::uint64_t choice, const Check& check);
    void ask();
    // The choice held back is still the list's highlight, and the followed list still the same.
    bool stillChosen(const Check& check) const;

    StartListPanel& panel_;
    const AutoMode& autoMode_;
    MessageBoxes& messageBoxes_;
    std::string title_;
    std::function<void(JournalKind, const std::string&)> say_;
    FileSystem& fs_;
    FileWorker& worker_;
    std::uint64_t choices_ = 0; // each click held back, counted: only the last one counts
    std::optional<Check> held_; // being checked, or waiting for `askTimer`
    Lifetime life_;
};

} // namespace passerelle
