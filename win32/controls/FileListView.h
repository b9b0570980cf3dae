#pragma once

#include "controls/ControlView.h"
#include "controls/FailureSink.h"
#include "controls/FileList.h"

namespace passerelle::win32 {

// Draws a FileList: the matching names of its folder, the selected one highlighted. A click,
// or moving the highlight with the keyboard, selects the entry in the control, which raises
// its Click as the user's click does. A click on the empty space below the names leaves the
// chosen file chosen (a list box would choose the last name).
class FileListView : public ControlView {
public:
    FileListView(WindowView& window, FileList& files, FailureSink failures,
                 ControlView* container = nullptr);
    ~FileListView() override;

    void command(int code) override;

    // A click at a point of the list's client area; returns whether it fell beside the names
    // (and was taken).
    bool clickBeside(POINT at);

private:
    void redraw();

    FileList& files_;
    FailureSink failures_;
    std::vector<std::string> shown_;
    ScopedConnection content_;
};

} // namespace passerelle::win32
