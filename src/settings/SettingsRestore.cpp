/*
 * Replays the settings file into the main window's controls. restoreSettings reads the file,
 * splits each line at ';' and runs the fifteen steps from stepsFor in order, each passing its
 * field to a control setter. Reactions wired to those controls run during the calls and report
 * into StepFailures, whose count is compared before and after each step to catch them. The first
 * failing step stops everything and is reported by its 1-based index; what earlier steps did
 * stays.
 */
#include "settings/SettingsRestore.h"

#include "platform/Text.h"
#include "platform/WinPath.h"
#include "settings/SettingsFile.h"

#include <charconv>
#include <functional>
#include <vector>

namespace passerelle {

namespace {

// F6 as a whole number: spaces around it allowed, nothing else.
std::optional<int> wholeNumber(std::string_view field) {
    field = text::trim(field);
    // std::from_chars does not accept a leading '+', so one is dropped here; a leading '-' is left
    // for from_chars to read.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Rejects an empty field, an out-of-range value and trailing text: " 2 " gives 2, "+1" gives
    // 1, "1a" gives nothing.
    if (field.empty() || error != std::errc{} || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

struct Step {
    // Used directly as the index into the split line, so in settingsLine's layout index 0 is the
    // empty text before the first ';'.
    int field; // the field the step needs
    std::function<Status(const std::string&)> apply;
};

// The lambdas hold t by reference, so the steps are usable only while the targets live; their
// order here is the numbering reported in failedStep.
std::vector<Step> stepsFor(RestoreTargets& t) {
    auto drive = [](const std::string& f) {
        return winpath::driveOf(f);
    };
    return {
        {1,
         [&t](const std::string& f) {
             return t.startListFiles.setPath(f);
         }},
        {1,
         [&t](const std::string& f) {
             return t.startListFolder.setPath(f);
         }},
        {1,
         [&t, drive](const std::string& f) {
             return t.startListDrive.setDrive(drive(f));
         }},
        {1,
         [&t](const std::string&) {
             return t.startListFiles.refresh();
         }},
        {2,
         [&t](const std::string& f) {
             return t.csvFolder.setPath(f);
         }},
        {2,
         [&t, drive](const std::string& f) {
             return t.csvDrive.setDrive(drive(f));
         }},
        {3,
         [&t](const std::string& f) {
             return t.cameraFolder.setPath(f);
         }},
        {3,
         [&t, drive](const std::string&) {
             // Takes the drive from the folder the list shows after step 7, not from the raw field
             // text.
             return t.cameraDrive.setDrive(drive(t.cameraFolder.path()));
         }},
        {3,
         [&t](const std::string&) {
             return t.cameraFiles.refresh();
         }},
        {4,
         [&t](const std::string& f) {
             return t.lifFiles.setPath(f);
         }},
        {4,
         [&t](const std::string& f) {
             return t.lifFolder.setPath(f);
         }},
        {4,
         [&t, drive](const std::string& f) {
             return t.lifDrive.setDrive(drive(f));
         }},
        {5,
         [&t](const std::string& f) {
             return t.workingFolder.setPath(f);
         }},
        {5,
         [&t, drive](const std::string& f) {
             return t.workingDrive.setDrive(drive(f));
         }},
        {6,
         [&t](const std::string& f) {
             auto value = wholeNumber(f);
             if (!value || !t.cameraModelBox.setValue(*value))
                 return Status::failure("choix de caméra invalide dans les réglages : " +
                                        quotedSettingsText(f));
             return Status::success();
         }},
    };
}

} // namespace

RestoreOutcome restoreSettings(FileSystem& fs, const std::string& applicationFolder,
                               RestoreTargets& targets, StepFailures& failures) {
    RestoreOutcome outcome;
    auto file = readSettingsFile(fs, applicationFolder);
    if (!file) {
        // One too large to be the program's is said, with nothing applied; a missing or
        // unreadable one is passed over in silence.
        auto info = fs.fileInfo(settingsFilePath(applicationFolder));
        // The size is looked up again to tell an oversized file, reported as step 1 with fileRead
        // set, from a missing or unreadable one, which leaves fileRead false.
        if (info && info->size > kLargestSettingsFile) {
            outcome.fileRead = true;
            outcome.failedStep = 1;
            outcome.message = file.message();
        }
        return outcome;
    }
    outcome.fileRead = true;
    auto steps = stepsFor(targets);
    text::LineCursor lines(*file);
    std::string_view line;
    while (lines.next(line)) {
        auto fields = text::split(line, ';');
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto& step = steps[i];
            Status done = Status::success();
            auto before = failures.count();
            // A short line fails at the first step that needs a missing field, after the earlier
            // steps have already been applied.
            if (static_cast<std::size_t>(step.field) >= fields.size()) {
                done =
                    Status::failure("réglages incomplets : la ligne " + quotedSettingsText(line) +
                                    " s'arrête avant le champ " + std::to_string(step.field));
            } else {
                done = step.apply(std::string(fields[static_cast<std::size_t>(step.field)]));
                // A reaction further down the chain that failed stops the restore as well.
                if (done && failures.count() != before)
                    done = Status::failure(failures.last());
            }
            if (!done) {
                outcome.failedStep = static_cast<int>(i) + 1;
                outcome.message = done.message();
                return outcome;
            }
        }
        // Counted only when every step of the line succeeded; a later line then sets all the
        // controls again.
        ++outcome.linesApplied;
    }
    return outcome;
}

} // namespace passerelle
