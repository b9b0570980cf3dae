// The file system on real Windows drives (or wine's): what only means something there.
#include "platform/WindowsFileSystem.h"
#include "platform/Clock.h"
#include "platform/NativePath.h"
#include "platform/Pause.h"
#include "platform/SystemFileSystem.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include "support/OtherProgram.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <thread>

namespace passerelle {
namespace {

namespace fs = std::filesystem;

// Looks for the export wine_get_version in ntdll, which is already loaded in every process, so
// nothing new is loaded. It returns false when either lookup fails. The tests below use it to skip
// or loosen expectations where wine behaves unlike Windows.
bool runsUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A fresh folder under the system's temporary folder, removed afterwards; the test's current
// folder is put back as it was.
class SystemTempFolder {
public:
    // The name joins the process id and a counter that all instances share. Several folders in one
    // test, and test processes running side by side, each get their own folder.
    SystemTempFolder() {
        static std::atomic<unsigned> counter{0};
        // GetTempPathW returns at most MAX_PATH characters plus the terminator. The zeroed buffer
        // keeps the string terminated even if the call fails.
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        native_ =
            fs::path(temp) / (L"passerelle-windows-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++counter));
        fs::create_directories(native_);
        // If the native path cannot be turned into a program path, path_ is left empty rather than
        // throwing.
        path_ = programPathFromWindows(native_.native()).value_or("");
        // Saved because several tests move the process into this folder with SetCurrentDirectoryW.
        // The destructor puts it back.
        savedCurrent_ = fs::current_path();
    }
    ~SystemTempFolder() {
        std::error_code ec;
        // Restored before removal, because Windows will not delete a folder that is some process's
        // current directory.
        fs::current_path(savedCurrent_, ec);
        // Tests mark entries read-only, hidden or system. Resetting every entry to normal lets
        // remove_all delete them. The error_code overloads keep the destructor from throwing.
        for (auto it = fs::recursive_directory_iterator(native_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(native_, ec);
    }
    SystemTempFolder(const SystemTempFolder&) = delete;
    SystemTempFolder& operator=(const SystemTempFolder&) = delete;

    const std::string& path() const { return path_; } // a program path, "c:\...\passerelle-..."
    const fs::path& native() const { return native_; }
    std::string join(const std::string& name) const { return winpath::join(path_, name); }

private:
    // The folder as std::filesystem sees it, used for direct Win32 and std calls that bypass
    // WindowsFileSystem.
    fs::path native_;
    // The same folder in the program's own path form, which is what WindowsFileSystem takes and
    // returns.
    std::string path_;
    fs::path savedCurrent_;
};

// Sorts case-insensitively, so comparisons do not depend on the order the enumeration returns. For
// example {"b.cl", "A.cl", "a2.CL"} becomes A.cl, a2.CL, b.cl, because '.' sorts before '2'.
std::vector<std::string> sortedAsListed(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return text::lessIgnoringCase(a, b);
    });
    return names;
}

// Bit 0 of the GetLogicalDrives mask is A:, so letter c is bit c - 'a'; 'q' is bit 16. It returns
// the first unused letter from q to y, or 0 when all are taken.
char missingDriveLetter() {
    DWORD mask = GetLogicalDrives();
    for (char c = 'q'; c <= 'y'; ++c)
        if (!((mask >> (c - 'a')) & 1u))
            return c;
    return 0;
}

// A drive other than `drive` whose root can be listed (z: under wine), if any.
std::optional<std::string> anotherDrive(WindowsFileSystem& fs, const std::string& drive) {
    // Only a drive that differs from `drive` (compared by equalDrive) and whose root folderExists
    // accepts is returned. The first such drive in the order drives() gives is chosen.
    for (const auto& d : fs.drives())
        if (!winpath::equalDrive(d, drive) && fs.folderExists(winpath::rootOf(d)))
            return d;
    return std::nullopt;
}

// drives() must come back sorted and spelled as a lowercase letter plus colon. Each drive's
// current folder must lie on that same drive, and c: must always be among them.
TEST(WindowsDrives, LettersAsTheSystemReportsThem) {
    WindowsFileSystem fs;
    auto drives = fs.drives();
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
    for (const auto& d : drives) {
        EXPECT_TRUE(d.size() == 2 && d[0] >= 'a' && d[0] <= 'z' && d[1] == ':') << d;
        EXPECT_TRUE(winpath::equalDrive(winpath::driveOf(fs.currentFolder(d)), d)) << d;
    }
    EXPECT_NE(std::find(drives.begin(), drives.end(), "c:"), drives.end());
    // Wine maps z: to the Unix root, so it must be listed there too.
    if (runsUnderWine()) { // wine's z: is the Unix root
        EXPECT_NE(std::find(drives.begin(), drives.end(), "z:"), drives.end());
    }
}

// The process's current folder is set to a root so that both processCurrentFolder and
// currentFolder("c:") must return it with its trailing separator and the system's upper case. The
// lowercase drive passed in does not change the answer.
TEST(WindowsDrives, RootsKeepTheirSeparator) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    EXPECT_EQ(fs.processCurrentFolder(), "C:\\");
    EXPECT_EQ(fs.currentFolder("c:"), "C:\\");
    // A backslash root, a bare drive and a forward-slash root must all be accepted as the same
    // root. Each must be listed, with its Windows folder found whatever its case.
    for (const char* root : {"c:\\", "C:", "c:/"}) {
        EXPECT_TRUE(fs.folderExists(root)) << root;
        auto folders = fs.listFolders(root);
        ASSERT_TRUE(folders) << folders.message();
        EXPECT_NE(std::find_if(
                      folders->begin(), folders->end(),
                      [](const std::string& n) { return text::equalIgnoringCase(n, "windows"); }),
                  folders->end())
            << root;
    }
}

TEST(WindowsDrives, EachDriveKeepsItsCurrentFolder) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    ASSERT_TRUE(fs.createFolder(temp.join("meet")));
    // The process's current folder is set through the system, not through fs. This shows that fs
    // reads it back from the system.
    ASSERT_TRUE(SetCurrentDirectoryW((temp.native() / L"meet").c_str()));
    const auto drive = winpath::driveOf(temp.path());
    EXPECT_EQ(fs.processCurrentFolder(), temp.join("meet"));
    EXPECT_EQ(fs.currentFolder(drive), temp.join("meet"));
    EXPECT_EQ(fs.currentFolder(std::string{static_cast<char>(drive[0] ^ 0x20), ':'}),
              temp.join("meet")); // the other case of the letter

