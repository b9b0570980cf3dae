#include "controls/FolderListView.h"

#include "Text.h"
#include "WindowView.h"

#include <commctrl.h>

namespace passerelle::win32 {

namespace {

// The list takes Enter for itself instead of leaving it to the window's keyboard handling, and
// a click never moves it: the second click of a double click must land on the folder the first
// one highlighted (a list would bring a half-shown entry fully into view).
LRESULT CALLBACK enterOpens(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) {
    auto* view = reinterpret_cast<FolderListView*>(data);
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        const auto top = SendMessageW(hwnd, LB_GETTOPINDEX, 0, 0);
        LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        if (IsWindow(hwnd) && SendMessageW(hwnd, LB_GETTOPINDEX, 0, 0) != top)
            SendMessageW(hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        return result;
    }
    if (message == WM_GETDLGCODE && lParam) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            return DLGC_WANTALLKEYS | DefSubclassProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        view->openCurrent();
        return 0;
    }
    if (message == WM_CHAR && wParam == L'\r')
        return 0;
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// A folder's picture, drawn to the list's line height: a drive for the root, an open folder
// for the folders on the way down, a closed one for the sub-folders.
void drawPicture(HDC dc, RECT box, const FolderEntry& entry, bool selected) {
    int h = box.bottom - box.top;
    int w = box.right - box.left;
    HPEN pen = CreatePen(PS_SOLID, 1, selected ? RGB(255, 255, 255) : RGB(120, 90, 20));
    HBRUSH fill = CreateSolidBrush(entry.depth == 0 ? RGB(200, 200, 200)
                                   : entry.open     ? RGB(255, 224, 130)
                                                    : RGB(240, 200, 90));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    if (entry.depth == 0) {
        Rectangle(dc, box.left, box.top + h / 4, box.right, box.bottom - h / 8);
        Rectangle(dc, box.right - w / 3, box.bottom - h / 3, box.right - w / 6, box.bottom - h / 4);
    } else {
        POINT tab[] = {{box.left, box.top + h / 6},         {box.left + w * 2 / 5, box.top + h / 6},
                       {box.left + w / 2, box.top + h / 3}, {box.right, box.top + h / 3},
                       {box.right, box.bottom - h / 8},     {box.left, box.bottom - h / 8}};
        Polygon(dc, tab, 6);
        if (entry.open) {
            POINT flap[] = {{box.left, box.bottom - h / 8},
                            {box.left + w / 5, box.top + h / 2},
                            {box.right + w / 8, box.top + h / 2},
                            {box.right, box.bottom - h / 8}};
            Polygon(dc, flap, 4);
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(fill);
}

} // namespace

FolderListView::FolderListView(WindowView& window, FolderList& folders, FailureSink failures,
                               ControlView* container)
    : ControlView(window, folders, container), folders_(folders), failures_(std::move(failures)) {
    createWindow(L"LISTBOX", {},
                 WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                     LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE);
    SetWindowSubclass(hwnd_, enterOpens, 1, reinterpret_cast<DWORD_PTR>(this));
    place();
    redraw();
    content_ = folders.contentChanged.connect([this] { redraw(); });
}

FolderListView::~FolderListView() {
    if (hwnd_)
        RemoveWindowSubclass(hwnd_, enterOpens, 1);
}

void FolderListView::place() {
    ControlView::place();
    SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, lineHeight(window_));
}

int FolderListView::current() const {
    return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
}

void FolderListView::redraw() {
    const auto& entries = folders_.entries();
    const bool anotherFolder = entries != shown_;
    if (anotherFolder) {
        SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
        for (const auto& entry : entries)
            SendMessageW(hwnd_, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(path(entry.name).c_str()));
        shown_ = entries;
        SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    auto index = folders_.listIndex();
    if (index >= 0 && index < static_cast<long>(shown_.size())) {
        // Show the path from the root down as far as the list allows, the highlight always. A
        // highlight that moved within the same folder (a click, an arrow key: the list moved it
        // itself) leaves the list where it is.
        if (anotherFolder)
            SendMessageW(hwnd_, LB_SETTOPINDEX, 0, 0);
        if (anotherFolder || current() != index)
            SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else {
        SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void FolderListView::command(int code) {
    int row = current();
    if (row < 0)
        return;
    // By index, not by entry: opening a folder replaces every entry.
    if (code == LBN_SELCHANGE)
        report(folders_.click(row));
    else if (code == LBN_DBLCLK)
        report(folders_.open(row));
}

void FolderListView::openCurrent() {
    if (int row = current(); row >= 0)
        report(folders_.open(row));
}

void FolderListView::drawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= shown_.size())
        return;
    const FolderEntry& entry = shown_[item.itemID];
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int line = r.bottom - r.top;
    int indent = window_.px(150) * entry.depth + window_.px(30);
    int picture = line - window_.px(60);
    RECT box{r.left + indent, r.top + (line - picture) / 2, r.left + indent + picture,
             r.top + (line - picture) / 2 + picture};
    drawPicture(dc, box, entry, selected);
    RECT textBox = r;
    textBox.left = box.right + window_.px(60);
    SetBkMode(dc, TRANSPARENT);
    bool enabled = (item.itemState & ODS_DISABLED) == 0;
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, window_.font());
    std::wstring text = path(entry.name);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}

void FolderListView::report(const Status& status) {
    if (!status && failures_)
        failures_(status);
}

} // namespace passerelle::win32
