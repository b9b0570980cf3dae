#pragma once

#include "WindowView.h"
#include "startlist_ui/RunWindow.h"

#include <functional>

namespace passerelle::win32 {

// Draws the run window `RunWindow`: its three lists, each under its label, for as long as the run
// window exists. The system's activation of it is the run's start; when the run window closes
// itself this view hides, drops every link to it and says so through `closed`, after which its
// owner destroys it at the next turn of the message loop.
class RunWindowView : public WindowView {
public:
    RunWindowView(RunWindow& run, HWND owner, std::function<void()> closed);
    ~RunWindowView() override;

    // False once the run window has closed.
    bool attached() const { return run_ != nullptr; }

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void follow();
    void detach();
    // Paints the window and its controls before returning (the run holds the message loop).
    void paintNow();

    RunWindow* run_;
    std::function<void()> closed_;
    std::vector<ScopedConnection> connections_;
    bool painted_ = false;
    DWORD lastPaint_ = 0;
};

// Places a window of the program over the middle of its owner, on the owner's monitor.
void centreOnOwner(HWND window, HWND owner);

} // namespace passerelle::win32
