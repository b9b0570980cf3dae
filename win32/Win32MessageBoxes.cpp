#include "Win32MessageBoxes.h"

#include "Text.h"

namespace passerelle::win32 {

namespace {

// The system's Yes/No box has no Cancel button, and so ignores Escape. Here Escape answers No:
// a key pressed without reading leaves everything as it was. A hook of the thread's dialog
// messages, set for the time the question is open.
thread_local HHOOK escapeHook = nullptr;

LRESULT CALLBACK escapeAnswersNo(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
        HWND box = GetAncestor(message->hwnd, GA_ROOT);
        if (HWND no = box ? GetDlgItem(box, IDNO) : nullptr) {
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                         reinterpret_cast<LPARAM>(no));
            return TRUE;
        }
    }
    return CallNextHookEx(escapeHook, code, wParam, lParam);
}

} // namespace

int Win32MessageBoxes::box(const std::string& title, const std::string& text, UINT flags) {
    std::wstring shownText = caption(text), shownTitle = caption(title);
    HWND owner = owner_ && IsWindow(owner_) ? owner_ : nullptr;
    return show_ ? show_(owner, shownText, shownTitle, flags)
                 : MessageBoxW(owner, shownText.c_str(), shownTitle.c_str(), flags);
}

MessageBoxes::Answer Win32MessageBoxes::information(const std::string& title,
                                                    const std::string& text) {
    return box(title, text, MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON1) == IDOK
               ? Answer::Ok
               : Answer::Cancel;
}

void Win32MessageBoxes::warning(const std::string& title, const std::string& text) {
    box(title, text, MB_OK | MB_ICONWARNING);
}

MessageBoxes::Answer Win32MessageBoxes::question(const std::string& title,
                                                 const std::string& text) {
    HHOOK outer = escapeHook;
    escapeHook = SetWindowsHookExW(WH_MSGFILTER, escapeAnswersNo, nullptr, GetCurrentThreadId());
    const int answer = box(title, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (escapeHook)
        UnhookWindowsHookEx(escapeHook);
    escapeHook = outer;
    return answer == IDYES ? Answer::Yes : Answer::No;
}

} // namespace passerelle::win32
