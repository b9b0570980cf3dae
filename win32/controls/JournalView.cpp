#include "controls/JournalView.h"

#include "Text.h"
#include "WindowView.h"
#include "journal/JournalFile.h"

#include <commctrl.h>

#include <algorithm>

namespace passerelle::win32 {

namespace {

constexpr UINT kCopy = 1;
constexpr UINT kCopyAll = 2;

LRESULT CALLBACK copyKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    auto* view = reinterpret_cast<JournalView*>(data);
    switch (message) {
    case WM_KEYDOWN: {
        if ((wParam == 'C' || wParam == VK_INSERT) && (GetKeyState(VK_CONTROL) & 0x8000)) {
            view->copySelected();
            return 0;
        }
        const auto result = DefSubclassProc(hwnd, message, wParam, lParam);
        view->tellSeen();
        return result;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN: {
        // What the user brought into view, once the list has moved.
        const auto result = DefSubclassProc(hwnd, message, wParam, lParam);
        view->tellSeen();
        return result;
    }
    case WM_CONTEXTMENU: {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.x == -1 && at.y == -1) { // from the keyboard: at the list's corner
            at = {0, 0};
            ClientToScreen(hwnd, &at);
        }
        view->showMenu(at);
        return 0;
    }
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

const wchar_t* markOf(JournalKind kind) {
    switch (kind) {
    case JournalKind::Failed:
        return L"\u2716 ";
    case JournalKind::Warning:
        return L"\u26A0 ";
    default:
        return L"";
    }
}

} // namespace

JournalView::JournalView(WindowView& window, Journal& journal, Control& place, Seen seen)
    : ControlView(window, place, nullptr), journal_(journal), seen_(std::move(seen)) {
    createWindow(L"LISTBOX", {},
                 // The scroll bar always there: rows are measured for one width of text.
                 WS_TABSTOP | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOTIFY |
                     LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_EXTENDEDSEL |
                     LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE);
    SetWindowSubclass(hwnd_, copyKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    this->place();
    for (const auto& entry : journal.entries())
        append(entry);
    added_ = journal.added.connect([this](const JournalEntry& entry) {
        // Following the newest row when the last row was in view before this one came.
        const bool following = lastRowInView();
        append(entry);
        if (following)
            scrollToBottom();
    });
    dropped_ =
        journal.oldestDropped.connect([this] { SendMessageW(hwnd_, LB_DELETESTRING, 0, 0); });
    scrollToBottom();
}

bool JournalView::lastRowInView() const {
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    if (count <= 0)
        return true;
    RECT inside, last{};
    GetClientRect(hwnd_, &inside);
    return SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                        reinterpret_cast<LPARAM>(&last)) != LB_ERR &&
           last.bottom <= inside.bottom;
}

LRESULT JournalView::bottomTopIndex() const {
    // Rows have heights of their own: the list box put the last row at the top when asked
    // for it, with empty room below and the rows before it out of view. Count back from the
    // last row what fits.
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    RECT inside;
    GetClientRect(hwnd_, &inside);
    LONG room = inside.bottom - inside.top;
    LRESULT top = count;
    while (top > 0) {
        const auto height = SendMessageW(hwnd_, LB_GETITEMHEIGHT, static_cast<WPARAM>(top - 1), 0);
        if (height == LB_ERR || height > room)
            break;
        room -= static_cast<LONG>(height);
        --top;
    }
    // A last row taller than the whole list still starts at the top.
    return top < count ? top : (count > 0 ? count - 1 : 0);
}

void JournalView::scrollToBottom() {
    SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(bottomTopIndex()), 0);
}

void JournalView::showRow(std::size_t row) {
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    if (count <= 0 || row >= static_cast<std::size_t>(count))
        return;
    // At the top, unless that would leave room below the last row.
    const auto top = std::min(static_cast<LRESULT>(row), bottomTopIndex());
    SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    tellSeen();
}

void JournalView::tellSeen() {
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    if (!seen_ || count <= 0 || !IsWindowVisible(hwnd_))
        return;
    const auto top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
    if (top < 0 || top >= count)
        return;
    RECT inside;
    GetClientRect(hwnd_, &inside);
    LRESULT last = top;
    for (LRESULT row = top; row < count; ++row) {
        RECT r{};
        if (SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&r)) == LB_ERR ||
            r.top >= inside.bottom)
            break;
        last = row;
    }
    seen_(static_cast<std::size_t>(top), static_cast<std::size_t>(last));
}

