#pragma once

#include "controls/ControlView.h"
#include "controls/DriveList.h"
#include "controls/FailureSink.h"

namespace passerelle::win32 {

// Draws a DriveList as a drop-down list of drives. Opening it reads the drives again (a stick
// plugged in meanwhile); choosing one selects it in the control, which moves what follows it.
class DriveListView : public ControlView {
public:
    DriveListView(WindowView& window, DriveList& drives, FailureSink failures,
                  ControlView* container = nullptr);

    void place() override;
    void command(int code) override;

private:
    void redraw();
    void choose(int index);

    DriveList& drives_;
    FailureSink failures_;
    std::vector<std::string> shown_;
    ScopedConnection content_;
};

} // namespace passerelle::win32