    // Another drive's current folder is the one the system keeps for it (the hidden "=X:"
    // variable a command prompt sets), its root when there is none or it has gone.
    auto other = anotherDrive(fs, drive);
    // With a single listable drive there is nothing to compare against, so the rest is skipped.
    if (!other)
        GTEST_SKIP() << "no second drive";
    // The first folder at the other drive's root gives a folder known to exist for the second row.
    auto folders = fs.listFolders(winpath::rootOf(*other));
    ASSERT_TRUE(folders && !folders->empty());
    const auto kept = winpath::join(winpath::rootOf(*other), folders->front());
    // The variable is named "=" plus the drive in upper case, for example "=D:".
    const std::wstring variable = L"=" + wideFromBytes(text::toUpper1252(*other));
    struct Row {
        std::optional<std::string> set;
        std::string expected;
    };
    // The three rows are: no variable gives the root; an existing folder gives that folder; a
    // folder that does not exist gives the root again.
    const Row rows[] = {
        {std::nullopt, winpath::rootOf(*other)},
        {kept, kept},
        {winpath::join(winpath::rootOf(*other), "passerelle-no-such-folder"),
         winpath::rootOf(*other)},
    };
    for (const auto& row : rows) {
        // A null value deletes the variable, which is how the first row's "none" state is made.
        SetEnvironmentVariableW(variable.c_str(),
                                row.set ? wideFromBytes(*row.set).c_str() : nullptr);
        EXPECT_EQ(fs.currentFolder(*other), row.expected) << row.set.value_or("(none)");
    }
    // Removed at the end so the variable does not leak into later tests in the same process.
    SetEnvironmentVariableW(variable.c_str(), nullptr);
}

TEST(WindowsDrives, MissingDriveIsReported) {
    WindowsFileSystem fs;
    const char letter = missingDriveLetter();
    // This fails when every letter from q to y is in use, since no unused drive could then be
    // found.
    ASSERT_NE(letter, 0);
    const std::string drive{letter, ':'};
    const auto file = drive + "\\meet\\x.evt";
    // Every operation on an absent drive must report the same message, naming the full path given.
    const auto expected = "chemin inaccessible " + file + " : lecteur introuvable";
    EXPECT_EQ(fs.readFile(file).message(), expected);
    EXPECT_EQ(fs.createFile(file).message(), expected);
    EXPECT_EQ(fs.fileInfo(file).message(), expected);
    EXPECT_EQ(fs.removeFile(file).message(), expected);
    EXPECT_EQ(fs.rename(file, "c:\\x").message(), expected);
    EXPECT_EQ(fs.listFiles(drive + "\\meet").message(),
              "chemin inaccessible " + drive + "\\meet : lecteur introuvable");
    EXPECT_EQ(fs.createFolder(drive + "\\meet").message(),
              "chemin inaccessible " + drive + "\\meet : lecteur introuvable");
    // Queries that answer yes or no return false here rather than an error, and currentFolder
    // falls back to the drive's root.
    EXPECT_FALSE(fs.folderExists(drive + "\\"));
    EXPECT_FALSE(fs.isLockedByAnotherProgram(file));
    EXPECT_EQ(fs.currentFolder(drive), drive + "\\");
}

TEST(WindowsFileSystem, ReportsWhatFailsInWords) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    ASSERT_TRUE(fs.createFolder(temp.join("folder")));
    // Durability::Renamed is enough here, since only the file's existence matters below.
    ASSERT_TRUE(writeFileAtomically(fs, temp.join("file.evt"), "x", Durability::Renamed));
    const auto t = temp.path();
    struct Row {
        Status status;
        std::string message;
    };
    // Each status is taken when the array is built, in row order. So "folder" and "file.evt"
    // already exist, and the last row re-creates an existing folder, which must succeed with an
    // empty message.
    const Row rows[] = {
        {fs.readFile(t + "\\missing.evt").status(),
         "impossible d'ouvrir le fichier " + t + "\\missing.evt : introuvable"},
        {fs.readFile(t + "\\folder").status(),
         "impossible d'ouvrir le fichier " + t + "\\folder : c'est un dossier"},
        {fs.createFile(t + "\\nope\\x.csv").status(),
         "impossible de créer le fichier " + t + "\\nope\\x.csv : dossier introuvable"},
        {fs.createFile(t + "\\folder").status(),
         "impossible de créer le fichier " + t + "\\folder : c'est un dossier"},
        {fs.createFolder(t + "\\file.evt"),
         "impossible de créer le dossier " + t + "\\file.evt : un fichier porte ce nom"},
        {fs.createFolder(t + "\\nope\\sub"),
         "impossible de créer le dossier " + t + "\\nope\\sub : introuvable"},
        {fs.removeFile(t + "\\missing.evt"),
         "impossible de supprimer le fichier " + t + "\\missing.evt : introuvable"},
        {fs.listFiles(t + "\\nope").status(),
         "impossible de lire le dossier " + t + "\\nope : introuvable"},
        {fs.fileInfo(t + "\\folder").status(),
         "impossible de lire le fichier " + t + "\\folder : c'est un dossier"},
        {fs.createFolder(t + "\\folder"), ""},
    };
    // Comparing message() alone also covers success: only the last row expects an empty message.
    for (const auto& row : rows)
        EXPECT_EQ(row.status.message(), row.message);
}

