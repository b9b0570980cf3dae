#pragma once

#include "controls/FailureSink.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace passerelle::win32 {

class ControlView;
class TimerView;

// A top-level window of the program drawn with the Win32 API: owns the views of the controls it
// holds, the font they share, their tooltips and timers, and hands the notifications the
// controls send to their parent back to the view of the control that sent them. The DPI is the
// one of the monitor the window is on; a move to another monitor lays everything out again.
class WindowView {
public:
    virtual ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }
    HFONT font() const { return font_; }
    // Pixels for twips at the window's DPI.
    int px(int twips) const;

    // Creates a control view in this window (its HWND a child of this one, created now, so that
    // views made one after the other follow each other in the Tab key's order).
    template <class View, class... Args> View& add(Args&&... args) {
        auto view = std::make_unique<View>(*this, std::forward<Args>(args)...);
        View& ref = *view;
        views_.push_back(std::move(view));
        return ref;
    }
    // The view of the control with that name, or null.
    ControlView* find(std::string_view name) const;
    const std::vector<std::unique_ptr<ControlView>>& views() const { return views_; }

    // A new id for a child control, unique within the window.
    int nextControlId() { return nextId_++; }
    // Shows `control`'s view's toolTipText() while the mouse rests on it.
    void addToolTip(HWND control);
    void registerTimer(UINT_PTR id, TimerView& timer);
    void unregisterTimer(UINT_PTR id);

    // Lays every control out again (the DPI changed).
    void relayout();

protected:
    WindowView() = default;

    // Creates the window with the class every window of the program shares.
    void createWindow(const std::wstring& title, DWORD style, DWORD exStyle, HWND owner,
                      HMENU menu = nullptr);
    // Sets the outer size so that the client area is `width` x `height` pixels, exactly.
    void setClientSize(int width, int height);
    // Drops every control view (their HWNDs are destroyed with the window's).
    void dropViews();

    // The window's own messages; the default hands control notifications to their views.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The brush for a static control or check box lying on a tab page, or null for the window's.
    virtual HBRUSH backgroundFor(HWND child, HDC dc);
    // Paints the window's background (also for themed controls that draw what lies behind).
    virtual void paintBackground(HDC dc);
    // The DPI changed: views are laid out again before this.
    virtual void dpiChanged() {}

    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void setDpi(UINT dpi);
    void rememberFocus();
    void restoreFocus();

    UINT dpi_ = 96;
    HFONT font_ = nullptr;
    HWND toolTip_ = nullptr;
    HWND lastFocus_ = nullptr;
    int nextId_ = 100;
    std::vector<std::unique_ptr<ControlView>> views_;
    std::map<UINT_PTR, TimerView*> timers_;
};

} // namespace passerelle::win32
