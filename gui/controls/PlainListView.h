#pragma once

#include "controls/ControlState.h"
#include "controls/PlainList.h"

#include <QListWidget>

namespace passerelle::gui {

// Shows a PlainList of file lines, decoded from Windows-1252. Lines are usually appended one at
// a time while a run goes on, so only the new ones are added.
class PlainListView : public QListWidget {
public:
    PlainListView(PlainList& list, QWidget* parent);

private:
    void redraw();

    PlainList& list_;
    ScopedConnection state_;
    ScopedConnection changed_;
};

} // namespace passerelle::gui
