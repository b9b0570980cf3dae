/*
 * Shows the journal's entries in an owner-drawn list box, one row for each wrapped line of an
 * entry. New entries come through the journal's added signal: append wraps each one and records
 * its first row in firstRows_, counted from the start of the session. The oldestDropped signal
 * makes dropOldest delete those rows and add them to droppedRows_, so firstRowOf and entryOfRow
 * can turn list rows into entry indexes and back. Each row's item data holds the entry's kind, a
 * first-line flag and the indent, which drawItem reads back when painting. A subclass procedure
 * handles the copy keys and the context menu, and reports scrolling to tellSeen.
 */
#include "controls/JournalView.h"

#include "Text.h"
#include "WindowView.h"
#include "journal/JournalFile.h"
#include "journal/JournalLook.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

namespace passerelle::win32 {

namespace {

// Command ids that TrackPopupMenu returns in showMenu; it returns 0 when the menu is dismissed, so
// neither id may be 0.
constexpr UINT kCopy = 1;
constexpr UINT kCopyAll = 2;

// Installed by the constructor with the view as its reference data. Every message passes on to the
// list box's own handling, except copy keys and the context menu, which the view handles in full.
LRESULT CALLBACK copyKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    auto* view = reinterpret_cast<JournalView*>(data);
    switch (message) {
    case WM_KEYDOWN: {
        // The high bit of GetKeyState means Ctrl is down now; the key then gets no default
        // handling.
        if ((wParam == 'C' || wParam == VK_INSERT) && (GetKeyState(VK_CONTROL) & 0x8000)) {
            view->copySelected();
            return 0;
        }
        // Arrows, Page Down and the like move the list first, so the report that follows gives the
        // new position.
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
        // Screen coordinates are signed: the short casts keep negative values on monitors left of
        // or above the primary one.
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

// Set in a row's data on the first line of an entry, beside its kind.
constexpr unsigned kFirstLine = 0x100;
// Above them, how far the entry's further lines are indented, in pixels.
constexpr int kIndentShift = 16;

// append counts this text's length, plus the time's and the two spaces', to find where further
// lines are indented, so it must match what entryText starts with.
std::wstring markOf(JournalKind kind) {
    return mixedLine(journalLook(kind).sign) + L" ";
}

} // namespace

// wrappedWidth_ starts at -1, so place always runs rewrap here and lays out the entries already
// present; the signals are connected only after that, so an added entry always finds the rows laid
// out.
JournalView::JournalView(WindowView& window, Journal& journal, Control& place, Seen seen)
    : ControlView(window, place, nullptr), journal_(journal), seen_(std::move(seen)) {
    createWindow(L"LISTBOX", {},
                 // The scroll bar always there: lines are wrapped for one width of text.
                 WS_TABSTOP | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                     LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE);
    // Subclass id 1 pairs with RemoveWindowSubclass in the destructor, which stops messages from
    // reaching copyKeys with a pointer to a destroyed view.
    SetWindowSubclass(hwnd_, copyKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    this->place(); // lays out the entries already in the journal
    added_ = journal.added.connect([this](const JournalEntry& entry) {
        // Following the newest entry when the last line was in view before this one came.
        const bool following = lastRowInView();
        append(entry);
        if (following)
            scrollToBottom();
    });
    dropped_ = journal.oldestDropped.connect([this] { dropOldest(); });
}

JournalView::~JournalView() {
    if (hwnd_)
        RemoveWindowSubclass(hwnd_, copyKeys, 1);
    if (boldFont_)
        DeleteObject(boldFont_);
}

// Kinds that are not bold, and a window with no font, get the plain font. The bold copy is made
// lazily and kept for the plain handle stored in boldOf_; when the window's font changes, the
// handle differs and the copy is made again. If creation fails, the plain font is used.
HFONT JournalView::fontFor(JournalKind kind) const {
    HFONT plain = window_.font();
    if (!journalLook(kind).bold || !plain)
        return plain;
    if (boldOf_ != plain) {
        if (boldFont_)
            DeleteObject(boldFont_);
        LOGFONTW description{};
        GetObjectW(plain, sizeof(description), &description);
        description.lfWeight = FW_BOLD;
        boldFont_ = CreateFontIndirectW(&description);
        boldOf_ = plain;
    }
    return boldFont_ ? boldFont_ : plain;
}

// LB_GETCOUNT returns LB_ERR (-1) on failure, which is read as an empty list.
int JournalView::rowCount() const {
    const auto count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
}

// For example, a client height of 200 px with 18 px rows gives 200 / 18 = 11 rows. It is never
// less than 1, and it is 1 while the row height is unknown.
int JournalView::rowsPerPage() const {
    RECT inside;
    GetClientRect(hwnd_, &inside);
    const auto height = SendMessageW(hwnd_, LB_GETITEMHEIGHT, 0, 0);
    return height > 0 ? std::max<int>(1, static_cast<int>(inside.bottom / height)) : 1;
}

// An empty list counts as "at the bottom", so the first entries are followed. Item rectangles are
// in client coordinates, and a last row cut by the lower edge counts as out of view.
bool JournalView::lastRowInView() const {
    const int count = rowCount();
    if (count == 0)
        return true;
    RECT inside, last{};
    GetClientRect(hwnd_, &inside);
    return SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                        reinterpret_cast<LPARAM>(&last)) != LB_ERR &&
           last.top >= 0 && last.bottom <= inside.bottom;
}

// For example, 40 rows with 11 to a page give top index 29, so rows 29 to 39 fill the page; a list
// shorter than a page keeps row 0 at the top.
void JournalView::scrollToBottom() {
    const int top = std::max(0, rowCount() - rowsPerPage());
    SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

// firstRows_ is absolute, so droppedRows_ is subtracted: with {10, 13, 14} and 10 rows dropped,
// entry 1 starts at row 3. An index past the last entry gives rowCount(), so firstRowOf(e + 1)
// ends entry e's rows.
std::size_t JournalView::firstRowOf(std::size_t entry) const {
    return entry < firstRows_.size() ? static_cast<std::size_t>(firstRows_[entry] - droppedRows_)
                                     : static_cast<std::size_t>(rowCount());
}

// firstRows_ rises, so upper_bound finds the first entry starting after the row, and the entry
// before it holds the row. With {10, 13, 14} and 10 rows dropped, row 2 (absolute 12) gives entry
// 0 and row 3 (absolute 13) gives entry 1. Rows before the first entry give 0.
std::size_t JournalView::entryOfRow(std::size_t row) const {
    const auto absolute = droppedRows_ + row;
    auto after = std::upper_bound(firstRows_.begin(), firstRows_.end(), absolute);
    if (after == firstRows_.begin())
        return 0;
    return static_cast<std::size_t>(after - firstRows_.begin() - 1);
}

// Whether the bottom is in view, and which entry is at the top, are read before the base class
// resizes the list. Once the list is resized and perhaps rewrapped, one of the two is restored.
void JournalView::place() {
    const bool following = !hwnd_ || lastRowInView();
    const auto top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
    // The entry is kept rather than the row, because rewrapping changes how many rows each entry
    // takes.
    const auto topEntry = top > 0 ? entryOfRow(static_cast<std::size_t>(top)) : 0;
    ControlView::place();
    // A fixed-height owner-drawn list has one height for all rows; it is set before the rows are
    // measured or wrapped.
    SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, lineHeight(window_));
    RECT inside;
    GetClientRect(hwnd_, &inside);
    // A move that leaves the width and DPI the same keeps the rows as they are.
    if (inside.right != wrappedWidth_ || window_.dpi() != wrappedDpi_)
        rewrap();
    if (following)
        scrollToBottom();
    else
        SendMessageW(hwnd_, LB_SETTOPINDEX, firstRowOf(topEntry), 0);
}

// Rows are counted again from 0 over the journal's current entries, so afterwards firstRows_[i]
// belongs to entries()[i]. Redraw is off while the list is emptied and refilled.
void JournalView::rewrap() {
    RECT inside;
    GetClientRect(hwnd_, &inside);
    // Set before the appends, because wrap reads the width.
    wrappedWidth_ = inside.right;
    wrappedDpi_ = window_.dpi();
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    firstRows_.clear();
    droppedRows_ = 0;
    for (const auto& entry : journal_.entries())
        append(entry);
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// The sign and a space, the time, two spaces, then the text: the first three parts are the
// prefixLength that append computes.
std::wstring JournalView::entryText(const JournalEntry& entry) const {
    return markOf(entry.kind) + mixedLine(entry.time) + L"  " + mixedLine(entry.text);
}

// Breaks lines greedily with the entry's own font selected in a screen DC, which is restored and
// released at the end. Any line is at most the width less the 45 and 30 px margins that drawItem
// leaves, but never less than px(1500).
std::vector<std::wstring> JournalView::wrap(const std::wstring& text, JournalKind kind,
                                            std::size_t prefixLength, int& indent) const {
    std::vector<std::wstring> lines;
    const int margin = window_.px(45) + window_.px(30);
    HDC dc = GetDC(hwnd_);
    // A bold line is wider: measured in its own font.
    HGDIOBJ old = SelectObject(dc, fontFor(kind));
    // Further lines start under the text, after the sign and the time (in the system's format,
    // "14:03:22" or "2:03:22 PM").
    SIZE prefix{};
    // The prefix length is clamped to the text, and the prefix is measured in the same font, so
    // the indent matches what drawItem draws.
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(std::min(prefixLength, text.size())),
                          &prefix);
    indent = prefix.cx;
    std::size_t at = 0;
    int width = std::max(wrappedWidth_ - margin, window_.px(1500));
    while (at < text.size()) {
        const std::wstring_view rest(text.data() + at, text.size() - at);
        INT fit = 0;
        SIZE size{};
        GetTextExtentExPointW(dc, rest.data(), static_cast<int>(rest.size()), width, &fit, nullptr,
                              &size);
        std::size_t take = rest.size();
        std::size_t next = rest.size();
        // Example: rest "one two three" with fit 9 ("one two t"). The last space in the first 10
        // characters is at 7, so the line is "one two", and next skips the space to 8. The +1 lets
        // a space just past the fit count as a break. A fit of 0 becomes 1, so each pass moves on
        // even when one character is wider than the width.
        if (static_cast<std::size_t>(fit) < rest.size()) {
            take = static_cast<std::size_t>(std::max<INT>(fit, 1));
            // At the last space that fits, else wherever the width ends (a long path).
            const auto space = rest.substr(0, take + 1).find_last_of(L' ');
            // A space at 0 is not taken as a break, since that would give an empty line.
            if (space != std::wstring_view::npos && space > 0)
                take = space;
            next = take;
            while (next < rest.size() && rest[next] == L' ')
                ++next;
        }
        lines.emplace_back(rest.substr(0, take));
        at += next;
        // Lines after the first are drawn indent pixels further right, so they have that much less
        // room.
        width = std::max(wrappedWidth_ - margin - indent, window_.px(1500));
    }
    // Empty text still gets one row, so every entry has a first row.
    if (lines.empty())
        lines.emplace_back();
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return lines;
}

void JournalView::append(const JournalEntry& entry) {
    // Absolute first row: the rows already shown plus those dropped, so it stays right after
    // drops.
    firstRows_.push_back(droppedRows_ + static_cast<std::uint64_t>(rowCount()));
    bool first = true;
    int indent = 0;
    const auto prefixLength = markOf(entry.kind).size() + mixedLine(entry.time).size() + 2;
    for (const auto& line : wrap(entryText(entry), entry.kind, prefixLength, indent)) {
        const auto at =
            SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        // A failed add (LB_ERR or LB_ERRSPACE, both negative) ends the entry's lines there.
        if (at < 0)
            return;
        // The kind, and whether this is the entry's first line.
        SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(at),
                     static_cast<LPARAM>(entry.kind) | (first ? kFirstLine : 0) |
                         (static_cast<LPARAM>(indent) << kIndentShift));
        first = false;
    }
}

void JournalView::dropOldest() {
    if (firstRows_.empty())
        return;
    // The oldest entry's rows run up to the next entry's first row, or to the end when it is the
    // only entry. With {10, 13, 14} and 10 rows dropped, that is 3 rows; afterwards droppedRows_
    // is 13 and the next entry maps to row 0.
    const auto lines =
        (firstRows_.size() > 1 ? firstRows_[1] : droppedRows_ + rowCount()) - firstRows_.front();
    // Row 0 is deleted each time, because the rows after it move up.
    for (std::uint64_t i = 0; i < lines; ++i)
        SendMessageW(hwnd_, LB_DELETESTRING, 0, 0);
    droppedRows_ += lines;
    firstRows_.pop_front();
}

// LB_GETTEXTLEN counts no terminating null; an error (LB_ERR) gives an empty text.
std::wstring JournalView::textOf(LRESULT row) const {
    const auto length = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(text.data()));
    return text;
}

void JournalView::command(int code) {
    if (code != LBN_SELCHANGE)
        return;
    // A line chosen is its whole entry chosen.
    for (auto entry : selectedEntries()) {
        // Entries of one row need no extending; for the others, the whole range from the first row
        // to the row before the next entry's start is selected.
        const auto first = firstRowOf(entry), end = firstRowOf(entry + 1);
        if (end > first + 1)
            SendMessageW(hwnd_, LB_SELITEMRANGEEX, static_cast<WPARAM>(first),
                         static_cast<LPARAM>(end - 1));
    }
}

// Rows that belong to one entry and come one after another give a single index, since each row is
// compared only with the last index added.
std::vector<std::size_t> JournalView::selectedEntries() const {
    std::vector<std::size_t> entries;
    const auto count = SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0);
    if (count <= 0)
        return entries;
    std::vector<int> rows(static_cast<std::size_t>(count));
    const auto got = SendMessageW(hwnd_, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                  reinterpret_cast<LPARAM>(rows.data()));
    for (LRESULT i = 0; i < got; ++i) {
        const auto entry = entryOfRow(static_cast<std::size_t>(rows[static_cast<std::size_t>(i)]));
        if (entries.empty() || entries.back() != entry)
            entries.push_back(entry);
    }
    return entries;
}

