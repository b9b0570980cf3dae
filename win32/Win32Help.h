#pragma once

#include "platform/SystemFileSystem.h"
#include "ui/Help.h"

#include <windows.h>

#include <functional>
#include <string>

namespace passerelle::win32 {

// Opens guide.html, beside the program, in the system's browser (ShellExecuteW).
class Win32Help final : public Help {
public:
    // What hands the file to the system; ShellExecuteW's "open" unless a test watches the call.
    // Returns what ShellExecuteW returns: above 32 once the system took it.
    using Launch = std::function<INT_PTR(const std::wstring& file)>;

    // The folder holding guide.html; the program's own by default.
    explicit Win32Help(std::wstring folder = executableFolder(), Launch launch = {});

    Opening openGuide() override;

private:
    std::wstring folder_;
    Launch launch_;
};

} // namespace passerelle::win32
