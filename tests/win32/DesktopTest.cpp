// The Win32 desktop program driven the way a user drives it: clicks, keys and menus sent to its
// real windows, over two temporary drives. What the program does is tested without windows;
// these tests check that the views show it and hand the user's actions to it.
//
// With PASSERELLE_SCREENSHOTS naming a folder, the Screenshots test also writes pictures of the
// windows there (./dev screenshots-windows).

#include "Desktop.h"
#include "MainWindowView.h"
#include "RunWindowView.h"
#include "Text.h"
#include "Win32Help.h"
#include "Win32SingleInstance.h"
#include "WorkingFolderDialogView.h"
#include "controls/ControlView.h"
#include "controls/JournalView.h"
#include "controls/LabelView.h"
#include "controls/TabStripView.h"
#include "controls/TimerView.h"

#include "platform/FileWorker.h"
#include "platform/Pause.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include "support/FakeClock.h"
#include "support/Gate.h"
#include "support/MeetingPictures.h"
#include "support/ProgramHarness.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace passerelle;
using win32::utf8;

namespace {

std::string textOf(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return utf8(text);
}

std::string classOf(HWND window) {
    wchar_t name[64];
    int length = GetClassNameW(window, name, 64);
    return utf8(std::wstring_view(name, static_cast<std::size_t>(length)));
}

std::vector<std::string> itemsOf(HWND list) {
    std::vector<std::string> out;
    auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        out.push_back(utf8(text));
    }
    return out;
}

std::string comboText(HWND combo) {
    auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return utf8(text);
}

// The control's rectangle in its window's client area, in pixels.
RECT placeOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

struct Place {
    long left, top, width, height;
    friend bool operator==(const Place&, const Place&) = default;
};

Place sizeAndPlace(HWND control) {
    RECT r = placeOf(control);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}

// Top-level windows of this thread, visible ones only.
std::vector<HWND> shownWindows() {
    std::vector<HWND> out;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            if (IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<HWND> childrenOf(HWND window) {
    std::vector<HWND> out;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// Writes what the window shows, frame and all, as a 24-bit BMP file. GetWindowDC sees what the
// system drew, also without a display.
void writePicture(HWND window, const std::string& file) {
    RECT r;
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    int stride = (width * 3 + 3) & ~3;
    std::string pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), '\0');
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(header) + sizeof(info);
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

// For a window and each of its controls, whether it has been painted since it last changed.
std::vector<bool> paintedWholly(HWND window) {
    std::vector<bool> painted{!GetUpdateRect(window, nullptr, FALSE)};
    for (HWND child : childrenOf(window))
        painted.push_back(!GetUpdateRect(child, nullptr, FALSE));
    return painted;
}

// One run of the program: drives "c:" and "d:", a clock that moves only when told, the
// program's folder "c:\prog", and conversions that write a traceable file and record what
// they were asked.
struct Session {
    test::TempDrives drives;
    test::HarnessFileSystem fs{drives.fs()};
    test::FakeClock clock;
    int quits = 0;
    std::vector<StartListInputs> startLists;
    std::vector<ResultInputs> results;
    // What a start-list run could see of its run window while it ran.
    std::vector<std::string> runWindowLabels;
    // Whether the run window and each of its controls had been painted when the run began.
    std::vector<bool> runWindowPaintedAtStart;
    // The system's own notifications of the camera folder, when a test asks for them.
    std::unique_ptr<FolderWatcher> watcher;
    // The guide is never opened in a real browser here.
    test::RecordedHelp help;
    // The program's own conversions instead of the recording stand-ins.
    bool realConversions = false;
    // The program's folder, which holds TmpOmega.
    std::string appFolder = "c:\\prog";
    // Where a test holds the worker, as a share whose PC went down would: it outlives it.
    test::Gate share;
    // The file work on a thread of its own, as in the program, when a test asks for it; at once
    // on the window's thread otherwise.
    std::unique_ptr<FileWorker> worker;
    std::unique_ptr<win32::Desktop> desktop;

    Session() { drives.makeFolder("c:\\prog"); }
    ~Session() {
        desktop.reset();
        pump();
    }

    win32::MainWindowView& start() {
        desktop = std::make_unique<win32::Desktop>(
            win32::Desktop::Options{fs, clock, appFolder, conversions(), [this] { ++quits; },
                                    watcher.get(), nullptr, worker.get(), &help});
        desktop->start();
        pump();
        return desktop->window();
    }

    // Hands every waiting message to the program, as its message loop does.
    void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (desktop && desktop->translate(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Runs the message loop until `done` or the time is up; says whether `done` came.
    bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            pump();
        }
        return true;
    }

    HWND control(const char* name) {
        auto* view = desktop->window().find(name);
        if (!view)
            view = desktop->window().workingFolderDialog().find(name);
        if (!view || !view->hwnd())
            ADD_FAILURE() << "no control named " << name;
        return view ? view->hwnd() : nullptr;
    }

    // The journal's newest entry as the list shows it, its wrapped lines joined again.
    std::string lastJournalEntry() {
        auto rows = itemsOf(control("journalList"));
        const auto& entries = desktop->window().program().journal.entries();
        if (rows.empty() || entries.empty())
            return {};
        std::string text;
        for (auto row = desktop->window().journal().firstRowOf(entries.size() - 1);
             row < rows.size(); ++row)
            text += (text.empty() ? "" : " ") + rows[row];
        return text;
    }

    void click(const char* name) {
        SendMessageW(control(name), BM_CLICK, 0, 0);
        pump();
    }

    // A click on an entry of a list, or a double click: what the list tells its window then.
    void chooseEntry(const char* name, const std::string& entry, bool open = false) {
        HWND list = control(name);
        auto index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(win32::caption(entry).c_str()));
        ASSERT_GE(index, 0) << entry << " is not in " << name;
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        auto id = static_cast<WORD>(GetDlgCtrlID(list));
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        if (open)
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(list));
        pump();
    }

    // A key pressed on the focused control, with Ctrl and Shift held or not.
    void press(UINT key, bool control = false, bool shift = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : desktop->window().hwnd(), WM_KEYDOWN, key, 1);
        pump();
        keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
        SetKeyboardState(keys);
    }

    // A drive chosen in a drive list's open list.
    void chooseDrive(const char* name, const std::string& drive) {
        HWND list = control(name);
        auto index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(win32::caption(drive).c_str()));
        ASSERT_GE(index, 0) << drive << " is not in " << name;
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(GetParent(list), WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(list)), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(list));
        pump();
    }

    // Alt and a letter: the shortcut a caption's "&" marks.
    void pressAlt(wchar_t letter) {
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : desktop->window().hwnd(), WM_SYSCHAR, letter, 0x20000001);
        pump();
    }

    void clickTab(int index) {
        HWND tabs = control("tabs");
        RECT r;
        SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(tabs, WM_LBUTTONUP, 0, at);
        pump();
    }

    void menu(int position) {
        HWND window = desktop->window().hwnd();
        UINT id = GetMenuItemID(GetMenu(window), position);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        pump();
    }

    void putSettings(const std::string& line) {
        drives.put("c:\\prog\\TmpOmega\\TempDir.ini", line + "\r\n");
    }
    std::string settings() const { return drives.get("c:\\prog\\TmpOmega\\TempDir.ini"); }

    // A file the automatic mode takes as complete: last written ten seconds ago.
    void putSettled(const std::string& path, const std::string& bytes) {
        drives.put(path, bytes);
        test::setModifiedNs(drives.native(path), clock.now - 10 * test::FakeClock::kSecond);
    }

    // A meeting's folders, restored at start-up: start lists in c:\evt, the camera's start list
    // in c:\cam, its results in d:\cl, LOGICA's in d:\lif, the working folder c:\work.
    void meeting() {
        for (const char* folder : {"c:\\evt", "c:\\cam", "d:\\cl", "d:\\lif", "c:\\work"})
            drives.makeFolder(folder);
        drives.put("c:\\evt\\b.evt", "b\r\n");
        drives.put("c:\\evt\\a.evt", "1,1,1,Haies\r\n12,3,MARTIN,L\xe9"
                                     "a,ASPTT\r\n");
        drives.put("c:\\evt\\notes.txt", "not a start list");
        putSettings(";c:\\evt;c:\\cam;d:\\cl;d:\\lif;c:\\work;1;");
    }

    Conversions conversions() {
        if (realConversions)
            return passerelle::realConversions();
        Conversions c;
        c.startList = [this](FileSystem& files, const StartListInputs& in) {
            startLists.push_back(in);
            for (HWND window : shownWindows()) {
                if (textOf(window) != "MSOmega")
                    continue;
                for (HWND child : childrenOf(window))
                    if (classOf(child) == "Static")
                        runWindowLabels.push_back(textOf(child));
                runWindowPaintedAtStart = paintedWholly(window);
            }
            StartListOutcome out;
            auto bytes = files.readFile(in.evtPath);
            if (!bytes) {
                out.report.error(0, bytes.message());
                return out;
            }
            out.begun = true;
            for (auto line : text::splitLines(*bytes)) {
                out.startListLines.emplace_back(line);
                out.csvLines.emplace_back(line);
            }
            auto path = winpath::join(in.cameraFolder, "Startlist.csv");
            if (auto s = writeFileAtomically(files, path, "\r\n\r\n" + *bytes, Durability::Flushed))
                out.report.written.push_back(path);
            return out;
        };
        c.result = [this](FileSystem& files, const ResultInputs& in) {
            results.push_back(in);
            return test::fakeResultConversion(files, in, "lif:");
        };
        return c;
    }
};