// For example, with 40 rows, 11 to a page and the entry starting at row 35, the top is min(35, 29)
// = 29, so the page stays full.
void JournalView::showEntry(std::size_t entry) {
    if (entry >= firstRows_.size())
        return;
    // At the top, unless that would leave room below the newest line.
    const auto top = std::min<std::size_t>(
        firstRowOf(entry), static_cast<std::size_t>(std::max(0, rowCount() - rowsPerPage())));
    SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    tellSeen();
}

void JournalView::tellSeen() {
    const int count = rowCount();
    // Reports nothing without a listener, on an empty list, or while the list is hidden (on
    // another tab's page).
    if (!seen_ || count == 0 || !IsWindowVisible(hwnd_))
        return;
    const auto top = SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
    if (top < 0 || top >= count)
        return;
    // Lines cut by the lower edge count: their entry shows.
    RECT inside;
    GetClientRect(hwnd_, &inside);
    const auto height = std::max<LRESULT>(1, SendMessageW(hwnd_, LB_GETITEMHEIGHT, 0, 0));
    // Rounds up: a 200 px client with 18 px rows gives (200 + 17) / 18 = 12 rows, 11 whole and one
    // cut. With top 29 and 40 rows, last is min(39, 40) = 39.
    const auto shown = (inside.bottom + height - 1) / height;
    const auto last = std::min<LRESULT>(count - 1, top + std::max<LRESULT>(shown, 1) - 1);
    seen_(entryOfRow(static_cast<std::size_t>(top)), entryOfRow(static_cast<std::size_t>(last)));
}

