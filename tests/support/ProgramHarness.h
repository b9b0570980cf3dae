#pragma once

// The whole program without a front end, for scenario tests: two temporary drives, a clock
// that moves on demand, scripted message boxes, and a quit that is only recorded. Conversions
// are fakes that record what they were asked and write a small file, unless a test asks for
// the real ones.

#include "platform/WinPath.h"
#include "ui/JournalTexts.h"
#include "ui/MainWindow.h"

#include "support/FakeClock.h"
#include "support/FakeFolderWatcher.h"
#include "support/TempDrives.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The fuzz targets drive the program too, without a test framework to report to.
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#define PASSERELLE_HARNESS_CHECKS_JOURNAL 1
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

namespace passerelle::test {

// Stands in for the result conversion where a test only cares which camera file went where:
// writes "<RaceId>.lif" holding `prefix` and the camera file's bytes.
inline ResultOutcome fakeResultConversion(FileSystem& files, const ResultInputs& in,
                                          const std::string& prefix) {
    ResultOutcome out;
    auto bytes = files.readFile(in.clPath);
    if (!bytes) {
        out.report.error(0, bytes.message());
        return out;
    }
    auto name = winpath::baseName(in.clName) + ".lif";
    out.writtenLifName = name;
    auto path = in.lifFolder + name;
    if (auto s = writeFileAtomically(files, path, prefix + *bytes, Durability::Flushed); !s) {
        out.report.error(0, s.message());
        return out;
    }
    out.lifPath = path;
    out.report.written.push_back(path);
    return out;
}

// The temporary drives, with the process's current folder where a test wants it, files a test
// declares locked by another program, and a count of the operations that open or look at files.
class HarnessFileSystem final : public FileSystem {
public:
    explicit HarnessFileSystem(FileSystem& inner) : inner_(inner) {}

    std::string startFolder = "c:\\";
    std::set<std::string> locked;
    std::set<std::string> unreadable; // readFile fails

    // Counted from the file worker's thread too.
    std::atomic<long> opens = 0;        // readFile and createFile
    std::atomic<long> infos = 0;        // fileInfo
    std::atomic<long> listings = 0;     // listFiles and listFilesWithInfo
    std::atomic<long> infoListings = 0; // listFilesWithInfo alone
    // Runs before each listing, on whatever thread lists: a test may hold it there, as a share
    // whose PC went down holds every call.
    std::function<void(const std::string& folder)> beforeListing;

