/*
 * Tracks the drives the file system offers and the selected one. The list is read again before
 * each selection, so a drive that has gone is refused.
 */
#include "controls/DriveList.h"

#include "platform/WinPath.h"

namespace passerelle {

DriveList::DriveList(std::string name, FileSystem& fs, Rect geometry)
    : Control(std::move(name), geometry), fs_(fs), drives_(fs.drives()),
      drive_(winpath::driveOf(fs.processCurrentFolder())) {
    // The drive taken from the current folder is replaced by the list's own spelling when
    // equalDrive matches them, so drive() holds the listed form.
    for (const auto& d : drives_)
        if (winpath::equalDrive(d, drive_))
            drive_ = d;
}

Status DriveList::setDrive(const std::string& text) {
    std::string wanted = winpath::driveOf(text);
    if (!winpath::isDrive(wanted))
        return Status::failure("lecteur invalide : « " + text + " »");
    refresh();
    for (const auto& d : drives_) {
        if (!winpath::equalDrive(d, wanted))
            continue;
        if (winpath::equalDrive(d, drive_))
            return Status::success();
        drive_ = d;
        // contentChanged is raised for drawing first, then changed for the Change handlers.
        contentChanged.emit();
        changed.emit();
        return Status::success();
    }
    // Reached when the text names a drive that the fresh listing no longer holds.
    return Status::failure("lecteur " + wanted + " indisponible");
}

void DriveList::refresh() {
    auto now = fs_.drives();
    if (now == drives_)
        return;
    drives_ = std::move(now);
    contentChanged.emit();
}

Status DriveList::chooseAt(int index) {
    if (index < 0 || index >= static_cast<int>(drives_.size()))
        return Status::success();
    // Copied because setDrive's refresh may replace drives_, which would leave a reference into it
    // dangling.
    std::string drive = drives_[static_cast<std::size_t>(index)]; // setDrive re-reads the list
    return setDrive(drive);
}

} // namespace passerelle