TEST(WindowsFileSystem, RefusesNamesWindowsWouldMisread) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const auto t = temp.path();
    struct Row {
        std::string path;
        const char* reason;
    };
    // The first four rows hold a character Windows forbids or reads specially. The last three use
    // device names, which Windows reserves with or without an extension and even as a folder in
    // the middle of a path.
    const Row rows[] = {
        {t + "\\a:b.lif", "nom invalide"}, // the stream "b.lif" of a file "a"
        {t + "\\*.cl", "nom invalide"},
        {t + "\\x?.cl", "nom invalide"},
        {t + "\\a\x01.cl", "nom invalide"},
        {t + "\\nul", "nom réservé par Windows"}, // everything written there is lost
        {t + "\\con.lif", "nom réservé par Windows"},
        {t + "\\COM1\\x.lif", "nom réservé par Windows"},
    };
    // createFile and listFiles must refuse each path with the same message.
    for (const auto& row : rows) {
        auto expected = "chemin inaccessible " + row.path + " : " + row.reason;
        EXPECT_EQ(fs.createFile(row.path).message(), expected);
        EXPECT_EQ(fs.listFiles(row.path).message(), expected);
    }
    // The folder stays empty, so the refusal comes before the system ever sees the name. No
    // stream-bearing "a" and no file named like a device is left behind.
    EXPECT_TRUE(fs::is_empty(temp.native()));
}

TEST(WindowsFileSystem, FileLargerThanMemoryIsRefusedNotRead) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const auto native = temp.native() / L"huge.evt";
    // An empty file is created first so that resize_file has something to extend.
    std::ofstream(native).close();
    // Sparse: no room on the disk, but more memory than a meeting's PC has.
    fs::resize_file(native, std::uintmax_t{1} << 33);
    const auto path = temp.join("huge.evt");
    EXPECT_EQ(fs.readFile(path).message(),
              "impossible de lire le fichier " + path + " : trop volumineux (plus de 1 Go)");
}

