#pragma once

#include "ui/MessageBoxes.h"

#include <windows.h>

#include <functional>
#include <string>

namespace passerelle::win32 {

// The program's modal messages as the system's message boxes, owned by the main window. The
// box runs its own message loop, which goes on delivering the window's timer: the automatic
// mode keeps converting while one is open. A question's default button is No, and Escape
// answers No.
class Win32MessageBoxes final : public MessageBoxes {
public:
    // What shows the box; MessageBoxW unless a test watches the call.
    using Show = std::function<int(HWND owner, const std::wstring& text, const std::wstring& title,
                                   UINT flags)>;

    void setOwner(HWND owner) { owner_ = owner; }
    void setShow(Show show) { show_ = std::move(show); }

    Answer information(const std::string& title, const std::string& text) override;
    void warning(const std::string& title, const std::string& text) override;
    Answer question(const std::string& title, const std::string& text) override;

private:
    int box(const std::string& title, const std::string& text, UINT flags);

    HWND owner_ = nullptr;
    Show show_;
};

} // namespace passerelle::win32