class DesktopTest : public ::testing::Test {
protected:
    Session session;
};

TEST_F(DesktopTest, StartUpDrawsTheWindowAndTheRestoredFolders) {
    session.meeting();
    auto& window = session.start();
    HWND main = window.hwnd();

    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(textOf(main), "Programme de Conversion LOGICA -> OMEGA");
    RECT client;
    GetClientRect(main, &client);
    ASSERT_EQ(window.dpi(), 96u);
    EXPECT_EQ(client.right, 528); // 7920 x 10920 twips
    EXPECT_EQ(client.bottom, 728);
    // Resizable, centred on the whole screen by its outer size.
    auto style = GetWindowLongPtrW(main, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    RECT outer;
    GetWindowRect(main, &outer);
    EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    HMENU bar = GetMenu(main);
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    std::vector<std::string> menus;
    for (int i = 0; i < 4; ++i) {
        wchar_t text[32];
        int length = GetMenuStringW(bar, static_cast<UINT>(i), text, 32, MF_BYPOSITION);
        menus.push_back(utf8(std::wstring_view(text, static_cast<std::size_t>(length))));
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"&Fichier", "&Options", "&Version", "A&ide"}));

    HWND tabs = session.control("tabs");
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    std::vector<std::string> tabTexts, tabTips;
    HWND tips = reinterpret_cast<HWND>(SendMessageW(tabs, TCM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    for (int i = 0; i < 2; ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        tabTexts.push_back(utf8(text));
        // What the tab's tooltip asks the window when the mouse rests on the tab.
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = tips;
        info.hdr.idFrom = static_cast<UINT_PTR>(i);
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(main, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        tabTips.push_back(info.lpszText ? utf8(info.lpszText) : "");
    }
    EXPECT_EQ(tabTexts,
              (std::vector<std::string>{"Fichier LOGICA -> OMEGA", "Fichier OMEGA -> LOGICA"}));
    EXPECT_EQ(tabTips,
              (std::vector<std::string>{"Définir les options du Fichier *.evt et Startlist.csv",
                                        "Définir les options du Fichier *.cl et *.lif"}));

    // Positions in twips, 15 to a pixel at 96 DPI, from the window through panel and frame.
    EXPECT_EQ(sizeAndPlace(tabs), (Place{16, 8, 441, 475}));
    EXPECT_EQ(sizeAndPlace(session.control("startListFrame")), (Place{46, 32, 400, 231}));
    EXPECT_EQ(sizeAndPlace(session.control("startListFiles")), (Place{214, 56, 209, 162}));
    EXPECT_EQ(sizeAndPlace(session.control("convertStartListButton")), (Place{182, 464, 129, 25}));
    EXPECT_EQ(sizeAndPlace(session.control("cameraModelBox")), (Place{112, 536, 209, 41}));
    EXPECT_EQ(sizeAndPlace(session.control("journalList")), (Place{8, 600, 512, 120}));
    // The second page lies off the window's left edge, disabled.
    EXPECT_LT(placeOf(session.control("cameraFiles")).right, 0);
    EXPECT_FALSE(IsWindowEnabled(session.control("cameraFiles")));
    EXPECT_TRUE(IsWindowEnabled(session.control("startListFiles")));
    EXPECT_EQ(textOf(session.control("csvFrame")), "Répertoire Fichier Starlist.csv");
    EXPECT_EQ(utf8(window.find("startListFolder")->toolTipText()),
              "Cliquer une fois pour raffraichir");
    EXPECT_EQ(utf8(window.find("cameraFiles")->toolTipText()),
              "Liste des fichiers Résultats Omega *.cl");
    EXPECT_EQ(utf8(window.find("exitButton")->toolTipText()), "Fermeture du Programme");
    EXPECT_EQ(utf8(window.find("autoModeButton")->toolTipText()),
              "Enclenche la Fonction Auto pour les *.cl et *.lif");

    // The restored folders, as the lists show them.
    EXPECT_EQ(itemsOf(session.control("startListFiles")),
              (std::vector<std::string>{"a.evt", "b.evt"}));
    EXPECT_EQ(textOf(session.control("startListPath")), "c:\\evt\\");
    EXPECT_EQ(textOf(session.control("csvFolderLabel")), "c:\\cam");
    EXPECT_EQ(comboText(session.control("cameraDrive")), "d:");
    HWND cameraFolders = session.control("cameraFolder");
    EXPECT_EQ(itemsOf(cameraFolders), (std::vector<std::string>{"d:\\", "cl"}));
    EXPECT_EQ(SendMessageW(cameraFolders, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(textOf(session.control("lifFolderLabel")), "d:\\lif\\");

    // Camera field "1": the box ticked and said in words; the automatic mode off.
    HWND star = session.control("cameraModelBox");
    EXPECT_EQ(SendMessageW(star, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(textOf(star), "StartList pour Caméra Star");
    EXPECT_EQ(textOf(session.control("cameraModelLabel")), " StartList pour Caméra OSV STAR");
    EXPECT_EQ(textOf(session.control("autoModeButton")), "&Marche");
    EXPECT_FALSE(window.timer().running());

    // The keyboard starts on the first control and Tab goes on in the window's order.
    EXPECT_EQ(GetFocus(), session.control("startListDrive"));
    session.press(VK_TAB);
    EXPECT_EQ(GetFocus(), session.control("startListFolder"));

    // The buttons' Alt shortcuts.
    session.pressAlt(L'm');
    EXPECT_EQ(textOf(session.control("autoModeButton")), "&Arrêt");
    session.pressAlt(L'a');
    EXPECT_EQ(textOf(session.control("autoModeButton")), "&Marche");

    // Another drive: its folders, from its root.
    session.chooseDrive("startListDrive", "d:");
    EXPECT_EQ(itemsOf(session.control("startListFolder")),
              (std::vector<std::string>{"d:\\", "cl", "lif"}));
    EXPECT_TRUE(itemsOf(session.control("startListFiles")).empty());
    EXPECT_EQ(comboText(session.control("startListDrive")), "d:");

    // A click on the box: the label follows at once.
    session.click("cameraModelBox");
    EXPECT_EQ(SendMessageW(star, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(textOf(session.control("cameraModelLabel")), "StartList pour Caméra Scan 'O' Vision");
}

TEST_F(DesktopTest, CtrlTabSwitchesTabsAndNoOtherTabKeyDoes) {
    session.meeting();
    auto& window = session.start();
    HWND tabs = session.control("tabs");
    HWND files = session.control("startListFiles");
    SetFocus(files);

    session.press(VK_TAB, true);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(placeOf(session.control("cameraFiles")).left, 214);
    EXPECT_LT(placeOf(files).right, 0);
    EXPECT_FALSE(IsWindowEnabled(files));
    // The focus left the page that went away for the first control of the one shown.
    EXPECT_EQ(GetFocus(), session.control("cameraDrive"));

    // Ctrl+Shift+Tab: neither the window nor the system does anything with it.
    HWND focused = GetFocus();
    session.press(VK_TAB, true, true);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), focused);

    session.press(VK_TAB, true);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(placeOf(files).left, 214);
    EXPECT_TRUE(IsWindowEnabled(files));

    // The mouse on a tab, and the wheel over the strip, which changes nothing.
    session.clickTab(1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(window.program().tabs.selectedIndex(), 1);
    EXPECT_EQ(placeOf(session.control("cameraFiles")).left, 214);
    SendMessageW(tabs, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    session.pump();
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(DesktopTest, VersionMessageKeepsTheAutomaticModeTicking) {
    session.meeting();
    auto& window = session.start();
    auto& program = window.program();
    session.click("autoModeButton");
    EXPECT_EQ(textOf(session.control("autoModeButton")), "&Arrêt");
    EXPECT_EQ(window.timer().interval(), 4000);
    int ticks = 0;
    auto counting = program.autoMode.pollTimer.ticked.connect([&ticks] { ++ticks; });
    // Not four seconds in a test: the first tick comes sooner, then every second.
    program.autoMode.pollTimer.setInterval(20);

    // The real message box, closed with its Cancel button once it has been open a while: its
    // own message loop runs the timers meanwhile.
    static struct Seen {
        std::string title, text;
        std::vector<std::string> buttons;
        int ticksWhenShown = -1, ticksWhenClosed = -1;
        int* ticks = nullptr;
    } seen;
    seen = {};
    seen.ticks = &ticks;
    UINT flags = 0;
    HWND owner = nullptr;
    session.desktop->messageBoxes().setShow(
        [&](HWND boxOwner, const std::wstring& text, const std::wstring& title, UINT boxFlags) {
            owner = boxOwner;
            flags = boxFlags;
            seen.ticksWhenShown = ticks;
            SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
                KillTimer(nullptr, timer);
                for (HWND box : shownWindows()) {
                    if (classOf(box) != "#32770")
                        continue;
                    seen.title = textOf(box);
                    for (HWND child : childrenOf(box)) {
                        if (classOf(child) == "Button")
                            seen.buttons.push_back(textOf(child));
                        else if (classOf(child) == "Static" && !textOf(child).empty())
                            seen.text = textOf(child);
                    }
                    seen.ticksWhenClosed = *seen.ticks;
                    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                }
            });
            return MessageBoxW(boxOwner, text.c_str(), title.c_str(), boxFlags);
        });
    session.menu(2);

    EXPECT_EQ(seen.title, "Version Soft Pontavel");
    EXPECT_EQ(seen.text, "Version 3.65.00 Mai 2019");
    EXPECT_EQ(seen.buttons.size(), 2u);
    EXPECT_EQ(flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION));
    EXPECT_EQ(owner, window.hwnd());
    EXPECT_GT(seen.ticksWhenClosed, seen.ticksWhenShown) << "no tick while the message was open";
    EXPECT_EQ(window.timer().interval(), 1000);
    // Cancel did nothing more than OK would: the mode is still on.
    EXPECT_EQ(textOf(session.control("autoModeButton")), "&Arrêt");
    EXPECT_TRUE(window.timer().running());
    EXPECT_TRUE(IsWindowEnabled(window.hwnd()));
}

TEST_F(DesktopTest, ConvertStartListButtonRunsTheChosenFile) {
    session.meeting();
    auto& window = session.start();

    session.chooseEntry("startListFiles", "a.evt");
    EXPECT_EQ(textOf(session.control("startListPath")), "c:\\evt\\a.evt");
    // Choosing a start list leaves the automatic mode as it was.
    EXPECT_EQ(textOf(session.control("pollTimeLabel")), "");
    session.click("convertStartListButton");

    ASSERT_EQ(session.startLists.size(), 1u);
    const auto& in = session.startLists.front();
    EXPECT_EQ(in.evtPath, "c:\\evt\\a.evt");
    EXPECT_EQ(in.cameraFolder, "c:\\cam");
    EXPECT_EQ(in.workFolder, "c:\\work");
    EXPECT_TRUE(in.star);
    EXPECT_EQ(session.drives.get("c:\\cam\\Startlist.csv"),
              "\r\n\r\n1,1,1,Haies\r\n12,3,MARTIN,L\xe9"
              "a,ASPTT\r\n");
    // The run window was there, with its labelled lists, while the run lasted; then it went.
    EXPECT_EQ(session.runWindowLabels,
              (std::vector<std::string>{"Liste Fichier evt Logica", "Liste Fichier Startlist.csv",
                                        "Liste Fichier Tmp", ""}));
    EXPECT_EQ(window.runWindow(), nullptr);
    for (HWND shown : shownWindows())
        EXPECT_NE(textOf(shown), "MSOmega");
    EXPECT_EQ(session.lastJournalEntry(),
              "\u2714 13:20:00  Startlist.csv écrit dans c:\\cam (4 lignes, 0 fichier Temp)");
}

// The file worker reads the camera folder's notifications and posts the window a message: a
// file the camera writes is converted one quiet period later, long before the first tick (4 s
// away), by the program's own loop or by a message box's.
TEST_F(DesktopTest, NotificationsReachTheAutomaticModeInTheProgramsLoopAndUnderAMessageBox) {
    session.meeting();
    session.watcher = makeSystemFolderWatcher(
        [this](const std::string& path) { return session.drives.native(path); });
    ASSERT_TRUE(session.watcher);
    session.worker = makeThreadFileWorker();
    auto& window = session.start();
    auto& mode = window.program().autoMode;
    session.clickTab(1);
    session.click("autoModeButton");
    ASSERT_TRUE(session.pumpUntil([&] { return mode.followingNotifications(); }));
    // No tick of the mode's own comes while the test runs, however slow the machine: what is
    // converted came through the notifications.
    mode.pollTimer.setInterval(600'000);

    // A thread timer looks in on the loop: once the mode has asked to be woken, the quiet
    // period passes on the test's clock; the loop ends once `count` *.lif are listed, or in 10 s.
    static Session* watched = nullptr;
    static std::chrono::steady_clock::time_point until;
    static std::size_t count = 0;
    static std::function<void()> done;
    watched = &session;
    auto lookIn = [](HWND, UINT, UINT_PTR, DWORD) {
        auto& program = watched->desktop->window().program();
        if (program.autoMode.settleTimer.enabled())
            watched->clock.advanceMs(program.autoMode.settleTimer.interval());
        if (itemsOf(watched->control("lifFiles")).size() == count ||
            std::chrono::steady_clock::now() > until)
            done();
    };

    session.drives.put("d:\\cl\\1F1.cl", "first\r\n");
    until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    count = 1;
    done = [] {
        PostQuitMessage(0);
    };
    UINT_PTR look = SetTimer(nullptr, 0, 20, lookIn);
    session.desktop->run();
    KillTimer(nullptr, look);
    EXPECT_EQ(itemsOf(session.control("lifFiles")), (std::vector<std::string>{"1F1.lif"}));
    EXPECT_EQ(session.drives.get("d:\\lif\\1F1.lif"), "lif:first\r\n");

    // The same while the version box is open: its own loop takes the worker's messages.
    session.desktop->messageBoxes().setShow(
        [&](HWND owner, const std::wstring& text, const std::wstring& title, UINT flags) {
            session.drives.put("d:\\cl\\2F1.cl", "second\r\n");
            until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            count = 2;
            done = [] {
                for (HWND shown : shownWindows())
                    if (classOf(shown) == "#32770")
                        PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
            };
            look = SetTimer(nullptr, 0, 20, lookIn);
            return MessageBoxW(owner, text.c_str(), title.c_str(), flags);
        });
    session.menu(2);
    KillTimer(nullptr, look);
    EXPECT_EQ(itemsOf(session.control("lifFiles")),
              (std::vector<std::string>{"1F1.lif", "2F1.lif"}));
}

TEST_F(DesktopTest, AutomaticModeConvertsACameraFileThatAppears) {
    session.meeting();
    session.putSettled("d:\\cl\\1F1.cl", "first\r\n");
    auto& window = session.start();
    auto& mode = window.program().autoMode;
    session.clickTab(1);

    session.click("autoModeButton");
    EXPECT_EQ(textOf(session.control("pollTimeLabel")), "13:20:00");
    // The wake-up once two looks 2.2 s apart can agree.
    session.clock.advanceMs(2200);
    EXPECT_TRUE(
        session.pumpUntil([&] { return itemsOf(session.control("lifFiles")).size() == 1; }));

    session.putSettled("d:\\cl\\2F1.cl", "second\r\n");
    session.clock.advanceMs(1000);
    mode.pollTimer.setInterval(20); // the first tick sooner than in 4 s
    EXPECT_TRUE(session.pumpUntil([&] { return mode.waitingFiles().size() == 1; }));
    session.clock.advanceMs(2200);
    EXPECT_TRUE(
        session.pumpUntil([&] { return itemsOf(session.control("lifFiles")).size() == 2; }));

    EXPECT_EQ(itemsOf(session.control("lifFiles")),
              (std::vector<std::string>{"1F1.lif", "2F1.lif"}));
    EXPECT_EQ(session.drives.get("d:\\lif\\2F1.lif"), "lif:second\r\n");
    ASSERT_FALSE(session.results.empty());
    EXPECT_EQ(session.results.back().clPath, "d:\\cl\\2F1.cl");
    EXPECT_EQ(itemsOf(session.control("cameraFiles")),
              (std::vector<std::string>{"1F1.cl", "2F1.cl"}));
    EXPECT_EQ(session.lastJournalEntry(), "\u2714 13:20:05  2F1.cl : d:\\lif\\2F1.lif écrit");
    EXPECT_EQ(window.timer().interval(), 1000);
}

TEST_F(DesktopTest, OptionsThenValidationSavesTheSettingsLine) {
    for (const char* folder : {"c:\\work", "c:\\other"})
        session.drives.makeFolder(folder);
    auto& window = session.start(); // no TmpOmega yet: nothing restored
    HWND dialog = window.workingFolderDialog().hwnd();
    EXPECT_FALSE(IsWindowVisible(dialog));

    session.menu(1);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(window.hwnd())); // not modal
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window.hwnd());
    EXPECT_EQ(textOf(dialog), "Sauvegarde Fichier StarlistTemp");
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 319); // 4785 x 3900 twips
    EXPECT_EQ(client.bottom, 260);
    // The first opening found no settings: the default line, written once.
    EXPECT_EQ(session.settings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;;\r\n");

    // Each return to the dialog from the main window reads the saved working folder again.
    session.putSettings(";c:\\;c:\\;c:\\;c:\\;c:\\other;;");
    SetActiveWindow(window.hwnd());
    session.pump();
    EXPECT_EQ(GetActiveWindow(), window.hwnd());
    SetActiveWindow(dialog);
    session.pump();
    EXPECT_EQ(textOf(session.control("workingFolderLabel")), "c:\\other");

    session.chooseEntry("workingFolder", "c:\\", true);
    session.chooseEntry("workingFolder", "work", true);
    EXPECT_EQ(textOf(session.control("workingFolderLabel")), "c:\\work");
    session.click("validateButton");

    EXPECT_EQ(session.settings(), ";c:\\;c:\\;c:\\;c:\\;c:\\work;0;\r\n");
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_EQ(session.quits, 0);
}

TEST_F(DesktopTest, CloseBoxSavesTheSettingsAndEnds) {
    session.meeting();
    auto& window = session.start();
    session.click("cameraModelBox");

    SendMessageW(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    session.pump();

    EXPECT_EQ(session.settings(), ";c:\\evt;c:\\cam;d:\\cl;d:\\lif;c:\\work;0;\r\n");
    EXPECT_EQ(session.quits, 1);
    EXPECT_FALSE(IsWindowVisible(window.hwnd()));
}

TEST_F(DesktopTest, CloseBoxAsksFirstWhileTheModeRuns) {
    session.meeting();
    auto& window = session.start();
    session.click("autoModeButton");
    UINT flags = 0;
    std::wstring asked;
    int answer = IDNO;
    session.desktop->messageBoxes().setShow(
        [&](HWND, const std::wstring& text, const std::wstring&, UINT boxFlags) {
            asked = text;
            flags = boxFlags;
            return answer;
        });
    SendMessageW(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    session.pump();
    EXPECT_EQ(win32::utf8(asked), "Le mode automatique est en marche. Quitter quand même ?");
    EXPECT_EQ(flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(session.quits, 0);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));

    answer = IDYES;
    SendMessageW(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    session.pump();
    EXPECT_EQ(session.quits, 1);
}

// Another start list chosen while the mode follows one, that would take races from the camera:
// the system's own box asks, with No as its default; Escape, which such a box ignores, answers
// No; the list highlights the followed one again.
TEST_F(DesktopTest, AStartListThatWouldTakeRacesFromTheCameraIsAskedForNoByDefault) {
    session.realConversions = true;
    session.meeting();
    session.drives.put("c:\\evt\\a.evt", "12,1,2,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n"
                                         "13,4,1,200m CAM\r\n,21,2,DURAND,Luc,US METZ\r\n");
    session.drives.put("c:\\evt\\b.evt", "12,1,2,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n");
    session.start();
    session.chooseEntry("startListFiles", "a.evt");
    session.click("autoModeButton");
    session.clock.advanceMs(2200);
    ASSERT_TRUE(session.pumpUntil([&] { return session.drives.exists("c:\\cam\\Startlist.csv"); }));
    const auto camera = session.drives.get("c:\\cam\\Startlist.csv");

    static struct Seen {
        std::string text;
        int byDefault = 0;
        bool stillOpen = false; // after Escape
    } seen;
    seen = {};
    const auto looking = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        for (HWND box : shownWindows()) {
            if (classOf(box) != "#32770")
                continue;
            if (!seen.text.empty()) {
                // Escape did nothing: Yes closes it, and the test fails rather than hangs.
                seen.stillOpen = true;
                PostMessageW(box, WM_COMMAND, IDYES, 0);
                return;
            }
            for (HWND child : childrenOf(box))
                if (classOf(child) == "Static" && !textOf(child).empty())
                    seen.text = textOf(child);
            for (HWND child : childrenOf(box))
                if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    seen.byDefault = GetDlgCtrlID(child);
            HWND focus = GetFocus();
            PostMessageW(focus ? focus : box, WM_KEYDOWN, VK_ESCAPE, 1);
        }
    });
    session.chooseEntry("startListFiles", "b.evt");
    const auto boxOpen = [] {
        auto shown = shownWindows();
        return std::any_of(shown.begin(), shown.end(),
                           [](HWND w) { return classOf(w) == "#32770"; });
    };
    EXPECT_TRUE(session.pumpUntil([&] { return !seen.text.empty() && !boxOpen(); }));
    KillTimer(nullptr, looking);
    EXPECT_EQ(seen.text, "Remplacer la liste de la caméra (2 courses) par b.evt (1 course) ?");
    EXPECT_EQ(seen.byDefault, IDNO);
    EXPECT_FALSE(seen.stillOpen);
    HWND files = session.control("startListFiles");
    EXPECT_EQ(itemsOf(files).at(static_cast<std::size_t>(SendMessageW(files, LB_GETCURSEL, 0, 0))),
              "a.evt");
    EXPECT_EQ(textOf(session.control("startListPath")), "c:\\evt\\a.evt");
    EXPECT_TRUE(session.lastJournalEntry().ends_with(
        "Liste de la caméra gardée (2 courses) : la liste de départ suivie reste c:\\evt\\a.evt"))
        << session.lastJournalEntry();
    EXPECT_EQ(session.drives.get("c:\\cam\\Startlist.csv"), camera);
}

// With the mode on, LOGICA's new save of the chosen start list reaches the camera by itself:
// no run window opens, the journal says what changed.
TEST_F(DesktopTest, StartListSavedAgainReachesTheCameraWithoutAWindow) {
    session.meeting();
    auto& window = session.start();
    auto& program = window.program();
    session.chooseEntry("startListFiles", "a.evt");
    session.click("autoModeButton");
    session.clock.advanceMs(2200);
    EXPECT_TRUE(session.pumpUntil([&] { return session.drives.exists("c:\\cam\\Startlist.csv"); }));

    session.drives.put("c:\\evt\\a.evt", "1,1,1,Haies\r\n13,4,X,Y,Z\r\n");
    bool runWindowSeen = false;
    auto watching = program.runWindowOpened.connect([&](RunWindow&) { runWindowSeen = true; });
    for (int look = 0; look < 4; ++look) {
        session.clock.advanceMs(1000);
        program.autoMode.pollTimer.fire();
        session.pump();
    }
    EXPECT_EQ(session.drives.get("c:\\cam\\Startlist.csv"),
              "\r\n\r\n1,1,1,Haies\r\n13,4,X,Y,Z\r\n");
    const auto last = session.lastJournalEntry();
    EXPECT_TRUE(
        last.starts_with("\u2714 13:20:06  a.evt enregistré à nouveau : Startlist.csv réécrit "
                         "dans c:\\cam\\"))
        << last;
    EXPECT_FALSE(runWindowSeen);
    for (HWND shown : shownWindows())
        EXPECT_NE(textOf(shown), "MSOmega");
}

// A camera folder on a share whose PC went down: every call on it blocks. The file work waits,
// the window does not: its menu and its message box still work.
TEST_F(DesktopTest, WindowAnswersWhileAShareHoldsTheFileWorker) {
    session.meeting();
    session.worker = makeThreadFileWorker();
    session.fs.beforeListing = [&share = session.share](const std::string& folder) {
        if (folder == "d:\\cl")
            share.pass();
    };
    auto& window = session.start();
    auto& program = window.program();
    ASSERT_TRUE(session.pumpUntil([&] { return program.fileWorker().idle(); }));
    session.share.close();
    session.click("autoModeButton");
    // Held at the share, not merely busy: the start list's look may come first.
    ASSERT_TRUE(session.pumpUntil([&] { return session.share.held > 0; }));

    std::wstring shown;
    session.desktop->messageBoxes().setShow(
        [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
            shown = text;
            return IDOK;
        });
    session.menu(2);
    EXPECT_EQ(win32::utf8(shown), "Version 3.65.00 Mai 2019");
    EXPECT_TRUE(program.fileWorker().busy().has_value()); // still held: the window did not wait
    session.share.open();
    EXPECT_TRUE(session.pumpUntil([&] { return program.fileWorker().idle(); }));
}

// Moved onto a monitor of another scaling, the window lays itself out again at its DPI: the
// client area and every control keep their size in twips, the text grows with them.
TEST_F(DesktopTest, AnotherMonitorsScalingLaysTheWindowOutAgain) {
    session.meeting();
    auto& window = session.start();
    HWND main = window.hwnd();
    LOGFONTW before{};
    GetObjectW(window.font(), sizeof(before), &before);
    RECT outer;
    GetWindowRect(main, &outer);
    RECT suggested{outer.left, outer.top, outer.left + 800, outer.top + 1000};

    // A small step (wine's screen without a display is small: the window must fit on it).
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    session.pump();

    EXPECT_EQ(window.dpi(), 120u);
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 660); // 7920 x 10920 twips at 120 DPI
    EXPECT_EQ(client.bottom, 910);
    EXPECT_EQ(sizeAndPlace(session.control("startListFiles")), (Place{268, 70, 261, 203}));
    EXPECT_LT(placeOf(session.control("cameraFiles")).right, 0);
    LOGFONTW after{};
    GetObjectW(window.font(), sizeof(after), &after);
    EXPECT_NEAR(std::abs(after.lfHeight), std::abs(before.lfHeight) * 1.25, 1.0);
}

// A click only highlights a folder and never moves the list, wherever it was scrolled to and
// wherever the entry is cut by the list's edge: the second click of a double click opens the
// folder the first one was on.
TEST_F(DesktopTest, DoubleClickOpensTheFolderUnderThePointerWhereverTheListIsScrolled) {
    const std::string deep = "c:\\d1\\d2\\d3\\d4\\d5\\d6";
    for (int i = 1; i <= 20; ++i)
        session.drives.makeFolder(deep + "\\s" + (i < 10 ? "0" : "") + std::to_string(i));
    for (bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled ? "scrolled to the end" : "as the list was drawn");
        session.fs.startFolder = deep;
        auto& window = session.start();
        HWND list = session.control("startListFolder");
        if (scrolled) {
            SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
            session.pump();
        }
        const auto top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
        EXPECT_EQ(top > 0, scrolled);
        // The entry cut by the list's lower edge (or the last one, when the list ends above
        // its edge), taken in the middle of what shows of it.
        RECT client;
        GetClientRect(list, &client);
        const auto lowest =
            LOWORD(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(20, client.bottom - 2)));
        RECT row;
        SendMessageW(list, LB_GETITEMRECT, lowest, reinterpret_cast<LPARAM>(&row));
        ASSERT_LT(row.top, client.bottom);
        const LPARAM at = MAKELPARAM(20, (row.top + std::min(row.bottom, client.bottom)) / 2);
        const auto under = [&] {
            return itemsOf(list).at(LOWORD(SendMessageW(list, LB_ITEMFROMPOINT, 0, at)));
        };
        const auto name = under();
        ASSERT_EQ(name.front(), 's');

        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(list, WM_LBUTTONUP, 0, at);
        session.pump();
        EXPECT_EQ(window.program().startListPanel.startListFolder.path(), deep);
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top);
        EXPECT_EQ(under(), name);

        SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(list, WM_LBUTTONUP, 0, at);
        session.pump();
        EXPECT_EQ(window.program().startListPanel.startListFolder.path(), deep + "\\" + name);
    }
}

// While the thread waits for a file another program holds, the windows are painted and nothing
// else runs: no click, no timer, so no tick of the automatic mode in the middle of a conversion.
TEST_F(DesktopTest, WaitForAHeldFileRepaintsAndRunsNothingElse) {
    session.meeting();
    auto& window = session.start();
    HWND main = window.hwnd();
    HWND box = session.control("cameraModelBox");
    const auto checked = SendMessageW(box, BM_GETCHECK, 0, 0);
    static bool timerRan = false;
    timerRan = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) { timerRan = true; });
    InvalidateRect(main, nullptr, TRUE);
    PostMessageW(box, BM_CLICK, 0, 0);

    pauseFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(GetUpdateRect(main, nullptr, FALSE)); // painted
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), checked);
    EXPECT_FALSE(timerRan);

    session.pump();
    EXPECT_NE(SendMessageW(box, BM_GETCHECK, 0, 0), checked);
    EXPECT_TRUE(session.pumpUntil([] { return timerRan; }));
    KillTimer(nullptr, timer);
}