TEST(WindowsFileSystem, NamesTravelThroughCodePage1252) {
    // The byte values below are the code page 1252 spellings of the names. Under another ANSI code
    // page they would name other characters, so the test stops.
    ASSERT_EQ(GetACP(), 1252u) << "these tests expect the ANSI code page 1252";
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const std::string name = "\xC9t\xE9 100m.cl"; // "Été 100m.cl"
    // The length of 10 is given explicitly because the bytes hold a NUL, which would otherwise end
    // the literal. readFile must return CR, LF, NUL and 0xFF untouched.
    const std::string bytes("D\xE9part\r\n\x00\xFF", 10);
    ASSERT_TRUE(fs.createFolder(temp.join("R\xE9sultats")));
    ASSERT_TRUE(writeFileAtomically(fs, temp.join(name), bytes, Durability::Flushed));
    // Checked through wide native names, to show the 1252 bytes were turned into the right UTF-16
    // characters on disk rather than stored as raw bytes.
    EXPECT_TRUE(fs::exists(temp.native() / L"\u00C9t\u00E9 100m.cl"));
    EXPECT_TRUE(fs::is_directory(temp.native() / L"R\u00E9sultats"));
    EXPECT_EQ(*fs.listFiles(temp.path()), std::vector<std::string>{name});
    EXPECT_EQ(*fs.listFolders(temp.path()), std::vector<std::string>{"R\xE9sultats"});
    EXPECT_EQ(*fs.readFile(temp.join(name)), bytes);
    // A 1252 path must come back from programPathFromNative byte for byte.
    EXPECT_EQ(programPathFromNative(temp.join("R\xE9sultats")), temp.join("R\xE9sultats"));

    // A name the code page cannot write shows with "?" and opens nothing: above all not the
    // look-alike file "Lodz.cl" a best-fit conversion of "Łodz.cl" would give.
    std::fstream(temp.native() / L"\u0141odz.cl", std::ios::out) << "other";
    ASSERT_TRUE(writeFileAtomically(fs, temp.join("Lodz.cl"), "lodz", Durability::Renamed));
    // Three names are listed. The one 1252 cannot write shows "?" in place of its first character,
    // and it stays separate from the real Lodz.cl.
    EXPECT_EQ(sortedAsListed(*fs.listFiles(temp.path())),
              (std::vector<std::string>{"?odz.cl", "Lodz.cl", name}));
    // "?" is itself a forbidden name character, so asking for the shown name is refused instead of
    // opening any file.
    EXPECT_EQ(fs.readFile(temp.join("?odz.cl")).message(),
              "chemin inaccessible " + temp.join("?odz.cl") + " : nom invalide");
    // Lodz.cl keeps its own contents, so the unwritable name never reached it.
    EXPECT_EQ(*fs.readFile(temp.join("Lodz.cl")), "lodz");
}

TEST(WindowsFileSystem, ListingKeepsCaseAndLeavesOutHiddenEntries) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    // Each file's content is its own name, which lets later reads tell which file was opened.
    for (const char* name : {"b.cl", "A.cl", "a2.CL", "hidden.cl"})
        ASSERT_TRUE(writeFileAtomically(fs, temp.join(name), name, Durability::Renamed));
    for (const char* name : {"Sub", "system"})
        ASSERT_TRUE(fs.createFolder(temp.join(name)));
    // The hidden file and the system folder must both be left out of the listings below.
    ASSERT_TRUE(SetFileAttributesW((temp.native() / L"hidden.cl").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW((temp.native() / L"system").c_str(),
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM));

    // The names keep the case they were written with. listFiles shows no folder, and listFolders
    // shows no file.
    EXPECT_EQ(sortedAsListed(*fs.listFiles(temp.path())),
              (std::vector<std::string>{"A.cl", "a2.CL", "b.cl"}));
    EXPECT_EQ(*fs.listFolders(temp.path()), std::vector<std::string>{"Sub"});

    // Names are found whatever their case, and a new file under another case replaces the
    // old one instead of standing beside it.
    EXPECT_EQ(*fs.readFile(temp.join("B.CL")), "b.cl");
    EXPECT_TRUE(fs.folderExists(temp.join("SUB")));
    // "A.cl" already exists, so writing "A.CL" must replace it. The count stays at three, and the
    // content can be read back under a third spelling.
    ASSERT_TRUE(writeFileAtomically(fs, temp.join("A.CL"), "new", Durability::Flushed));
    auto files = *fs.listFiles(temp.path());
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(*fs.readFile(temp.join("a.cl")), "new");
}

TEST(WindowsFileSystem, FileInfoGivesSizeAndUnixTime) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    SystemClock clock;
    ASSERT_TRUE(writeFileAtomically(fs, temp.join("x.cl"), "12345", Durability::Renamed));
    auto info = fs.fileInfo(temp.join("x.cl"));
    ASSERT_TRUE(info) << info.message();
    EXPECT_EQ(info->size, 5u);
    // One minute in nanoseconds: 60 × 10^9.
    constexpr std::int64_t kMinute = 60'000'000'000;
    // modifiedNs is in Unix-epoch nanoseconds like SystemClock::nowNs. The absolute difference
    // accepts a clock slightly ahead of or behind the file time.
    EXPECT_LT(std::llabs(info->modifiedNs - clock.nowNs()), kMinute);
}