JournalView::~JournalView() {
    if (hwnd_)
        RemoveWindowSubclass(hwnd_, copyKeys, 1);
}

void JournalView::place() {
    const bool following = !hwnd_ || lastRowInView();
    ControlView::place();
    // A new size or font wraps every row anew.
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row)
        SendMessageW(hwnd_, LB_SETITEMHEIGHT, static_cast<WPARAM>(row), heightOf(textOf(row)));
    if (following)
        scrollToBottom();
}

std::wstring JournalView::textOf(LRESULT row) const {
    const auto length = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(text.data()));
    return text;
}

RECT JournalView::textBoxIn(RECT row) const {
    row.left += window_.px(45);
    row.right -= window_.px(30);
    row.top += window_.px(15);
    return row;
}

LPARAM JournalView::heightOf(const std::wstring& text) const {
    RECT row;
    GetClientRect(hwnd_, &row);
    RECT box = textBoxIn(row);
    box.bottom = box.top;
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, window_.font());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    // A list box row is at most 255 pixels high: some 15 lines, more than any entry holds.
    const auto height = std::max<LONG>(box.bottom + window_.px(15), lineHeight(window_));
    return std::min<LONG>(height, 255);
}

std::wstring JournalView::rowText(const JournalEntry& entry) const {
    return markOf(entry.kind) + mixedLine(entry.time) + L"  " + mixedLine(entry.text);
}

void JournalView::append(const JournalEntry& entry) {
    const auto text = rowText(entry);
    const auto at = SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0)
        return;
    SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(entry.kind));
    // The whole text in view: a long one wraps onto further lines of its row.
    SendMessageW(hwnd_, LB_SETITEMHEIGHT, static_cast<WPARAM>(at), heightOf(text));
}

void JournalView::drawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const auto kind = static_cast<JournalKind>(item.itemData);
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (selected)
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    else if (kind == JournalKind::Failed)
        colour = RGB(0xB0, 0x00, 0x00);
    else if (kind == JournalKind::Warning)
        colour = RGB(0x8A, 0x4B, 0x00);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    const auto text = textOf(static_cast<LRESULT>(item.itemID));
    HGDIOBJ old = SelectObject(dc, window_.font());
    RECT textBox = textBoxIn(r);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}

void JournalView::copy(const std::wstring& text) const {
    if (!OpenClipboard(hwnd_))
        return;
    EmptyClipboard();
    const auto bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* at = GlobalLock(memory)) {
            memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

namespace {
std::wstring copiedLine(const JournalEntry& entry) {
    auto line = JournalFile::line(entry); // ends with CR LF, as the clipboard wants
    return mixedLine(line);
}
} // namespace

void JournalView::copySelected() const {
    const auto& entries = journal_.entries();
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    std::wstring text;
    // Rows and entries stay in step: both drop their oldest together.
    for (LRESULT row = 0; row < count && static_cast<std::size_t>(row) < entries.size(); ++row)
        if (SendMessageW(hwnd_, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0)
            text += copiedLine(entries[static_cast<std::size_t>(row)]);
    if (!text.empty())
        copy(text);
}

void JournalView::copyAll() const {
    std::wstring text;
    for (const auto& entry : journal_.entries())
        text += copiedLine(entry);
    copy(text);
}

void JournalView::showMenu(POINT screen) {
    HMENU menu = CreatePopupMenu();
    const bool any = SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0) > 0;
    AppendMenuW(menu, MF_STRING | (any ? 0 : MF_GRAYED), kCopy, L"Copier\tCtrl+C");
    AppendMenuW(menu, MF_STRING, kCopyAll, L"Tout copier");
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                         screen.x, screen.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen == kCopy)
        copySelected();
    else if (chosen == kCopyAll)
        copyAll();
}

} // namespace passerelle::win32
