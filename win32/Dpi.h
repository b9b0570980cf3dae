#pragma once

#include <windows.h>

namespace passerelle::win32 {

// The windows are laid out in twips (1/1440 inch) and drawn at the DPI of the monitor they are
// on. The per-monitor functions exist from Windows 10 (1607) on; they are looked up when the
// program starts, so that it still runs, at the system's DPI, on older systems.
inline constexpr int kTwipsPerInch = 1440;

// Pixels for a length in twips at `dpi`, rounded to the nearest, negative lengths too (a
// hidden panel sits at -20000).
int pixels(int twips, UINT dpi);
// Twips for a length in pixels at `dpi`.
int twips(int pixels, UINT dpi);

// The DPI of the monitor the window is on (the system's where that cannot be known).
UINT dpiOf(HWND window);
// The DPI the system started with: the primary monitor's.
UINT systemDpi();

// What the frame (borders, title bar, a one-line menu bar) adds to a client area at `dpi`.
RECT frameFor(RECT client, DWORD style, DWORD exStyle, bool menu, UINT dpi);

// The system's message font at `dpi`; the caller owns it (DeleteObject).
HFONT messageFont(UINT dpi);

} // namespace passerelle::win32