// Another program holding a file open for a while: file_peer, started and waited for.
class Holder {
public:
    // Holds `native` open for reading for `ms`, sharing as `share` says ("none", "read",
    // "read-write"); returns once it holds it.
    Holder(const fs::path& native, int ms, const char* share) {
        // Together with the process id, this counter makes each holder's event name unique, so
        // concurrent holders do not signal one another.
        static std::atomic<unsigned> counter{0};
        const auto event = "passerelle-hold-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++counter);
        // A manual-reset named event, created unsignalled. Its name goes on the child's command
        // line, and the child is expected to signal it once it has the file open.
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
        // The program path and the file path are quoted so that spaces in either stay one
        // argument.
        std::wstring line = L"\"" + test::programBesideThisOne("file_peer").wstring() +
                            L"\" hold \"" + native.wstring() + L"\" " + std::to_wstring(ms) + L" " +
                            wideFromBytes(share) + L" " + wideFromBytes(event);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into its command-line buffer, which is why a mutable
        // std::wstring buffer is passed.
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            // Only the process handle is needed, to wait for the child's end. The thread handle is
            // closed at once.
            CloseHandle(process.hThread);
            process_ = process.hProcess;
            HANDLE both[] = {ready, process_};
            // WAIT_OBJECT_0 means the event came first. If the child exits or 20 seconds pass
            // before it signals, holding_ stays false.
            holding_ = WaitForMultipleObjects(2, both, FALSE, 20'000) == WAIT_OBJECT_0;
        }
        // Closed whatever the outcome; the event was only needed for the wait above.
        CloseHandle(ready);
    }
    // Waits up to 20 seconds for the child to finish its hold, so the file is released before the
    // next round or the folder's removal.
    ~Holder() {
        if (process_) {
            WaitForSingleObject(process_, 20'000);
            CloseHandle(process_);
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holding() const { return holding_; }

private:
    // Null when CreateProcessW failed; the destructor then has nothing to wait for.
    HANDLE process_ = nullptr;
    bool holding_ = false;
};

// The waits the writer asks for, waited for real.
class TimedPauses {
public:
    // Declared before pause_, so it is already zero before the lambda that adds to it exists, and
    // it still exists while that lambda does.
    int totalMs = 0;

private:
    // As these tests use it, the callback receives each wait the writer asks for while this object
    // lives. Sleeping for real gives the holder time to let go.
    ScopedPause pause_{[this](std::chrono::milliseconds ms) {
        totalMs += static_cast<int>(ms.count());
        std::this_thread::sleep_for(ms);
    }};
};

// Another program (an antivirus, the camera software reading Startlist.csv) holds the file
// without letting it be deleted or replaced: a short hold is waited out, a long one is told
// once the waits are over, the old file whole and nothing left beside it.
TEST(WindowsFileSystem, FileHeldByAnotherProgramIsWaitedForTwoSeconds) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const auto file = temp.join("Startlist.csv");
    const auto native = temp.native() / L"Startlist.csv";
    struct Row {
        int holdMs;
        bool written;
    };
    // A 300 ms hold ends within the writer's waits, while a 5000 ms hold outlasts all of them.
    for (const Row row : {Row{300, true}, Row{5000, false}}) {
        SCOPED_TRACE(row.holdMs);
        // Rewritten each round, so the second round starts from "old" again whatever the first one
        // did.
        ASSERT_TRUE(writeFileAtomically(fs, file, "old", Durability::Flushed));
        // Sharing read-write but not delete means the file can be neither deleted nor replaced
        // while held.
        Holder holder(native, row.holdMs, "read-write");
        ASSERT_TRUE(holder.holding());
        TimedPauses pauses;
        auto s = writeFileAtomically(fs, file, "new", Durability::Flushed);
        // In both cases the file is whole and no temporary file is left beside it.
        EXPECT_EQ(*fs.readFile(file), row.written ? "new" : "old");
        EXPECT_EQ(*fs.listFiles(temp.path()), std::vector<std::string>{"Startlist.csv"});
        if (row.written) {
            EXPECT_TRUE(s) << s.message();
            EXPECT_GT(pauses.totalMs, 0);
            // Some wait happened, but the writer stopped waiting as soon as the hold ended, before
            // spending all 2000 ms.
            EXPECT_LT(pauses.totalMs, 2000);
        } else {
            EXPECT_EQ(s.message(), "impossible de remplacer le fichier " + file +
                                       " : fichier utilisé par un autre programme");
            // Exactly 2000 ms means every wait was spent before the refusal was reported.
            EXPECT_EQ(pauses.totalMs, 2000);
        }
    }
}

// Access denied over a plain file is how Windows refuses a file that someone is deleting while
// others still hold it open: waited for as well, until the last holder lets it go.
TEST(WindowsFileSystem, FileBeingDeletedIsWaitedFor) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const auto file = temp.join("1F1.lif");
    const auto native = (temp.native() / L"1F1.lif").wstring();
    ASSERT_TRUE(writeFileAtomically(fs, file, "old", Durability::Flushed));
    // Sharing delete lets DeleteFileW succeed while this handle stays open. The file is then
    // pending deletion, and the system answers access denied over it.
    HANDLE holder = CreateFileW(native.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(DeleteFileW(native.c_str()));
    int waits = 0;
    // No real sleep: the callback counts waits and releases the handle at the third, so the write
    // can succeed only if it keeps waiting through three access-denied answers.
    ScopedPause pause([&](std::chrono::milliseconds) {
        if (++waits == 3)
            CloseHandle(holder);
    });
    auto s = writeFileAtomically(fs, file, "new", Durability::Flushed);
    // If the writer stopped before the third wait, the handle is still open and is closed here.
    if (waits < 3)
        CloseHandle(holder);
    EXPECT_TRUE(s) << s.message();
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(*fs.readFile(file), "new");
}

// What no wait would mend fails at once, with its reason.
TEST(WindowsFileSystem, ReadOnlyFileOrFolderInTheWayFailsAtOnce) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    ASSERT_TRUE(writeFileAtomically(fs, temp.join("1F1.lif"), "old", Durability::Flushed));
    // The read-only attribute makes Windows refuse the replacement with access denied, which must
    // not be mistaken for a held file.
    ASSERT_TRUE(SetFileAttributesW((temp.native() / L"1F1.lif").c_str(), FILE_ATTRIBUTE_READONLY));
    // A folder carrying a file's name must also be refused at once.
    ASSERT_TRUE(fs.createFolder(temp.join("2F1.lif")));
    struct Row {
        std::string file;
        std::string message;
    };
    const Row rows[] = {
        {temp.join("1F1.lif"), "impossible de remplacer le fichier " + temp.join("1F1.lif") +
                                   " : fichier en lecture seule"},
        {temp.join("2F1.lif"),
         "impossible de remplacer le fichier " + temp.join("2F1.lif") + " : c'est un dossier"},
        {temp.join("nope\\3F1.lif"),
         "impossible de créer le fichier " + temp.join("nope\\3F1.lif") + " : dossier introuvable"},
    };
    for (const auto& row : rows) {
        // Wine replaces a read-only file where Windows refuses: that case is the refusal's own
        // (RefusalsAnotherProgramCausesAreHeld).
        if (runsUnderWine() && row.message.ends_with("lecture seule"))
            continue;
        TimedPauses pauses;
        auto s = writeFileAtomically(fs, row.file, "new", Durability::Flushed);
        EXPECT_EQ(s.message(), row.message);
        // None of these refusals may be marked as held by another program, and none may wait.
        EXPECT_FALSE(s.heldByAnotherProgram());
        EXPECT_EQ(pauses.totalMs, 0) << row.file;
    }
    // Under wine the read-only row is skipped, so the old content is only checked on Windows.
    if (!runsUnderWine()) {
        EXPECT_EQ(*fs.readFile(temp.join("1F1.lif")), "old");
    }
    // Only 1F1.lif is listed: the folder stays out of listFiles, and no temporary file is left.
    EXPECT_EQ(sortedAsListed(*fs.listFiles(temp.path())), std::vector<std::string>{"1F1.lif"});
}

// What each refusal of the system becomes, whether wine reproduces it or not.
TEST(WindowsFileSystem, RefusalsAnotherProgramCausesAreHeld) {
    // An attributes value that stands for a failed lookup of the target.
    constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;
    struct Row {
        DWORD error, attributes, lookupError;
        bool held;
        const char* reason;
    };
    // Each row gives the error that was refused, the target's attributes, and the error from
    // looking it up. Access denied counts as held over a plain file, or when the lookup is denied
    // too (a file being deleted). A read-only file, a folder or a vanished file is not held.
    const Row rows[] = {
        {ERROR_SHARING_VIOLATION, kNoAttributes, 0, true, "fichier utilisé par un autre programme"},
        {ERROR_LOCK_VIOLATION, kNoAttributes, 0, true, "fichier utilisé par un autre programme"},
        {ERROR_USER_MAPPED_FILE, kNoAttributes, 0, true, "fichier utilisé par un autre programme"},
        {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_ARCHIVE, 0, true,
         "fichier utilisé par un autre programme"},
        {ERROR_ACCESS_DENIED, kNoAttributes, ERROR_ACCESS_DENIED, true, // being deleted
         "fichier utilisé par un autre programme"},
        {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, false,
         "fichier en lecture seule"},
        {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY, 0, false, "c'est un dossier"},
        {ERROR_ACCESS_DENIED, kNoAttributes, ERROR_FILE_NOT_FOUND, false, "accès refusé"},
        {ERROR_PATH_NOT_FOUND, kNoAttributes, 0, false, "introuvable"},
        {ERROR_DISK_FULL, kNoAttributes, 0, false, "disque plein"},
    };
    for (const auto& row : rows) {
        // refusalOf is called directly, so refusals wine never produces are covered as well.
        auto s = refusalOf("impossible de remplacer le fichier", "c:\\x.lif", row.error,
                           row.attributes, row.lookupError);
        EXPECT_EQ(s.heldByAnotherProgram(), row.held) << row.error << " " << row.attributes;
        EXPECT_EQ(s.message(),
                  std::string("impossible de remplacer le fichier c:\\x.lif : ") + row.reason);
    }
}

// Our looks at a camera file share everything: the camera may reopen it to write, delete it or
// replace it while we read it or ask whether it is still held.
TEST(WindowsFileSystem, CameraKeepsItsFileWhileWeLookAtIt) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const auto file = temp.join("12S2CAF.cl");
    const auto native = (temp.native() / L"12S2CAF.cl").wstring();
    const auto other = (temp.native() / L"new.tmp").wstring();
    struct Camera {
        const char* does;
        std::function<bool()> act;
        // Windows 10 replaces a file others hold open, when they share deleting; wine, as
        // Windows did before, refuses to replace any file someone holds open.
        bool refusedUnderWine = false;
        // The probe shares no writing, so that it sees a writer that lets others read: in the
        // instant it is open, a reopen to write is refused (it is asked only of a file waited
        // for, never while reading).
        bool refusedWhileProbing = false;
    };
    const Camera cameras[] = {
        {"reopens it to write",
         [&] {
             // CREATE_ALWAYS opens the existing file for writing and truncates it, as a camera
             // rewriting its file would.
             HANDLE h = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
             bool ok = h != INVALID_HANDLE_VALUE;
             if (ok)
                 CloseHandle(h);
             return ok;
         },
         false, true},
        {"deletes it",
         [&] {
             return DeleteFileW(native.c_str()) != FALSE;
         }},
        {"replaces it",
         [&] {
             // A complete new file is written beside the target and then moved over it with
             // replacement.
             std::ofstream(fs::path(other)) << "new";
             return MoveFileExW(other.c_str(), native.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
         },
         true},
    };
    for (const auto& camera : cameras) {
        for (bool reading : {true, false}) {
            SCOPED_TRACE(std::string(camera.does) +
                         (reading ? " while we read it" : " while we probe it"));
            // Rewritten each round, because the previous camera action may have deleted, truncated
            // or replaced it.
            ASSERT_TRUE(writeFileAtomically(fs, file, "result", Durability::Renamed));
            bool cameraDidIt = false;
            int looks = 0;
            // As the assertions require, the hook runs once per look, while fs has the file open,
            // so the camera acts during that instant.
            fs.whileLooking = [&](const std::string& path) {
                EXPECT_EQ(path, file);
                ++looks;
                cameraDidIt = camera.act();
            };
            if (reading)
                EXPECT_TRUE(fs.readFile(file));
            else
                EXPECT_FALSE(fs.isLockedByAnotherProgram(file));
            // Cleared so that the writes at the top of the next round run without the camera.
            fs.whileLooking = nullptr;
            EXPECT_EQ(looks, 1);
            // Only the two expected refusals may stop the camera; every other action must succeed.
            if ((camera.refusedUnderWine && runsUnderWine()) ||
                (camera.refusedWhileProbing && !reading))
                EXPECT_FALSE(cameraDidIt);
            else
                EXPECT_TRUE(cameraDidIt) << GetLastError();
        }
    }
}

// Held open by another program for writing, or so that nobody may read it: seen, a writer
// that lets others read included (the camera writing its file in pieces); a reader is not.
TEST(WindowsFileSystem, LockedWhileAnotherProgramWritesItOrSharesNothing) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    const auto file = temp.join("12S2CAF.cl");
    const auto native = (temp.native() / L"12S2CAF.cl").wstring();
    ASSERT_TRUE(writeFileAtomically(fs, file, "result", Durability::Renamed));
    // With no other holder, neither an existing nor a missing file counts as locked.
    EXPECT_FALSE(fs.isLockedByAnotherProgram(file));
    EXPECT_FALSE(fs.isLockedByAnotherProgram(temp.join("missing.cl")));
    struct Row {
        DWORD access;
        DWORD share;
        bool locked;
        bool readable;
    };
    // A holder counts as locked when it writes or shares no reading. readFile fails only when the
    // holder does not share reading; read-only holders that share reading are neither.
    const Row rows[] = {
        {GENERIC_WRITE, 0, true, false},
        {GENERIC_WRITE, FILE_SHARE_WRITE, true, false},
        {GENERIC_READ, 0, true, false},
        {GENERIC_WRITE, FILE_SHARE_READ, true, true},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, true},
        {GENERIC_READ, FILE_SHARE_READ, false, true},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, true},
    };
    for (const auto& row : rows) {
        // Each row opens its own handle and closes it before the next, so the rows do not stack.
        HANDLE holder =
            CreateFileW(native.c_str(), row.access, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_EQ(fs.isLockedByAnotherProgram(file), row.locked) << row.access << " " << row.share;
        auto read = fs.readFile(file);
        if (!row.readable)
            EXPECT_EQ(read.message(), "impossible d'ouvrir le fichier " + file +
                                          " : fichier utilisé par un autre programme");
        else
            EXPECT_EQ(*read, "result");
        CloseHandle(holder);
    }
    EXPECT_FALSE(fs.isLockedByAnotherProgram(file));
}

