#pragma once

#include "controls/ControlView.h"
#include "controls/FailureSink.h"
#include "controls/FileList.h"

namespace passerelle::win32 {

// Draws a FileList: the matching names of its folder, the selected one highlighted. A click,
// or moving the highlight with the keyboard, selects the entry in the control, which raises
// its Click as the user's click does.
class FileListView : public ControlView {
public:
    FileListView(WindowView& window, FileList& files, FailureSink failures,
                 ControlView* container = nullptr);

    void command(int code) override;

private:
    void redraw();

    FileList& files_;
    FailureSink failures_;
    std::vector<std::string> shown_;
    ScopedConnection content_;
};

} // namespace passerelle::win32
