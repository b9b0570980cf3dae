/*
 * Dialog that picks the folder the StarlistTemp file is saved in and writes it to the settings
 * file. Choosing a drive in `TmpDrive` moves `TmpDir` there, and each `TmpDir` change shows its
 * path in `TempName`. Each activation reloads the folder from the settings file, and writes the
 * default settings when that fails. `cancel` reloads it again or falls back to the folder shown
 * when the dialog opened, while `validate` saves the folder with the other current settings.
 */
#include "settings/Form2.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

namespace passerelle {

Form2::Form2(FileSystem& fs, std::string applicationFolder, StepFailures& failures,
             std::function<SettingsValues()> currentSettings)
    : Window("Form2", "Sauvegarde Fichier StarlistTemp", {0, 0, 4785, 3900}),
      TmpDrive("TmpDrive", fs, {120, 120, 1455, 315}),
      TmpDir("TmpDir", fs, {1680, 120, 2415, 1890}), TempName("TempName", {120, 2400, 4335, 495}),
      TmpValide("TmpValide", {600, 3120, 3375, 375}, "&Validation"), fs_(fs),
      applicationFolder_(std::move(applicationFolder)), failures_(failures),
      currentSettings_(std::move(currentSettings)) {
    TmpDrive.changed.connect([this] { failures_.record(TmpDir.setPath(TmpDrive.drive())); });
    TmpDir.changed.connect([this] { TempName.setCaption(TmpDir.path()); });
    TmpValide.clicked.connect([this] { validate(); });
    activated.connect([this] { onActivate(); });
    // Remembers the folder only on the change from hidden to shown, so `cancel` can return to the
    // folder the user started from.
    stateChanged.connect([this] {
        if (visible() && !wasVisible_)
            folderWhenShown_ = TmpDir.path();
        wasVisible_ = visible();
    });
}

Status Form2::applyFieldFive(const std::string& line) {
    auto fields = text::split(line, ';');
    // Index 5 is the sixth ';'-separated field, so a line with fewer fields has no folder.
    if (fields.size() < 6)
        return Status::failure("réglages incomplets : pas de dossier de travail dans " +
                               quotedSettingsText(line));
    std::string folder(fields[5]);
    // Change handlers record their failures in `failures_` instead of returning them, so a rise in
    // the count becomes this call's failure.
    auto before = failures_.count();
    if (auto s = TmpDir.setPath(folder); !s)
        return s;
    if (auto s = TmpDrive.setDrive(winpath::driveOf(folder)); !s)
        return s;
    if (failures_.count() != before)
        return Status::failure(failures_.last());
    return Status::success();
}

void Form2::onActivate() {
    auto file = readSettingsFile(fs_, applicationFolder_);
    Status outcome = file.status();
    if (file) {
        text::LineCursor lines(*file);
        std::string_view line;
        // Stops at the first line that cannot be applied; a file that cannot be read leaves its
        // own failure in `outcome`.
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

void Form2::cancel() {
    auto file = readSettingsFile(fs_, applicationFolder_);
    bool restored = false;
    if (file) {
        text::LineCursor lines(*file);
        std::string_view line;
        // Applies lines until one fails; `restored` ends true only if the last line tried
        // succeeded, and stays false for an empty or unreadable file.
        while (lines.next(line) && (restored = applyFieldFive(std::string(line)).ok())) {
        }
    }
    if (!restored && !folderWhenShown_.empty() && TmpDir.path() != folderWhenShown_) {
        failures_.record(TmpDir.setPath(folderWhenShown_));
        failures_.record(TmpDrive.setDrive(winpath::driveOf(folderWhenShown_)));
    }
    hide();
}

Status Form2::validate() {
    auto values = currentSettings_ ? currentSettings_() : SettingsValues{};
    values.workFolder = TmpDir.path();
    auto saved = EcritTempDir(fs_, applicationFolder_, values);
    // Retries once, and only when the settings folder is missing and could be created.
    if (!saved && !fs_.folderExists(settingsFolder(applicationFolder_)))
        if (createSettingsFolder(fs_, applicationFolder_))
            saved = EcritTempDir(fs_, applicationFolder_, values);
    if (!saved) {
        failures_.record(Status::failure("réglages non enregistrés : " + saved.message()));
        return saved;
    }
    hide();
    return saved;
}

} // namespace passerelle
