#include "auto/AutoMode.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include <algorithm>

namespace passerelle {

AutoMode::AutoMode(ResultPanel& panel, FileSystem& fs, Clock& clock, StepFailures& failures,
                   FileList* startListFiles)
    : fonctionauto("fonctionauto", {5640, 7800, 1335, 375}, "&Marche",
                   "Enclenche la Fonction Auto pour les *.cl et *.lif"),
      Heure("Heure", {5400, 7440, 1455, 255}), panel_(panel), fs_(fs), clock_(clock),
      failures_(failures), startListFiles_(startListFiles) {
    fonctionauto.clicked.connect([this] {
        if (etatAuto_)
            switchOff();
        else
            switchOn();
    });
    panel_.Timer1.ticked.connect([this] { tick(); });
    panel_.beforeManualConversion = [this] {
        ArretAuto(" &Marche ", " En Attente ");
    };
}

void AutoMode::ArretAuto(const std::string& buttonCaption, const std::string& heureCaption) {
    // The exit button stops only the timer: the mode still counts as on until this runs.
    const bool wasOn = etatAuto_;
    panel_.Timer1.setEnabled(false);
    etatAuto_ = false;
    waiting_.clear();
    fonctionauto.setCaption(buttonCaption);
    Heure.setCaption(heureCaption);
    if (wasOn)
        switched.emit(false);
}

void AutoMode::rereadCameraFolder() {
    auto read = panel_.Fichier2.refresh();
    // Once per outage, not at every tick, so that conversions stay readable in the status.
    if (!read && cameraFolderReadable_)
        failures_.record(read);
    cameraFolderReadable_ = read.ok();
    if (startListFiles_)
        startListFiles_->refresh();
}

void AutoMode::switchOn() {
    panel_.Timer1.setEnabled(true);
    fonctionauto.setCaption("&Arrêt");
    Heure.setCaption(clock_.timeOfDay());
    switched.emit(true);
    cameraFolderReadable_ = true;
    rereadCameraFolder();
    // Fails on an empty folder: `NomFic2` and `NomFic3` then keep what they held.
    panel_.Fichier2.setListIndex(0);
    PasseAuto();
    if (!waiting_.empty())
        panel_.Timer1.setInterval(kTickMs);
    etatAuto_ = true;
    panel_.Filelif.refresh();
}

void AutoMode::switchOff() {
    ArretAuto("&Marche", "En Attente");
    panel_.Filelif.refresh();
}

void AutoMode::tick() {
    panel_.Timer1.setInterval(kTickMs);
    Heure.setCaption(clock_.timeOfDay());
    rereadCameraFolder();
    PasseAuto();
    panel_.Filelif.refresh();
}

void AutoMode::PasseAuto() {
    // The listing as it stands now: a file added during the pass waits for the next one.
    const std::vector<std::string> listing = panel_.Fichier2.names();
    const std::string folder = panel_.Fichier2.path();
    std::map<std::string, FileInfo> stillWaiting;
    // `List2` is a sorted set of the names handed over, in the listing's order: the two are
    // walked side by side, and a listed name `List2` lacks is new. Names `List2` holds that the
    // listing lacks (files removed, another camera folder) are simply stepped over.
    const auto& handedOver = panel_.List2.items();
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
        panel_.List2.addItem(name);
        // Always with "\": at a drive root this gives "c:\\x.cl", which the file system reads
        // as "c:\x.cl".
        panel_.NomFic2.setCaption(folder + "\\" + name);
        panel_.NomFic3().setCaption(name);
        panel_.ConverClLif(true);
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