// The run holds the thread from its start to its end: its window is drawn whole at once, its
// controls too, and once more with its lists full before it closes.
TEST_F(DesktopTest, RunWindowIsDrawnWholeFromTheStartAndWithItsListsFullAtTheEnd) {
    session.meeting();
    auto& window = session.start();
    session.chooseEntry("startListFiles", "a.evt");
    std::vector<bool> paintedAtTheEnd;
    std::vector<std::string> listsAtTheEnd;
    std::vector<ScopedConnection> watching;
    watching.emplace_back(window.program().runWindowOpened.connect([&](RunWindow& run) {
        watching.emplace_back(run.finished.connect([&](const StartListOutcome&) {
            HWND shown = window.runWindow()->hwnd();
            paintedAtTheEnd = paintedWholly(shown);
            for (HWND child : childrenOf(shown))
                if (classOf(child) == "ListBox")
                    listsAtTheEnd.push_back(std::to_string(itemsOf(child).size()));
        }));
    }));
    session.click("convertStartListButton");

    const std::vector<bool> everyOne(8, true); // the window, 3 labels, 3 lists, the progress
    EXPECT_EQ(session.runWindowPaintedAtStart, everyOne);
    EXPECT_EQ(paintedAtTheEnd, everyOne);
    EXPECT_EQ(listsAtTheEnd, (std::vector<std::string>{"2", "2", "0"}));
}

