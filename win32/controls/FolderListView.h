#pragma once

#include "controls/ControlView.h"
#include "controls/FailureSink.h"
#include "controls/FolderList.h"

namespace passerelle::win32 {

// Draws a FolderList the way such lists look on Windows: the open folders from the drive's
// root down, each indented one step further, then the sub-folders of the current one, each
// with its folder's picture. One click (or the arrow keys) only highlights an entry and tells
// the control; a double click or Enter opens it.
class FolderListView : public ControlView {
public:
    FolderListView(WindowView& window, FolderList& folders, FailureSink failures,
                   ControlView* container = nullptr);
    ~FolderListView() override;

    void place() override;
    void command(int code) override;
    void drawItem(const DRAWITEMSTRUCT& item) override;

    // Enter on the list: opens the highlighted entry.
    void openCurrent();

private:
    void redraw();
    void report(const Status& status);
    int current() const;

    FolderList& folders_;
    FailureSink failures_;
    std::vector<FolderEntry> shown_;
    ScopedConnection content_;
};

} // namespace passerelle::win32
