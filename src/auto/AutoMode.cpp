#include "auto/AutoMode.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle {

AutoMode::AutoMode(ResultPanel& panel, FileSystem& fs, Clock& clock, StepFailures& failures,
                   FileList* startListFiles)
    : autoModeButton("autoModeButton", {5640, 7800, 1335, 375}, "&Marche",
                     "Enclenche la Fonction Auto pour les *.cl et *.lif"),
      pollTimeLabel("pollTimeLabel", {5400, 7440, 1455, 255}), panel_(panel), fs_(fs),
      clock_(clock), failures_(failures), startListFiles_(startListFiles) {
    autoModeButton.clicked.connect([this] {
        if (on_)
            switchOff();
        else
            switchOn();
    });
    panel_.pollTimer.ticked.connect([this] { tick(); });
    panel_.beforeManualConversion = [this] {
        stopAutomaticMode(" &Marche ", " En Attente ");
    };
}

void AutoMode::stopAutomaticMode(const std::string& buttonCaption,
                                 const std::string& heureCaption) {
    // The exit button stops only the timer: the mode still counts as on until this runs.
    const bool wasOn = on_;
    panel_.pollTimer.setEnabled(false);
    on_ = false;
    waiting_.clear();
    autoModeButton.setCaption(buttonCaption);
    pollTimeLabel.setCaption(heureCaption);
    if (wasOn)
        switched.emit(false);
}

void AutoMode::rereadCameraFolder() {
    auto read = panel_.cameraFiles.refresh();
    // Once per outage, not at every tick, so that conversions stay readable in the status.
    if (!read && cameraFolderReadable_)
        failures_.record(read);
    cameraFolderReadable_ = read.ok();
    if (startListFiles_)
        startListFiles_->refresh();
}

void AutoMode::switchOn() {
    panel_.pollTimer.setEnabled(true);
    autoModeButton.setCaption("&Arrêt");
    pollTimeLabel.setCaption(clock_.timeOfDay());
    switched.emit(true);
    cameraFolderReadable_ = true;
    rereadCameraFolder();
    // Fails on an empty folder: `chosenCameraFile` and `chosenCameraName` then keep what they held.
    panel_.cameraFiles.setListIndex(0);
    runAutomaticPass();
    if (!waiting_.empty())
        panel_.pollTimer.setInterval(kTickMs);
    on_ = true;
    panel_.lifFiles.refresh();
}

void AutoMode::switchOff() {
    stopAutomaticMode("&Marche", "En Attente");
    panel_.lifFiles.refresh();
}

void AutoMode::tick() {
    panel_.pollTimer.setInterval(kTickMs);
    pollTimeLabel.setCaption(clock_.timeOfDay());
    rereadCameraFolder();
    runAutomaticPass();
    panel_.lifFiles.refresh();
}

void AutoMode::runAutomaticPass() {
    // The listing as it stands now: a file added during the pass waits for the next one.
    const std::vector<std::string> listing = panel_.cameraFiles.names();
    const std::string folder = panel_.cameraFiles.path();
    std::map<std::string, FileInfo> stillWaiting;
    // `convertedNames` is a sorted set of the names handed over, in the listing's order: the two
    // are walked side by side, and a listed name `convertedNames` lacks is new. Names
    // `convertedNames` holds that the listing lacks (files removed, another camera folder) are
    // simply stepped over.
    const auto& handedOver = panel_.convertedNames.items();
    auto less = [](const std::string& a, const std::string& b) {
        return text::lessIgnoringCase(a, b);
    };
    std::size_t known = 0;
    for (const auto& name : listing) {
        while (known < handedOver.size() && less(handedOver[known], name))
            ++known;
        if (known < handedOver.size() && handedOver[known] == name)
            continue;
        const std::string path = winpath::join(folder, name);
        auto info = fs_.fileInfo(path);
        if (!info)
            continue; // gone since the listing: nothing to convert
        if (fs_.isLockedByAnotherProgram(path)) {
            stillWaiting[path] = *info;
            continue;
        }
        auto before = waiting_.find(path);
        bool unchanged = before != waiting_.end() && before->second == *info;
        bool settled = clock_.nowNs() - info->modifiedNs >= kSettledAgeNs;
        if (!unchanged && !settled) {
            stillWaiting[path] = *info;
            continue;
        }
        panel_.convertedNames.addItem(name);
        // Always with "\": at a drive root this gives "c:\\x.cl", which the file system reads
        // as "c:\x.cl".
        panel_.chosenCameraFile.setCaption(folder + "\\" + name);
        panel_.chosenCameraName().setCaption(name);
        panel_.convertChosenCameraFile(true);
        // Resume the walk after the name just added, wherever it went.
        known = static_cast<std::size_t>(
            std::upper_bound(handedOver.begin(), handedOver.end(), name, less) -
            handedOver.begin());
    }
    waiting_ = std::move(stillWaiting);
}

std::vector<std::string> AutoMode::waitingFiles() const {
    std::vector<std::string> out;
    for (const auto& [path, info] : waiting_)
        out.push_back(path);
    return out;
}

} // namespace passerelle
