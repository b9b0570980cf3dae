#pragma once

#include "controls/ControlState.h"
#include "controls/FailureSink.h"
#include "controls/FileList.h"

#include <QListWidget>

namespace passerelle::gui {

// Draws a FileList: the matching names of its folder, the selected one highlighted. A click,
// or moving the highlight with the keyboard, selects the entry in the control, which raises
// its Click as the user's click does. A click on the empty space beside the names leaves the
// chosen file chosen.
class FileListView : public QListWidget {
public:
    FileListView(FileList& files, FailureSink failures, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redraw();
    void choose(int row);

    FileList& files_;
    FailureSink failures_;
    std::vector<std::string> shown_;
    ScopedConnection state_;
    ScopedConnection content_;
};

} // namespace passerelle::gui
