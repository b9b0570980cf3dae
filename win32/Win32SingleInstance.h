#pragma once

#include "ui/SingleInstance.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace passerelle::win32 {

// One program per session and settings folder: a named mutex decides (the system frees it with
// a program that died), and the first program's main window, marked with the settings' tag, is
// found, brought to the front and told by a second start.
class Win32SingleInstance final : public SingleInstance {
public:
    // `settingsFolder`: the path of the settings folder the program uses.
    explicit Win32SingleInstance(const std::string& settingsFolder);
    ~Win32SingleInstance() override;
    Win32SingleInstance(const Win32SingleInstance&) = delete;
    Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

    // The main window another start looks for; before becomeTheOne().
    void setWindow(HWND window) { window_ = window; }
    bool becomeTheOne(std::function<void()> calledAgain) override;
    // A message of the loop: true when it was a second start's call, which it then answered.
    bool take(const MSG& message);

private:
    std::uint64_t tag_ = 0;
    std::wstring mutexName_;
    HANDLE mutex_ = nullptr;
    HWND window_ = nullptr;
    UINT callMessage_ = 0;
    std::function<void()> calledAgain_;
};

} // namespace passerelle::win32