// A click on the empty space below the start lists keeps the one chosen (a list box would
// choose the last name), in the list and in the program.
TEST_F(DesktopTest, AClickBelowTheNamesKeepsTheChosenStartList) {
    session.meeting();
    auto& window = session.start();
    session.chooseEntry("startListFiles", "a.evt");
    HWND list = session.control("startListFiles");
    RECT inside;
    GetClientRect(list, &inside);
    const LPARAM below = MAKELPARAM(5, inside.bottom - 3);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, below);
    SendMessageW(list, WM_LBUTTONUP, 0, below);
    session.pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(window.program().startListPanel.startListFiles.fileName(), "a.evt");
    EXPECT_EQ(window.program().startListPanel.startListPath.caption(), "c:\\evt\\a.evt");
}

// Dragged larger, the window gives the room to the journal; it never gets smaller than its
// controls' layout; maximised, the size to come back to is kept. (Wine's screen without a
// display is hardly taller than the window: it grows in width here.)
TEST_F(DesktopTest, AGrownWindowGivesTheJournalTheRoomAndNeverShrinksBelowTheLayout) {
    session.meeting();
    auto& window = session.start();
    HWND main = window.hwnd();
    const auto files = sizeAndPlace(session.control("startListFiles"));
    RECT outer;
    GetWindowRect(main, &outer);
    const int frameWidth = (outer.right - outer.left) - 528;
    const int frameHeight = (outer.bottom - outer.top) - 728;

    SetWindowPos(main, nullptr, 0, 0, 600 + frameWidth, 728 + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    session.pump();
    EXPECT_EQ(sizeAndPlace(session.control("journalList")), (Place{8, 600, 584, 120}));
    EXPECT_EQ(sizeAndPlace(session.control("startListFiles")), files);
    EXPECT_EQ(window.program().clientWidth(), 9000);
    EXPECT_EQ(window.program().clientHeight(), 10920);

    MINMAXINFO limits{};
    SendMessageW(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 528 + frameWidth);
    EXPECT_EQ(limits.ptMinTrackSize.y, 728 + frameHeight);

    // Asked for less, by a window manager's hand or a program's, it keeps its smallest size.
    SetWindowPos(main, nullptr, 0, 0, 420, 520, SWP_NOMOVE | SWP_NOZORDER);
    session.pump();
    RECT small;
    GetClientRect(main, &small);
    EXPECT_EQ(small.right, 528);
    EXPECT_EQ(small.bottom, 728);
    SetWindowPos(main, nullptr, 0, 0, 600 + frameWidth, 728 + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    session.pump();

    ShowWindow(main, SW_MAXIMIZE);
    session.pump();
    if (IsZoomed(main)) { // wine's screen without a display may be too small to maximise in
        EXPECT_TRUE(window.program().maximised());
        EXPECT_EQ(window.program().clientWidth(), 9000);
        EXPECT_EQ(window.program().clientHeight(), 10920);
        ShowWindow(main, SW_RESTORE);
        session.pump();
    }

    // The next start comes back to that size.
    SendMessageW(main, WM_CLOSE, 0, 0);
    session.pump();
    auto& again = session.start();
    RECT client;
    GetClientRect(again.hwnd(), &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(sizeAndPlace(session.control("journalList")), (Place{8, 600, 584, 120}));
}

// Tall entries arriving keep the newest at the bottom of a full list: as rows of their own
// height, the list box scrolled by whole entries and left the newest one or two at the top with
// empty room below and the failure above them out of view.
TEST_F(DesktopTest, TallEntriesKeepTheJournalFullWithTheNewestAtTheBottom) {
    session.meeting();
    auto& window = session.start();
    auto& journal = window.program().journal;
    HWND list = session.control("journalList");
    const std::string why(60, 'x');
    journal.add(JournalKind::Failed, "13F1.cl : aucun fichier *.lif écrit");
    for (int i = 0; i < 3; ++i)
        journal.add(JournalKind::Warning,
                    std::to_string(20 + i) + "F1.cl : " + why + " " + why + " " + why + " fin");
    session.pump();

    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    ASSERT_GE(count, 2 + 3 * 3); // each long text on three lines at least
    RECT inside, last{};
    GetClientRect(list, &inside);
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                 reinterpret_cast<LPARAM>(&last));
    // Full: the newest line at the bottom, less than a line of room below it.
    EXPECT_LE(last.bottom, inside.bottom);
    EXPECT_LT(inside.bottom - last.bottom, last.bottom - last.top);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_TRUE(itemsOf(list).back().ends_with("x fin"));
    EXPECT_EQ(window.journal().entryOfRow(static_cast<std::size_t>(count - 1)),
              journal.entries().size() - 1);

    // A click on any line of an entry chooses the whole entry, as Ctrl+C copies it.
    const auto row =
        static_cast<WPARAM>(window.journal().firstRowOf(journal.entries().size() - 2) + 1);
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(row));
    SendMessageW(window.hwnd(), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(list)), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_GE(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 3);
}

// A failure pushed out of view stays counted above the journal until the operator clicks the
// mark, which scrolls it into view, or scrolls to it.
TEST_F(DesktopTest, AnUnreadFailureStaysMarkedUntilTheOperatorLooksAtIt) {
    session.meeting();
    auto& window = session.start();
    auto& journal = window.program().journal;
    HWND list = session.control("journalList");
    HWND mark = session.control("unreadMark");
    EXPECT_FALSE(IsWindowVisible(mark));

    journal.add(JournalKind::Failed, "13F1.cl : aucun fichier *.lif écrit : dossier absent");
    const auto failed = SendMessageW(list, LB_GETCOUNT, 0, 0) - 1;
    for (int i = 0; i < 20; ++i)
        journal.add(JournalKind::Done, std::to_string(20 + i) + "F1.cl : d:\\lif écrit");
    session.pump();
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), failed);
    EXPECT_TRUE(IsWindowVisible(mark));
    EXPECT_EQ(textOf(mark), "\u26A0 1 échec non lu");
    EXPECT_LT(placeOf(mark).bottom, placeOf(list).top);

    session.click("unreadMark");
    EXPECT_LE(SendMessageW(list, LB_GETTOPINDEX, 0, 0), failed);
    EXPECT_FALSE(IsWindowVisible(mark));

    // The scroll bar taken to the top by the user reads what comes into view.
    journal.add(JournalKind::Warning, "14F1.cl : pas de copie Temp14F1");
    journal.add(JournalKind::Failed, "15F1.cl : dossier absent");
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    EXPECT_EQ(textOf(mark), "\u26A0 1 échec et 1 avertissement non lus");
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    session.pump();
    EXPECT_FALSE(IsWindowVisible(mark));
}

