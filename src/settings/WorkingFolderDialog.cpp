/*
 * Wires the working-folder dialog's controls and keeps its folder list in step with field 5 of the
 * settings file. onActivate and cancel both read the file line by line through applyFieldFive, so
 * the last line that applies wins. validate writes the whole settings line and takes the other
 * fields from currentSettings. Signal handlers return nothing, so their failures go to
 * StepFailures.
 */
#include "settings/WorkingFolderDialog.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

namespace passerelle {

WorkingFolderDialog::WorkingFolderDialog(FileSystem& fs, std::string applicationFolder,
                                         StepFailures& failures,
                                         std::function<SettingsValues()> currentSettings)
    : Window("workingFolderDialog", "Sauvegarde Fichier StarlistTemp", {0, 0, 4785, 3900}),
      workingDrive("workingDrive", fs, {120, 120, 1455, 315}),
      workingFolder("workingFolder", fs, {1680, 120, 2415, 1890}),
      workingFolderLabel("workingFolderLabel", {120, 2400, 4335, 495}),
      validateButton("validateButton", {600, 3120, 3375, 375}, "&Validation"), fs_(fs),
      applicationFolder_(std::move(applicationFolder)), failures_(failures),
      currentSettings_(std::move(currentSettings)) {
    workingDrive.changed.connect(
        [this] { failures_.record(workingFolder.setPath(workingDrive.drive())); });
    workingFolder.changed.connect([this] { workingFolderLabel.setCaption(workingFolder.path()); });
    validateButton.clicked.connect([this] { validate(); });
    activated.connect([this] { onActivate(); });
    // Captures the folder only on the change from hidden to visible, so cancel can fall back to
    // what the dialog showed when it opened.
    stateChanged.connect([this] {
        if (visible() && !wasVisible_)
            folderWhenShown_ = workingFolder.path();
        wasVisible_ = visible();
    });
}

Status WorkingFolderDialog::applyFieldFive(const std::string& line) {
    auto fields = text::split(line, ';');
    // Six pieces are needed because F5 sits at index 5, after the empty text before the leading
    // ';'.
    if (fields.size() < 6)
        return Status::failure("réglages incomplets : pas de dossier de travail dans " +
                               quotedSettingsText(line));
    std::string folder(fields[5]);
    auto before = failures_.count();
    if (auto s = workingFolder.setPath(folder); !s)
        return s;
    if (auto s = workingDrive.setDrive(winpath::driveOf(folder)); !s)
        return s;
    // Catches failures that reactions to the two setters recorded without making the setters
    // themselves fail.
    if (failures_.count() != before)
        return Status::failure(failures_.last());
    return Status::success();
}

void WorkingFolderDialog::onActivate() {
    auto file = readSettingsFile(fs_, applicationFolder_);
    Status outcome = file.status();
    if (file) {
        text::LineCursor lines(*file);
        std::string_view line;
        // Stops at the first line that fails; a missing or unreadable file gives a failed outcome
        // from the start, so the default line gets written.
        while (outcome && lines.next(line))
            outcome = applyFieldFive(std::string(line));
    }
    if (outcome)
        return;
    // The dialog keeps what it shows; the default line only comes back at the next activation.
    if (auto s = failures_.record(createSettingsFolder(fs_, applicationFolder_)); !s)
        return;
    failures_.record(writeDefaultSettings(fs_, applicationFolder_));
}

void WorkingFolderDialog::cancel() {
    auto file = readSettingsFile(fs_, applicationFolder_);
    bool restored = false;
    if (file) {
        text::LineCursor lines(*file);
        std::string_view line;
        // restored stays true only if every line applied; an empty file or a failing line leaves
        // it false.
        while (lines.next(line) && (restored = applyFieldFive(std::string(line)).ok())) {
        }
    }
    // Falls back only when a folder was captured at show time and the list has since moved away
    // from it.
    if (!restored && !folderWhenShown_.empty() && workingFolder.path() != folderWhenShown_) {
        failures_.record(workingFolder.setPath(folderWhenShown_));
        failures_.record(workingDrive.setDrive(winpath::driveOf(folderWhenShown_)));
    }
    hide();
}

Status WorkingFolderDialog::validate() {
    auto values = currentSettings_ ? currentSettings_() : SettingsValues{};
    values.workFolder = workingFolder.path();
    auto saved = saveSettings(fs_, applicationFolder_, values);
    // saveSettings creates no folder, so a missing TmpOmega is created and the save is tried once
    // more; other failures are not retried.
    if (!saved && !fs_.folderExists(settingsFolder(applicationFolder_)))
        if (createSettingsFolder(fs_, applicationFolder_))
            saved = saveSettings(fs_, applicationFolder_, values);
    if (!saved) {
        failures_.record(Status::failure("réglages non enregistrés : " + saved.message()));
        return saved;
    }
    hide();
    return saved;
}

} // namespace passerelle