    Result<std::string> readFile(const std::string& path) override {
        ++opens;
        if (!unreadable.empty() && unreadable.count(winpath::normalize(path)))
            return Status::failure("impossible de lire le fichier " + path + " : accès refusé");
        return inner_.readFile(path);
    }
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override {
        ++opens;
        return inner_.createFile(path);
    }
    Status rename(const std::string& from, const std::string& to) override {
        return inner_.rename(from, to);
    }
    Status removeFile(const std::string& path) override { return inner_.removeFile(path); }
    Status appendToFile(const std::string& path, std::string_view bytes) override {
        return inner_.appendToFile(path, bytes);
    }
    Status createFolder(const std::string& path) override { return inner_.createFolder(path); }
    Status flushFolder(const std::string& folder) override { return inner_.flushFolder(folder); }
    Result<std::vector<std::string>> listFiles(const std::string& folder) override {
        ++listings;
        if (beforeListing)
            beforeListing(folder);
        return inner_.listFiles(folder);
    }
    Result<std::vector<std::string>> listFolders(const std::string& folder) override {
        return inner_.listFolders(folder);
    }
    Result<std::vector<ListedFile>> listFilesWithInfo(const std::string& folder) override {
        ++listings;
        ++infoListings;
        if (beforeListing)
            beforeListing(folder);
        return inner_.listFilesWithInfo(folder);
    }
    bool folderExists(const std::string& path) override { return inner_.folderExists(path); }
    Result<FileInfo> fileInfo(const std::string& path) override {
        ++infos;
        return inner_.fileInfo(path);
    }
    Result<FolderIdentity> folderIdentity(const std::string& path) override {
        return inner_.folderIdentity(path);
    }
    bool isLockedByAnotherProgram(const std::string& path) override {
        return !locked.empty() && locked.count(winpath::normalize(path)) > 0;
    }
    std::vector<std::string> drives() override { return inner_.drives(); }
    std::string currentFolder(const std::string& drive) override {
        if (winpath::equalDrive(winpath::driveOf(startFolder), drive))
            return startFolder;
        return winpath::rootOf(drive);
    }
    std::string processCurrentFolder() override { return startFolder; }

private:
    FileSystem& inner_;
};

// The journal's newest entry as the status line showed it: the time, two spaces, the text.
inline std::string lastJournalLine(const MainWindow& frm) {
    const auto& entries = frm.journal.entries();
    if (entries.empty())
        return {};
    return entries.back().time + "  " + entries.back().text;
}

class NoMessages final : public MessageBoxes {
public:
    Answer answer = Answer::Ok;
    Answer questionAnswer = Answer::No;
    std::vector<std::string> shown; // "title|text"
    Answer information(const std::string& title, const std::string& text) override {
        shown.push_back(title + "|" + text);
        return answer;
    }
    void warning(const std::string& title, const std::string& text) override {
        shown.push_back(title + "|" + text);
    }
    Answer question(const std::string& title, const std::string& text) override {
        shown.push_back(title + "|" + text);
        return questionAnswer;
    }
};

// Records each opening of the guide and answers as the test says.
class RecordedHelp final : public Help {
public:
    int openings = 0;
    Opening answer{true, true, "c:\\prog\\guide.html", {}};
    Opening openGuide() override {
        ++openings;
        return answer;
    }
};

class RecordedQuit final : public Application {
public:
    int quits = 0;
    void quit() override { ++quits; }
};

struct Program {
    TempDrives drives;
    HarnessFileSystem fs{drives.fs()};
    FakeClock clock;
    NoMessages messages;
    RecordedQuit application;
    RecordedHelp help;
    std::string appFolder = "c:\\prog";
    Screen screen{19200, 14400, 120, 720};
    std::vector<ResultInputs> resultRuns;
    std::vector<StartListInputs> startListRuns;
    // The conversions to run; the recording fakes below when not set.
    std::optional<Conversions> conversions;
    // The system's own watcher of the camera folder instead of the made-up one, when set;
    // before the workers, which read it and must end first.
    std::unique_ptr<FolderWatcher> systemWatcher;
    // The file work runs at once, on the test's thread, unless a test gives a worker thread.
    InlineFileWorker worker;
    std::unique_ptr<FileWorker> threadWorker;
    // The results' own worker, when a test gives one (else they share the one above).
    std::unique_ptr<FileWorker> resultThreadWorker;
    // The notifications of the camera folder and of the start list's folder, made up by the
    // test; only when `notifications`.
    FakeFolderWatcher watcher;
    FakeFolderWatcher startListWatcher;
    bool notifications = false;
    // Keeps a second program off the same settings, when a test gives one.
    SingleInstance* singleInstance = nullptr;
    std::unique_ptr<MainWindow> frm;
    RestoreOutcome restored; // what the last start-up restored

