#pragma once

#include "controls/ControlView.h"
#include "controls/PlainList.h"

namespace passerelle::win32 {

// Shows a PlainList of file lines, decoded from Windows-1252. Lines are usually appended one at
// a time while a run goes on, so only the new ones are added.
class PlainListView : public ControlView {
public:
    PlainListView(WindowView& window, PlainList& list, ControlView* container = nullptr);

private:
    void redraw();

    PlainList& list_;
    std::size_t shown_ = 0;
    std::string last_;
    ScopedConnection changed_;
};

} // namespace passerelle::win32
