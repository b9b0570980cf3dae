/*
 * Builds, writes and reads the one-line settings file TmpOmega\TempDir.ini under the application
 * folder. settingsLine turns SettingsValues into the line. writeLine adds CR LF and replaces the
 * file as a whole, flushed, and both the save and the default writer go through it. Saving creates
 * no folder, so createSettingsFolder must have succeeded first. readSettingsFile turns away an
 * oversized file before loading it.
 */
#include "settings/SettingsFile.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

namespace passerelle {

std::string settingsLine(const SettingsValues& v) {
    // Any nonzero camera model is written as "1", so the last field only ever holds "0" or "1".
    std::string camera = v.cameraModel == 0 ? "0" : "1";
    // Each field follows a ';' and the line also ends with one: folders A, B, C, D, E and model 0
    // give ";A;B;C;D;E;0;".
    return ";" + v.evtFolder + ";" + v.csvFolder + ";" + v.clFolder + ";" + v.lifFolder + ";" +
           v.workFolder + ";" + camera + ";";
}

std::string settingsFolder(const std::string& applicationFolder) {
    return winpath::join(applicationFolder, "TmpOmega");
}

std::string settingsFilePath(const std::string& applicationFolder) {
    return winpath::join(settingsFolder(applicationFolder), "TempDir.ini");
}

namespace {
Status writeLine(FileSystem& fs, const std::string& applicationFolder, std::string_view line) {
    std::string bytes;
    text::appendLineCrLf(bytes, line);
    // Flushed: this file is all that brings the meeting's folders back after a power cut.
    return writeFileAtomically(fs, settingsFilePath(applicationFolder), bytes, Durability::Flushed);
}
} // namespace

Status saveSettings(FileSystem& fs, const std::string& applicationFolder,
                    const SettingsValues& values) {
    return writeLine(fs, applicationFolder, settingsLine(values));
}

Status writeDefaultSettings(FileSystem& fs, const std::string& applicationFolder) {
    return writeLine(fs, applicationFolder, kDefaultSettingsLine);
}

namespace {
Status createFolderAndParents(FileSystem& fs, const std::string& folder, int depth) {
    // Recursion ends at the first folder that already exists, so only the missing levels are
    // created, parents before children.
    if (fs.folderExists(folder))
        return Status::success();
    auto parent = winpath::parentOf(folder);
    // Climbing stops when depth is spent, at a drive root, or when parentOf returns the folder
    // itself.
    if (depth > 0 && parent != folder && !winpath::isDriveRoot(folder))
        if (auto s = createFolderAndParents(fs, parent, depth - 1); !s)
            return s;
    return fs.createFolder(folder);
}
} // namespace

Status createSettingsFolder(FileSystem& fs, const std::string& applicationFolder) {
    auto folder = winpath::normalize(settingsFolder(applicationFolder));
    if (folder.empty())
        return Status::failure("dossier de l'application invalide : « " + applicationFolder + " »");
    // A path has at most a few hundred levels; the bound only guards against a loop.
    return createFolderAndParents(fs, folder, 256);
}

Result<std::string> readSettingsFile(FileSystem& fs, const std::string& applicationFolder) {
    const auto path = settingsFilePath(applicationFolder);
    // Size is checked before reading so a huge file is never loaded; when fileInfo fails, the read
    // below reports the error instead.
    if (auto info = fs.fileInfo(path); info && info->size > kLargestSettingsFile)
        return Status::failure("fichier de réglages ignoré : " + path + " fait " +
                               std::to_string(info->size) + " octets, bien plus qu'une ligne");
    return fs.readFile(path);
}

std::string quotedSettingsText(std::string_view bytes) {
    constexpr std::size_t kShown = 60;
    std::string shown = text::decode1252(bytes.substr(0, kShown));
    return "« " + shown + (bytes.size() > kShown ? "… »" : " »");
}

} // namespace passerelle
