#include "Win32SingleInstance.h"

#include <cwchar>

namespace passerelle::win32 {

namespace {

constexpr wchar_t kTagProperty[] = L"Passerelle.Settings";
constexpr wchar_t kWindowClass[] = L"Passerelle.Window";

// FNV-1a: the same settings folder gives the same tag in every process.
std::uint64_t tagOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

struct Search {
    std::uintptr_t tag;
    HWND found = nullptr;
};

BOOL CALLBACK lookAt(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (std::wcscmp(className, kWindowClass) != 0)
        return TRUE;
    if (reinterpret_cast<std::uintptr_t>(GetPropW(window, kTagProperty)) != search.tag)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

Win32SingleInstance::Win32SingleInstance(const std::string& settingsFolder)
    : tag_(tagOf(settingsFolder)), callMessage_(RegisterWindowMessageW(L"Passerelle.CalledAgain")) {
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\Passerelle-%016llx", static_cast<unsigned long long>(tag_));
    mutexName_ = name;
}

Win32SingleInstance::~Win32SingleInstance() {
    if (window_ && IsWindow(window_))
        RemovePropW(window_, kTagProperty);
    if (mutex_)
        CloseHandle(mutex_);
}

bool Win32SingleInstance::becomeTheOne(std::function<void()> calledAgain) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName_.c_str());
    // A mutex that cannot be made at all must not keep the program from running at a meeting.
    if (!mutex)
        return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        // A tag is never 0 in practice; the property holds its low bits on 32-bit Windows.
        Search search{static_cast<std::uintptr_t>(tag_ | 1)};
        EnumWindows(lookAt, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            // This process was started by the user, so it may give the foreground away.
            if (IsIconic(search.found))
                ShowWindowAsync(search.found, SW_RESTORE);
            SetForegroundWindow(search.found);
            PostMessageW(search.found, callMessage_, 0, 0);
        }
        return false;
    }
    mutex_ = mutex;
    calledAgain_ = std::move(calledAgain);
    if (window_)
        SetPropW(window_, kTagProperty,
                 reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(tag_ | 1)));
    return true;
}

bool Win32SingleInstance::take(const MSG& message) {
    if (!callMessage_ || message.message != callMessage_ || message.hwnd != window_)
        return false;
    if (calledAgain_)
        calledAgain_();
    return true;
}

} // namespace passerelle::win32
