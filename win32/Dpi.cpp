/*
 * Converts between twips and pixels and answers DPI, frame-size and message-font questions, using
 * the per-monitor user32 functions when the running system exports them and the system-wide calls
 * otherwise. The function pointers are resolved once, on the first call that needs any of them,
 * and shared by every later call.
 */
#include "Dpi.h"

namespace passerelle::win32 {

namespace {

// Null when user32 is not loaded or does not export `name`; each caller tests the pointer before
// using it.
template <class F> F user32(const char* name) {
    HMODULE module = GetModuleHandleW(L"user32.dll");
    // The cast through a generic function pointer is how GetProcAddress is meant to be used.
    return module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                  : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

struct PerMonitor {
    GetDpiForWindowFn dpiForWindow = user32<GetDpiForWindowFn>("GetDpiForWindow");
    GetDpiForSystemFn dpiForSystem = user32<GetDpiForSystemFn>("GetDpiForSystem");
    AdjustForDpiFn adjustForDpi = user32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    ParametersForDpiFn parametersForDpi = user32<ParametersForDpiFn>("SystemParametersInfoForDpi");
};

const PerMonitor& perMonitor() {
    // A function-local static, so the lookups run once, and C++ makes that first initialisation
    // thread-safe.
    static const PerMonitor functions;
    return functions;
}

} // namespace

int pixels(int twips, UINT dpi) {
    // Widened so that twips times DPI cannot overflow an int. Example: -20000 twips at 96 DPI
    // gives -1,920,000, then -((1,920,000 + 720) / 1440) = -1333.
    long long scaled = static_cast<long long>(twips) * dpi;
    long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                        : -((-scaled + half) / kTwipsPerInch));
}

int twips(int pixels, UINT dpi) {
    // A DPI of 0 is treated as 96; MulDiv rounds, so 100 pixels at 144 DPI gives 1000 twips.
    return MulDiv(pixels, kTwipsPerInch, static_cast<int>(dpi == 0 ? 96 : dpi));
}

UINT systemDpi() {
    if (auto f = perMonitor().dpiForSystem)
        return f();
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT dpiOf(HWND window) {
    if (auto f = perMonitor().dpiForWindow) {
        // A null window or a zero answer falls through to the system's DPI.
        UINT dpi = window ? f(window) : 0;
        if (dpi != 0)
            return dpi;
    }
    return systemDpi();
}

RECT frameFor(RECT client, DWORD style, DWORD exStyle, bool menu, UINT dpi) {
    RECT r = client;
    // The per-DPI variant takes `menu` before `exStyle`, unlike AdjustWindowRectEx.
    if (auto f = perMonitor().adjustForDpi)
        f(&r, style, menu, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, menu, exStyle);
    return r;
}

HFONT messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (auto f = perMonitor().parametersForDpi;
        f && f(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // Given at the system's DPI: scaled to this monitor's.
        metrics.lfMessageFont.lfHeight = MulDiv(
            metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi()));
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    LOGFONTW fallback{};
    // A 9-point font; the negative height asks for the character height, -12 at 96 DPI.
    fallback.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    lstrcpynW(fallback.lfFaceName, L"Segoe UI", LF_FACESIZE);
    return CreateFontIndirectW(&fallback);
}

} // namespace passerelle::win32
