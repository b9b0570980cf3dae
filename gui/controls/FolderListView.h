#pragma once

#include "controls/ControlState.h"
#include "controls/FailureSink.h"
#include "controls/FolderList.h"

#include <QListWidget>

namespace passerelle::gui {

// Draws a FolderList the way such lists look: the open folders from the drive's root down,
// each indented one step further, then the sub-folders of the current one. One click (or the
// arrow keys) only highlights an entry and tells the control; a double click or Enter opens it.
class FolderListView : public QListWidget {
public:
    FolderListView(FolderList& folders, FailureSink failures, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void redraw();
    void report(const Status& status);

    FolderList& folders_;
    FailureSink failures_;
    std::vector<FolderEntry> shown_;
    ScopedConnection state_;
    ScopedConnection content_;
};

} // namespace passerelle::gui