    Program() { drives.makeFolder(appFolder); }
    ~Program() { expectJournalExplained(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Every line the program wrote in its journal is one the operator's guide explains
    // (src/ui/JournalTexts.cpp lists them, the guide's tables explain the list).
    void expectJournalExplained() const {
#ifdef PASSERELLE_HARNESS_CHECKS_JOURNAL
        if (!frm)
            return;
        for (const auto& entry : frm->journal.entries()) {
            const auto& texts = journalTexts();
            const bool known = std::any_of(texts.begin(), texts.end(), [&](const JournalText& t) {
                return !t.detail && matchesJournalText(t.pattern, entry.text);
            });
            EXPECT_TRUE(known) << "the journal wrote a line the guide does not explain (add it to "
                                  "src/ui/JournalTexts.cpp and docs/guide.md): "
                               << entry.text;
        }
#endif
    }

    // Creates the main window and runs its start-up.
    MainWindow& start() {
        expectJournalExplained();
        frm.reset();
        frm = std::make_unique<MainWindow>(MainWindow::Environment{
            fs, clock, appFolder, screen, messages, application,
            conversions ? *conversions : fakes(), threadWorker ? *threadWorker : worker,
            systemWatcher   ? systemWatcher.get()
            : notifications ? &watcher
                            : nullptr,
            notifications ? &startListWatcher : nullptr, &help, nullptr, singleInstance,
            resultThreadWorker.get()});
        restored = frm->load();
        return *frm;
    }

    std::string settingsPath() const {
        return appFolder + "\\TmpOmega\\TempDir.ini";
    }
    void saveSettings(const std::string& bytes) {
        drives.put(settingsPath(), bytes);
    }
    std::string savedSettings() const {
        return drives.get(settingsPath());
    }

    // The system tells about what happened in the watched folders.
    void hear() {
        worker.takeNotifications();
    }
    // With a worker thread: waits until it has nothing to do and all it handed back is
    // delivered (what that posts included), or 5 s have passed; says which.
    bool settleWorker() {
        auto& w = *threadWorker;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            // Idle first: the worker hands back what it did as it becomes idle, so nothing can
            // be handed back after an idle worker's handle was seen quiet.
            const bool idle = w.idle();
            bool waiting = false;
#ifdef _WIN32
            waiting =
                WaitForSingleObject(reinterpret_cast<HANDLE>(w.readyHandle()), 5) == WAIT_OBJECT_0;
#else
            pollfd fd{static_cast<int>(w.readyHandle()), POLLIN, 0};
            waiting = ::poll(&fd, 1, 5) > 0;
#endif
            if (!waiting && idle)
                return true;
            if (std::chrono::steady_clock::now() > until)
                return false;
            w.deliver();
        }
    }

    // Time passes until the automatic mode asks for no more wake-ups (files it saw settle), or
    // 20 s have passed.
    void settle() {
        // A folder that tells nothing of its changes keeps the wake-ups coming: time is bounded.
        auto& timer = frm->autoMode.settleTimer;
        for (std::int64_t ms = 0; ms < 20'000 && timer.enabled(); ms += timer.interval()) {
            clock.advanceMs(timer.interval());
            timer.fire();
        }
    }

    // A file last written `ageMs` before the clock's now.
    void put(const std::string& path, const std::string& bytes, std::int64_t ageMs = 10'000) {
        drives.put(path, bytes);
        touch(path, ageMs);
    }
    void touch(const std::string& path, std::int64_t ageMs) {
        setModifiedNs(drives.native(path), clock.now - ageMs * 1'000'000);
    }

    // Names of the camera files converted so far, in order.
    std::vector<std::string> converted() const {
        std::vector<std::string> names;
        for (const auto& run : resultRuns)
            names.push_back(run.clName);
        return names;
    }

private:
    Conversions fakes() {
        Conversions c;
        // Writes "<RaceId>.lif" holding the camera file's bytes, as far as the tests care.
        c.result = [this](FileSystem& files, const ResultInputs& in) {
            resultRuns.push_back(in);
            return fakeResultConversion(files, in, "");
        };
        c.startList = [this](FileSystem& files, const StartListInputs& in) {
            startListRuns.push_back(in);
            StartListOutcome out;
            auto bytes = files.readFile(in.evtPath);
            if (!bytes) {
                out.report.error(0, bytes.message());
                return out;
            }
            out.begun = true;
            out.startListLines = {"evt line"};
            out.csvLines = {"csv line"};
            out.tempLines = {"temp line"};
            auto path = winpath::join(in.cameraFolder, "Startlist.csv");
            if (auto s =
                    writeFileAtomically(files, path, "\r\n\r\ncsv line\r\n", Durability::Flushed);
                !s)
                out.report.error(0, s.message());
            else
                out.report.written.push_back(path);
            return out;
        };
        return c;
    }
};

} // namespace passerelle::test
