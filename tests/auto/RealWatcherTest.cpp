#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace passerelle {
namespace {

using test::Program;
using Steady = std::chrono::steady_clock;

// The program with the system's own watcher of the camera folder, read on the file worker's
// thread; the program's clock is the test's, so what the mode decides does not hang on how fast
// this machine is. The camera writes into c:\meet\cam.
struct Scene {
    Program p;
    MainWindow* frm = nullptr;

    Scene() {
        p.drives.makeFolder("c:\\meet\\cam");
        p.drives.makeFolder("c:\\lif");
        p.systemWatcher = makeSystemFolderWatcher(
            [this](const std::string& path) { return p.drives.native(path); });
        p.threadWorker = makeThreadFileWorker();
        p.saveSettings(";c:\\;c:\\;c:\\meet\\cam;c:\\lif;c:\\;0;\r\n");
        frm = &p.start();
        p.settleWorker();
    }
    bool available() const { return p.systemWatcher != nullptr; }
    AutoMode& mode() { return frm->autoMode; }

    // Delivers what the worker hands back until `done`, or 5 s of real time.
    template <class Done> bool deliverUntil(Done done) {
        auto until = Steady::now() + std::chrono::seconds(5);
        while (!done()) {
            if (Steady::now() > until)
                return false;
            p.threadWorker->deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Everything posted so far done and delivered.
    bool quiet() { return p.settleWorker(); }
    // Waits until the system has told about `name` (the mode then asks to be woken).
    bool heardOf() {
        return deliverUntil([&] { return mode().settleTimer.enabled(); });
    }
    void wakeAfter(std::int64_t ms) {
        p.clock.advanceMs(ms);
        mode().settleTimer.fire();
        quiet();
    }
};

// A file linked into the folder whole: the system says it was created, never that a writer
// closed it. It is not waited for without end.
TEST(RealWatcher, FileNeverSaidClosedIsConvertedInTheEnd) {
    Scene s;
    if (!s.available())
        GTEST_SKIP() << "no folder notifications here";
    s.mode().autoModeButton.click();
    ASSERT_TRUE(s.quiet());
    ASSERT_TRUE(s.mode().followingNotifications());
    s.p.drives.put("c:\\meet\\made-elsewhere", "results of 1F1.cl");
    std::filesystem::create_hard_link(s.p.drives.native("c:\\meet\\made-elsewhere"),
                                      s.p.drives.native("c:\\meet\\cam\\1F1.cl"));
    ASSERT_TRUE(s.heardOf());
    s.wakeAfter(200);
    for (int i = 0; i < 60 && s.p.resultRuns.empty(); ++i)
        s.wakeAfter(s.mode().settleTimer.enabled() ? s.mode().settleTimer.interval() : 500);
    EXPECT_EQ(s.p.converted(), std::vector<std::string>{"1F1.cl"});
    EXPECT_LE(s.p.clock.steady - 1'000 * test::FakeClock::kSecond, 35 * test::FakeClock::kSecond);
}

// Writers as the system tells of them: one that closes and reopens its file between pieces, one
// that writes aside and renames into place. Only whole files reach LOGICA.
TEST(RealWatcher, WritersThatReopenOrRenameHandOverWholeFilesOnly) {
    Scene s;
    if (!s.available())
        GTEST_SKIP() << "no folder notifications here";
    std::vector<std::string> versions;
    s.frm->resultPanel.converted.connect([&](const ResultRun& run) {
        if (!run.outcome.lifPath.empty())
            versions.push_back(s.p.drives.get(run.outcome.lifPath));
    });
    s.mode().autoModeButton.click();
    ASSERT_TRUE(s.quiet());
    ASSERT_TRUE(s.mode().followingNotifications());
    auto runFor = [&](std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            s.p.threadWorker->deliver();
            s.p.clock.advanceMs(100);
            if (s.mode().settleTimer.enabled())
                s.mode().settleTimer.fire();
            if (t % 1000 == 0)
                s.mode().pollTimer.fire();
            s.quiet();
        }
    };
    {
        std::ofstream camera(s.p.drives.native("c:\\meet\\cam\\1F1.cl"), std::ios::binary);
        camera << "race 1F1\r\nline 1\r\n";
    }
    s.deliverUntil([&] { return s.mode().settleTimer.enabled(); });
    runFor(1500);
    {
        std::ofstream camera(s.p.drives.native("c:\\meet\\cam\\1F1.cl"),
                             std::ios::binary | std::ios::app);
        camera << "line 2\r\n";
    }
    s.deliverUntil([&] { return s.mode().settleTimer.enabled(); });
    runFor(5000);
    EXPECT_EQ(versions, std::vector<std::string>{"race 1F1\r\nline 1\r\nline 2\r\n"});

    s.p.drives.put("c:\\meet\\~2F1.tmp", "race 2F1\r\nline 1\r\n");
    std::filesystem::rename(s.p.drives.native("c:\\meet\\~2F1.tmp"),
                            s.p.drives.native("c:\\meet\\cam\\2F1.cl"));
    s.deliverUntil([&] { return s.mode().settleTimer.enabled(); });
    runFor(3000);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions.back(), "race 2F1\r\nline 1\r\n");
}

// The camera folder's parent renamed and a new camera folder made at the same path: what the old
// folder says must not make a file of the new one look complete.
TEST(RealWatcher, FolderReplacedUnderItsPathIsWatchedAnew) {
    Scene s;
    if (!s.available())
        GTEST_SKIP() << "no folder notifications here";
    s.mode().autoModeButton.click();
    ASSERT_TRUE(s.quiet());
    std::filesystem::rename(s.p.drives.native("c:\\meet"), s.p.drives.native("c:\\old"));
    s.p.drives.makeFolder("c:\\meet\\cam");
    // The new folder's 2F1.cl is being written; the old one's is written and closed.
    std::ofstream writing(s.p.drives.native("c:\\meet\\cam\\2F1.cl"), std::ios::binary);
    writing << "results of 2F1.cl, the first half\r\n" << std::flush;
    s.p.drives.put("c:\\old\\cam\\2F1.cl", "another race");
    s.deliverUntil([&] { return s.mode().settleTimer.enabled(); });

    s.p.clock.advanceMs(1000);
    s.mode().pollTimer.fire(); // a look: the folder is another one now, watched anew
    ASSERT_TRUE(s.quiet());
    s.wakeAfter(200);
    EXPECT_TRUE(s.p.resultRuns.empty());

    writing << "then the rest\r\n";
    writing.close();
    for (int i = 0; i < 30 && s.p.resultRuns.empty(); ++i)
        s.wakeAfter(s.mode().settleTimer.enabled() ? s.mode().settleTimer.interval() : 500);
    ASSERT_EQ(s.p.converted(), std::vector<std::string>{"2F1.cl"});
    EXPECT_EQ(s.p.drives.get("c:\\lif\\2F1.lif"),
              "results of 2F1.cl, the first half\r\nthen the rest\r\n");
}

} // namespace
} // namespace passerelle
