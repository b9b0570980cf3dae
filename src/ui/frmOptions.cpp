/*
 * Builds the options window that ties together the start-list side, the result side, the settings
 * dialog form2 and the automatic mode, and routes what each reports into the journal, which
 * journalFile_ follows. load centres the window, shows the selected tab's panel, restores the
 * saved settings into the controls and journals how that went. The exit button and a close request
 * both save the settings, note the end and quit, guarded by ended_ so that this happens once. A
 * start-list run opens an MSOmega window, whose outcome is journaled.
 */
#include "ui/frmOptions.h"

#include "settings/SettingsFile.h"
#include "ui/RunNotes.h"

namespace passerelle {

// The outer size is the fixed client size plus the frame the screen reports, so the client area
// keeps its size whatever the frame; load then centres it.
frmOptions::frmOptions(Environment env)
    : Window("frmOptions", "Programme de Conversion LOGICA -> OMEGA",
             {0, 0, kClientWidth + env.screen.frameWidthTwips,
              kClientHeight + env.screen.frameHeightTwips}),
      journal(env.clock), journalList("journalList", kJournalGeometry),
      mnu_Fichier("mnu_Fichier", {}, "&Fichier"), mnu_Options("mnu_Options", {}, "&Options"),
      mnu_Version("mnu_Version", {}, "&Version"),
      tbsOptions(
          "tbsOptions", {240, 120, 6615, 7125},
          {{"Fichier LOGICA -> OMEGA", "Définir les options du Fichier *.evt et Startlist.csv"},
           {"Fichier OMEGA -> LOGICA", "Définir les options du Fichier *.cl et *.lif"}}),
      picOptions{{{"picOptions(0)", {Panel::kShownLeft, 480, 7465, 6945}},
                  {"picOptions(1)", {Panel::kShownLeft, 480, 7455, 6945}}}},
      NomFic3("NomFic3", {240, 6840, 5000, 255}),
      StyleCamera("StyleCamera", {1440, 7440, 3800, 255}),
      cmdCancel("cmdCancel", {120, 8040, 1335, 495}, "&Sortir", "Fermeture du Programme"),
      StarFormat("StarFormat", {1680, 8040, 3135, 615}, "StartList pour Caméra Star"),
      Label1("Label1", {5520, 8280, 2280, 255}, "Passerelle 3.65"),
      form2(env.fs, env.applicationFolder, failures, [this] { return currentSettings(); }),
      startList(
          env.fs, failures, [this] { autoMode.ArretAuto("&Marche", "En Attente"); },
          [this] { runStartList(); }),
      results(env.fs, failures, {NomFic3, StarFormat, form2.TmpDir}, env.conversions.result),
      autoMode(results, env.fs, env.clock, failures, &startList.Fichier), env_(std::move(env)),
      journalFile_(env_.fs, settingsFolder(env_.applicationFolder)) {
    journalFile_.follow(journal);
    // Every failure recorded by any part becomes a Failed journal entry.
    failures.recorded.connect(
        [this](const std::string& message) { note(JournalKind::Failed, message); });
    results.converted.connect([this](const ResultRun& run) { noteResultRun(journal, run); });
    autoMode.switched.connect([this](bool on) {
        if (on)
            note(JournalKind::Information,
                 "Mode automatique en marche : chaque nouveau fichier *.cl de " +
                     results.Fichier2.path() + " est converti dans " + results.Flif.caption());
        else
            note(JournalKind::Information, "Mode automatique arrêté");
    });
    tbsOptions.clicked.connect([this] { onTabSwitch(); });
    StarFormat.clicked.connect([this] { applyCameraLabelRule(); });
    mnu_Options.clicked.connect([this] {
        form2.show();
        form2.bringToFront();
        form2.activate();
    });
    mnu_Version.clicked.connect([this] {
        // Whichever button closes it, nothing follows.
        env_.messageBoxes.information("Version Soft Pontavel", "Version 3.65.00 Mai 2019");
    });
    cmdCancel.clicked.connect([this] { onExitButton(); });
    // One active window at a time: each return to the dialog is a new activation.
    activated.connect([this] { form2.deactivate(); });
    // The mirror of the line before: activating form2 deactivates this window.
    form2.activated.connect([this] { deactivate(); });
}

frmOptions::~frmOptions() = default;

// Centring example: a 9000-twip-wide window on a 19200-twip-wide screen gets left = (19200 - 9000)
// / 2 = 5100.
RestoreOutcome frmOptions::load() {
    const auto& screen = env_.screen;
    Rect outer = geometry();
    outer.left = (screen.widthTwips - outer.width) / 2;
    outer.top = (screen.heightTwips - outer.height) / 2;
    setGeometry(outer);
    for (std::size_t i = 0; i < picOptions.size(); ++i) {
        if (static_cast<long>(i) == tbsOptions.selectedIndex())
            picOptions[i].showPanel();
        else
            picOptions[i].hidePanel();
    }
    results.Timer1.setEnabled(false);
    RestoreTargets targets{startList.Fichier,  startList.Repertoire,
                           startList.Unite,    startList.Dircsv,
                           startList.Drivecsv, results.Repertoire2,
                           results.Unite2,     results.Fichier2,
                           results.Filelif,    results.Dirlif,
                           results.Drivelif,   form2.TmpDir,
                           form2.TmpDrive,     StarFormat};
    auto outcome = LitTempDir(env_.fs, env_.applicationFolder, targets, failures);
    // A nonzero failedStep means the settings were only partly restored, which is a Warning;
    // otherwise fileRead tells a read file from no saved settings.
    if (outcome.failedStep != 0)
        note(JournalKind::Warning, "réglages rétablis en partie : " + outcome.message);
    else if (outcome.fileRead)
        note(JournalKind::Information,
             "Démarrage : réglages lus dans " + settingsFilePath(env_.applicationFolder));
    else
        note(JournalKind::Information, "Démarrage : aucun réglage enregistré dans " +
                                           settingsFilePath(env_.applicationFolder));
    // Run after the restore, so that the camera label matches the restored StarFormat value.
    applyCameraLabelRule();
    show();
    activate();
    return outcome;
}

SettingsValues frmOptions::currentSettings() const {
    SettingsValues v;
    v.evtFolder = startList.Fichier.path();
    v.csvFolder = startList.Dircsv.path();
    v.clFolder = results.Repertoire2.path();
    v.lifFolder = results.Filelif.path();
    v.workFolder = form2.TmpDir.path();
    v.starFormat = StarFormat.value();
    return v;
}

// Also normalises the check box: any value other than kChecked becomes kCleared.
void frmOptions::applyCameraLabelRule() {
    if (StarFormat.value() == CheckBox::kChecked) {
        StyleCamera.setCaption(" StartList pour Caméra OSV STAR");
        StarFormat.setValue(CheckBox::kChecked);
    } else {
        StyleCamera.setCaption("StartList pour Caméra Scan 'O' Vision");
        StarFormat.setValue(CheckBox::kCleared);
    }
}

void frmOptions::onTabSwitch() {
    // Any run window is closed first, so that an MSOmega window never stays open across a tab
    // change.
    closeRunWindow();
    for (std::size_t i = 0; i < picOptions.size(); ++i) {
        if (static_cast<long>(i) == tbsOptions.selectedIndex())
            picOptions[i].showPanel();
        else
            picOptions[i].hidePanel();
    }
}

const Control& frmOptions::firstControlOfShownTab() const {
    if (tbsOptions.selectedIndex() == 1)
        return results.Unite2;
    return startList.Unite;
}

// Only Ctrl alone with Tab counts; the tabs wrap, so with 2 tabs index 1 goes back to 0. Returning
// true says the key was handled.
bool frmOptions::keyDown(Key key, Modifiers modifiers) {
    if (key != Key::Tab || modifiers != ControlModifier)
        return false;
    long next = tbsOptions.selectedIndex() + 1;
    tbsOptions.select(next >= tbsOptions.tabCount() ? 0 : next);
    return true;
}

// Replaces any open run window. The new window's finished outcome is journaled and brings this
// window to the front.
MSOmega& frmOptions::openRunWindow() {
    closeRunWindow();
    msOmega_ = std::make_unique<MSOmega>(
        env_.fs, MSOmega::Sources{startList.NomFic, StarFormat, startList.Dircsv, form2.TmpDir},
        env_.conversions.startList);
    msOmega_->finished.connect([this](const StartListOutcome& outcome) {
        noteStartListRun(journal, outcome);
        bringToFront();
    });
    msOmega_->show();
    runWindowOpened.emit(*msOmega_);
    return *msOmega_;
}

void frmOptions::closeRunWindow() {
    if (!msOmega_)
        return;
    msOmega_->close();
    msOmega_.reset();
}

void frmOptions::runStartList() {
    auto& run = openRunWindow();
    // A window just shown becomes the active one; its activation is the run.
    run.activate();
    // Running the conversion on activation may already have closed the window; it is then released
    // at once instead of at the next close.
    if (msOmega_ && msOmega_->isClosed())
        msOmega_.reset();
}

// Stays open only when the save failed, the settings folder was missing and could be created; any
// other failure still quits, with a Failed end entry.
void frmOptions::onExitButton() {
    if (ended_)
        return;
    results.Timer1.setEnabled(false);
    auto saved = EcritTempDir(env_.fs, env_.applicationFolder, currentSettings());
    if (!saved) {
        const auto folder = settingsFolder(env_.applicationFolder);
        // Only a missing folder is worth staying for: once created, the next press saves.
        // Anything else would keep the user from leaving at every press.
        if (!env_.fs.folderExists(folder) &&
            createSettingsFolder(env_.fs, env_.applicationFolder)) {
            note(JournalKind::Warning,
                 "réglages non enregistrés : dossier " + folder +
                     " créé ; appuyez de nouveau sur Sortir pour enregistrer et quitter");
            return;
        }
    }
    noteEnd(saved);
    ended_ = true;
    env_.application.quit();
}

// Unlike the exit button, this never stays open: a failed save creates the folder if it can, but
// quits anyway.
void frmOptions::requestClose() {
    if (ended_)
        return;
    auto saved = EcritTempDir(env_.fs, env_.applicationFolder, currentSettings());
    if (!saved)
        createSettingsFolder(env_.fs, env_.applicationFolder);
    noteEnd(saved);
    ended_ = true;
    env_.application.quit();
}

void frmOptions::note(JournalKind kind, const std::string& text) {
    journal.add(kind, text);
}

// On failure, the Status message is added to the Failed entry.
void frmOptions::noteEnd(const Status& saved) {
    if (saved)
        note(JournalKind::Information, "Fin : réglages enregistrés");
    else
        note(JournalKind::Failed, "Fin : réglages non enregistrés : " + saved.message());
}

} // namespace passerelle