TEST_F(DesktopTest, F1AndTheHelpMenuOpenTheGuide) {
    session.meeting();
    auto& window = session.start();
    SetFocus(session.control("startListFiles"));
    session.press(VK_F1);
    EXPECT_EQ(session.help.openings, 1);
    session.menu(1);
    SetFocus(session.control("workingFolder"));
    session.press(VK_F1);
    EXPECT_EQ(session.help.openings, 2);
    session.menu(3);
    EXPECT_EQ(session.help.openings, 3);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));

    // The real opening: guide.html beside the program, handed to the system (caught here);
    // none there names where it should be.
    const std::wstring folder = session.drives.native("c:\\prog").wstring();
    std::vector<std::wstring> launched;
    win32::Win32Help help(folder, [&](const std::wstring& file) -> INT_PTR {
        launched.push_back(file);
        return 33;
    });
    auto missing = help.openGuide();
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.where, utf8(folder + L"\\guide.html"));
    EXPECT_TRUE(launched.empty());
    session.drives.put("c:\\prog\\guide.html", "<html></html>");
    auto found = help.openGuide();
    EXPECT_TRUE(found.found && found.opened);
    EXPECT_EQ(launched, std::vector<std::wstring>{folder + L"\\guide.html"});
    auto refused = win32::Win32Help(folder, [](const std::wstring&) -> INT_PTR {
                       return SE_ERR_NOASSOC;
                   }).openGuide();
    EXPECT_FALSE(refused.opened);
    EXPECT_EQ(refused.why, "aucun navigateur n'est associé aux pages HTML sur ce PC");
}

