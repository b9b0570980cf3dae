#include "Win32MessageBoxes.h"

#include "Text.h"

namespace passerelle::win32 {

MessageBoxes::Answer Win32MessageBoxes::information(const std::string& title,
                                                    const std::string& text) {
    const UINT flags = MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON1;
    std::wstring shownText = caption(text), shownTitle = caption(title);
    HWND owner = owner_ && IsWindow(owner_) ? owner_ : nullptr;
    int answer = show_ ? show_(owner, shownText, shownTitle, flags)
                       : MessageBoxW(owner, shownText.c_str(), shownTitle.c_str(), flags);
    return answer == IDOK ? Answer::Ok : Answer::Cancel;
}

MessageBoxes::Answer Win32MessageBoxes::question(const std::string& title,
                                                 const std::string& text) {
    const UINT flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    std::wstring shownText = caption(text), shownTitle = caption(title);
    HWND owner = owner_ && IsWindow(owner_) ? owner_ : nullptr;
    int answer = show_ ? show_(owner, shownText, shownTitle, flags)
                       : MessageBoxW(owner, shownText.c_str(), shownTitle.c_str(), flags);
    return answer == IDYES ? Answer::Yes : Answer::No;
}

} // namespace passerelle::win32
