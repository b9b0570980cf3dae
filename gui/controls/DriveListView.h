#pragma once

#include "controls/ControlState.h"
#include "controls/DriveList.h"
#include "controls/FailureSink.h"

#include <QComboBox>

namespace passerelle::gui {

// Draws a DriveList as a drop-down of drives. Opening it reads the drives again (a stick
// plugged in meanwhile); choosing one selects it in the control, which moves what follows it.
class DriveListView : public QComboBox {
public:
    DriveListView(DriveList& drives, FailureSink failures, QWidget* parent);

    void showPopup() override;

private:
    void redraw();
    void choose(int index);

    DriveList& drives_;
    FailureSink failures_;
    ScopedConnection state_;
    ScopedConnection content_;
};

} // namespace passerelle::gui
