#include "Win32MessageBoxes.h"

#include "Text.h"

namespace passerelle::win32 {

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
    return box(title, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES ? Answer::Yes
                                                                                 : Answer::No;
}

} // namespace passerelle::win32