// The list sends itemID -1 for an empty list that has the focus; nothing is drawn then.
void JournalView::drawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Read back as append packed it: the kind in the low 8 bits, the first-line flag at 0x100, the
    // indent from bit 16. For example, kind 2 on a first line with indent 120 was stored as
    // 0x780102.
    const auto data = static_cast<unsigned>(item.itemData & 0xFFFF);
    const auto indent = static_cast<int>(item.itemData >> kIndentShift);
    const auto kind = static_cast<JournalKind>(data & 0xFF);
    const bool firstLine = (data & kFirstLine) != 0;
    // No rule above row 0, nor on a selected row, whose highlight fills it.
    if (firstLine && item.itemID > 0 && !selected) {
        // A faint line between entries.
        RECT rule{r.left, r.top, r.right, r.top + 1};
        FillRect(dc, &rule, GetSysColorBrush(COLOR_BTNFACE));
    }
    const auto look = journalLook(kind);
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (selected)
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    else if (look.colour)
        colour = RGB(look.colour->red, look.colour->green, look.colour->blue);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    const auto text = textOf(static_cast<LRESULT>(item.itemID));
    HGDIOBJ old = SelectObject(dc, fontFor(kind));
    RECT textBox = r;
    // The same 45 and 30 px margins that wrap takes off the width; further lines shift right by
    // the measured indent to start under the text.
    textBox.left += window_.px(45) + (firstLine ? 0 : indent);
    textBox.right -= window_.px(30);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}

