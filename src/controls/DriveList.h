#pragma once

#include "controls/Control.h"
#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <string>
#include <vector>

namespace passerelle {

// A drive chooser over FileSystem::drives(). `drive` is a letter and a colon ("c:").
class DriveList : public Control {
public:
    // Starts on the drive of the process's current folder.
    DriveList(std::string name, FileSystem& fs, Rect geometry = {});

    const std::string& drive() const { return drive_; }
    // Selects the drive named by the first two characters of `text` ("d:", "D:\meet").
    // Raises `changed` when it is another drive than the one selected. Fails, changing
    // nothing, when they name no drive or a drive that is not available now.
    Status setDrive(const std::string& text);

    // Selects the drive at `index` in drives(), as a front end's list shows them; an index
    // past the list (nothing chosen) changes nothing.
    Status chooseAt(int index);

    // The drives offered, as last read.
    const std::vector<std::string>& drives() const { return drives_; }
    // Reads the available drives again (a stick plugged in); for a front end opening the list.
    void refresh();

    Event<> changed;        // Change
    Event<> contentChanged; // drives offered or selection changed, for drawing

private:
    FileSystem& fs_;
    std::vector<std::string> drives_;
    std::string drive_;
};

} // namespace passerelle