// Pictures of every window for the operator's guide, over a meeting's folders, when asked for
// (./dev screenshots).
TEST_F(DesktopTest, Screenshots) {
    const char* folder = std::getenv("PASSERELLE_SCREENSHOTS");
    if (!folder || !*folder)
        GTEST_SKIP() << "PASSERELLE_SCREENSHOTS names no folder";
    std::string to = std::string(folder) + "\\win-";
    session.realConversions = true;
    session.clock.now = test::MeetingPictures::kAfternoon;
    test::MeetingPictures::write(session.drives, session.clock.now);
    session.appFolder = "c:\\Passerelle";
    session.drives.put("c:\\Passerelle\\TmpOmega\\TempDir.ini",
                       test::MeetingPictures::settingsLine());
    auto& window = session.start();
    auto& program = window.program();
    session.chooseEntry("startListFiles", "Meeting_ete.evt");
    writePicture(window.hwnd(), to + "onglet-listes.bmp");

    // The run window once its lists are full, just before it closes.
    std::vector<ScopedConnection> watching;
    watching.emplace_back(program.runWindowOpened.connect([&](RunWindow& run) {
        watching.emplace_back(run.finished.connect([&](const StartListOutcome&) {
            if (auto* view = window.runWindow())
                writePicture(view->hwnd(), to + "conversion.bmp");
        }));
    }));
    session.click("convertStartListButton");
    session.clickTab(1);
    session.click("autoModeButton");
    const std::string camera = test::MeetingPictures::kCamera;
    session.putSettled(camera + "\\2S1CAM.cl", test::MeetingPictures::menHundred());
    session.clock.advanceMs(61'000);
    program.autoMode.pollTimer.fire();
    session.clock.advanceMs(2'200); // whole: two looks 2.2 s apart
    program.autoMode.pollTimer.fire();
    session.pump();
    writePicture(window.hwnd(), to + "onglet-resultats.bmp");

    session.menu(1);
    writePicture(window.workingFolderDialog().hwnd(), to + "options.bmp");
    SendMessageW(window.workingFolderDialog().hwnd(), WM_CLOSE, 0, 0);
    session.pump();

    // LOGICA's import folder is away when the next race comes.
    const std::string import = test::MeetingPictures::kImport;
    std::filesystem::rename(session.drives.native(import),
                            session.drives.native(import + "-absent"));
    session.putSettled(camera + "\\3F1SEF.cl", test::MeetingPictures::womenFourHundred());
    session.clock.advanceMs(47'000);
    program.autoMode.pollTimer.fire();
    session.clock.advanceMs(2'200); // whole: two looks 2.2 s apart
    program.autoMode.pollTimer.fire();
    session.putSettled(camera + "\\6S1MIF.cl", test::MeetingPictures::raceNotInTheStartList());
    session.clock.advanceMs(28'000);
    program.autoMode.pollTimer.fire();
    session.clock.advanceMs(2'200); // whole: two looks 2.2 s apart
    program.autoMode.pollTimer.fire();
    session.pump();
    writePicture(window.hwnd(), to + "journal-echec.bmp");
    std::filesystem::rename(session.drives.native(import + "-absent"),
                            session.drives.native(import));
}

} // namespace

namespace {

// The status line joins the program's words (UTF-8) with paths in the system's code page
// (1252 here): each part must read as itself.
TEST(MixedLineTest, ReadsWordsAsUtf8AndPathsInTheCodePage) {
    struct Case {
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"13:20:00  Startlist.csv \xc3\xa9"
         "crit dans c:\\cam",
         L"13:20:00  Startlist.csv \u00e9crit dans c:\\cam"},
        {"c:\\\xe9t\xe9\\1F1.lif \xc3\xa9"
         "crit",
         L"c:\\\u00e9t\u00e9\\1F1.lif \u00e9crit"},
        {"d:\\r\xe9sultats", L"d:\\r\u00e9sultats"},
        {"\xe9", L"\u00e9"},
        {"\xc3", L"\u00c3"},
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win32::mixedLine(c.bytes), c.shown) << c.bytes;
}

// Two programs on one settings folder: the second is refused; the first's window carries the
// settings' tag for the second to find, and the second's call reaches the first through its loop.
TEST(Win32SingleInstance, ASecondOnTheSameSettingsIsRefusedAndItsCallReachesTheFirst) {
    const std::string folder = "c:\\test-" + std::to_string(GetCurrentProcessId());
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    {
        win32::Win32SingleInstance first(folder);
        first.setWindow(window);
        int calls = 0;
        ASSERT_TRUE(first.becomeTheOne([&] { ++calls; }));
        EXPECT_NE(GetPropW(window, L"Passerelle.Settings"), nullptr);
        {
            win32::Win32SingleInstance second(folder);
            EXPECT_FALSE(second.becomeTheOne([] {}));
        }
        MSG call{};
        call.hwnd = window;
        call.message = RegisterWindowMessageW(L"Passerelle.CalledAgain");
        EXPECT_TRUE(first.take(call));
        EXPECT_EQ(calls, 1);
        call.message = WM_USER;
        EXPECT_FALSE(first.take(call));

        win32::Win32SingleInstance elsewhere(folder + "\\other");
        EXPECT_TRUE(elsewhere.becomeTheOne([] {}));
    }
    // Gone with its program: the next start is the one.
    win32::Win32SingleInstance next(folder);
    EXPECT_TRUE(next.becomeTheOne([] {}));
    EXPECT_EQ(GetPropW(window, L"Passerelle.Settings"), nullptr);
    DestroyWindow(window);
}

} // namespace