// One enumeration for the whole folder: the system is handed the folder's path once, and
// nothing for each file.
TEST(WindowsFileSystem, ListingWithFactsMakesNoCallPerFile) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    // File i holds i bytes, so sizes run from 0 to 29 and each entry's info can be told apart.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(writeFileAtomically(fs, temp.join(std::to_string(i) + "F1.cl"),
                                        std::string(static_cast<std::size_t>(i), 'x'),
                                        Durability::Renamed));
    // The hidden file and the subfolder must be left out, which is why exactly 30 entries are
    // expected.
    ASSERT_TRUE(writeFileAtomically(fs, temp.join("hidden.cl"), "h", Durability::Renamed));
    ASSERT_TRUE(SetFileAttributesW((temp.native() / L"hidden.cl").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(fs.createFolder(temp.join("sub")));

    // The count of paths handed to the system must grow by exactly one: the folder itself, with no
    // per-file lookups.
    const auto before = fs.pathsGiven();
    auto listed = fs.listFilesWithInfo(temp.path());
    EXPECT_EQ(fs.pathsGiven() - before, 1u);
    ASSERT_TRUE(listed) << listed.message();
    ASSERT_EQ(listed->size(), 30u);
    for (const auto& entry : *listed)
        EXPECT_EQ(entry.info, *fs.fileInfo(temp.join(entry.name))) << entry.name;
}

TEST(WindowsFileSystem, PathsLongerThanMaxPath) {
    SystemTempFolder temp;
    WindowsFileSystem fs;
    std::string folder = temp.path();
    // Each level adds 41 characters (40 plus a separator) until the path reaches 300, beyond the
    // 260 of MAX_PATH. From a 40-character folder that takes 7 levels and ends at 327.
    while (folder.size() < 300) {
        folder = winpath::join(folder, std::string(40, 'f'));
        ASSERT_TRUE(fs.createFolder(folder)) << folder.size();
    }
    const auto file = winpath::join(folder, "Startlist.csv");
    ASSERT_TRUE(writeFileAtomically(fs, file, "long", Durability::Flushed));
    EXPECT_EQ(*fs.readFile(file), "long");
    EXPECT_EQ(*fs.listFiles(folder), std::vector<std::string>{"Startlist.csv"});
    EXPECT_EQ(fs.fileInfo(file)->size, 4u);
}

TEST(ProgramPathFromNative, FullPathsAsTheSystemResolvesThem) {
    SystemTempFolder temp;
    // The current folder is set so that relative paths and the bare drive resolve to the temporary
    // folder.
    ASSERT_TRUE(SetCurrentDirectoryW(temp.native().c_str()));
    const auto t = temp.path();
    const auto drive = winpath::driveOf(t);
    struct Row {
        std::string native;
        std::string program;
    };
    // The rows cover these cases. A root keeps its separator; other folders drop a trailing one. A
    // "\\?\" prefix is removed. ".." stops at the root, so c:\a\..\..\b/c gives c:\b\c. A relative
    // path or bare drive resolves against the current folder. A network path and an empty path
    // both give an empty result.
    const Row rows[] = {
        {"C:\\", "C:\\"},
        {"c:/", "c:\\"},
        {"C:\\Meet\\", "C:\\Meet"},
        {"\\\\?\\C:\\Meet\\x.evt", "C:\\Meet\\x.evt"},
        {"c:\\a\\..\\..\\b/c", "c:\\b\\c"},
        {"sub\\x.evt", t + "\\sub\\x.evt"},
        {".", t},
        {drive, t}, // a drive alone is its current folder
        {"\\\\server\\share\\x.evt", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(programPathFromNative(row.native), row.program) << row.native;
}

TEST(ApplicationFolder, IsTheExecutablesFolder) {
    WindowsFileSystem fs;
    auto folder = applicationFolder();
    // The folder must start with a drive, have no trailing backslash, and contain the test
    // executable itself.
    ASSERT_TRUE(winpath::isDrive(winpath::driveOf(folder))) << folder;
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(fs.fileInfo(winpath::join(folder, "windows_tests.exe"))) << folder;
}

TEST(SystemFileSystem, IsTheWindowsOne) {
    auto fs = makeSystemFileSystem();
    // The factory's file system on this platform must be a WindowsFileSystem.
    EXPECT_NE(dynamic_cast<WindowsFileSystem*>(fs.get()), nullptr);
}

TEST(MappedFileSystemOnWindows, DriveInsideAPathStaysOnItsDrive) {
    test::TempDrives drives;
    // Appended to a native path, "d:" would start a path of its own on the real drive D:.
    EXPECT_FALSE(drives.fs().driveMap().toNative("c:\\x\\d:\\y"));
    EXPECT_FALSE(drives.fs().readFile("c:\\x\\d:\\y"));

    // The name below is written in code page 1252 bytes, so the same page is required here.
    ASSERT_EQ(GetACP(), 1252u);
    drives.put("c:\\\xE9t\xE9.cl", "x");
    // The name on the mapped drive must list the same bytes through namesIn and through listFiles.
    EXPECT_EQ(drives.namesIn("c:\\"), std::vector<std::string>{"\xE9t\xE9.cl"});
    EXPECT_EQ(*drives.fs().listFiles("c:\\"), std::vector<std::string>{"\xE9t\xE9.cl"});
}

} // namespace
} // namespace passerelle