// If another program has the clipboard open, nothing is copied. EmptyClipboard also makes this
// list the clipboard's owner.
void JournalView::copy(const std::wstring& text) const {
    if (!OpenClipboard(hwnd_))
        return;
    EmptyClipboard();
    // Counts the terminating null, which CF_UNICODETEXT needs.
    const auto bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* at = GlobalLock(memory)) {
            memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory);
            // Once SetClipboardData succeeds the clipboard owns the memory; it is freed here only
            // on failure.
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
    // Each entry line ends with its own line break, so joined entries need no separator.
    auto line = JournalFile::line(entry); // ends with CR LF, as the clipboard wants
    return mixedLine(line);
}
} // namespace

// Indexes past the journal's entries are skipped. With nothing selected the clipboard is left as
// it was.
void JournalView::copySelected() const {
    const auto& entries = journal_.entries();
    std::wstring text;
    for (auto entry : selectedEntries())
        if (entry < entries.size())
            text += copiedLine(entries[entry]);
    if (!text.empty())
        copy(text);
}

// Unlike copySelected, this empties the clipboard even when the journal is empty.
void JournalView::copyAll() const {
    std::wstring text;
    for (const auto& entry : journal_.entries())
        text += copiedLine(entry);
    copy(text);
}

// "Copier" is greyed when no row is selected.
void JournalView::showMenu(POINT screen) {
    HMENU menu = CreatePopupMenu();
    const bool any = SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0) > 0;
    AppendMenuW(menu, MF_STRING | (any ? 0 : MF_GRAYED), kCopy, L"Copier\tCtrl+C");
    AppendMenuW(menu, MF_STRING, kCopyAll, L"Tout copier");
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and TPM_NONOTIFY keeps
    // the menu from sending notifications; the result is 0 when the menu is dismissed.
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
