#include "support/Gate.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace passerelle {
namespace {

using test::Program;
using Clock = std::chrono::steady_clock;

using test::Gate;

struct Scene {
    Gate camera; // outlives the program and its worker, which may be waiting at it
    Program p;
    MainWindow* frm = nullptr;

    Scene() {
        p.threadWorker = makeThreadFileWorker();
        p.drives.makeFolder("c:\\cam");
        p.drives.makeFolder("c:\\lif");
        p.put("c:\\cam\\1F1.cl", "results of 1F1.cl\r\n");
        p.saveSettings(";c:\\;c:\\;c:\\cam;c:\\lif;c:\\;0;\r\n");
        p.fs.beforeListing = [this](const std::string& folder) {
            if (folder == "c:\\cam")
                camera.pass();
        };
        frm = &p.start();
    }
    ~Scene() { camera.open(); }

    // Hands back what the worker has done, without waiting for what it is held up by.
    void deliver() { p.threadWorker->deliver(); }
    // Waits until the worker is done and everything it handed back is delivered.
    bool settleWorker() { return p.settleWorker(); }
    void tick() {
        p.clock.advanceMs(frm->autoMode.pollTimer.interval());
        frm->autoMode.pollTimer.fire();
        deliver();
    }
    bool journalSays(const std::string& text) const {
        for (const auto& e : frm->journal.entries())
            if (e.text == text)
                return true;
        return false;
    }
};

TEST(BlockedShare, AFolderThatStopsAnsweringHoldsNeitherTheWindowNorLeaving) {
    Scene s;
    ASSERT_TRUE(s.settleWorker());
    s.camera.close();
    s.frm->autoMode.autoModeButton.click();
    // The worker has reached the folder and waits there (its thread may take a moment to run,
    // and may first be busy with the start list's look).
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (s.camera.held == 0 && Clock::now() < until)
        std::this_thread::yield();
    ASSERT_GT(s.camera.held, 0);
    const std::string silent = "Le dossier c:\\cam ne répond pas depuis 5 s (partage réseau ou "
                               "PC arrêté ?) : le travail attend, la fenêtre reste utilisable";
    // Said once the same piece of work has been seen held for 5 s on the program's clock.
    for (int i = 0; i < 12 && !s.journalSays(silent); ++i)
        s.tick();
    // The window's objects answered all along, the folder still held; the journal said what
    // holds the work.
    EXPECT_FALSE(s.camera.forced);
    EXPECT_TRUE(s.journalSays(silent));
    EXPECT_TRUE(s.p.resultRuns.empty());

    s.camera.open();
    ASSERT_TRUE(s.settleWorker());
    s.tick();
    EXPECT_TRUE(s.journalSays("Le dossier c:\\cam répond de nouveau"));
    for (int i = 0; i < 3 && s.p.resultRuns.empty(); ++i) {
        s.tick();
        ASSERT_TRUE(s.settleWorker());
    }
    EXPECT_EQ(s.p.converted(), std::vector<std::string>{"1F1.cl"});

    // Leaving while the folder is held up again: the settings are saved and the program ends
    // at once, whatever the worker is waiting for.
    s.camera.close();
    // The looks space out while nothing changes: the next one that reaches the folder stays.
    // Other work (the start list's look) may keep the worker busy for a moment: only the camera
    // folder's call holding it counts.
    const int heldBefore = s.camera.held;
    for (int i = 0; i < 10 && s.camera.held == heldBefore; ++i) {
        s.tick();
        const auto settle = Clock::now() + std::chrono::seconds(2);
        while (s.camera.held == heldBefore && !s.p.threadWorker->idle() && Clock::now() < settle)
            std::this_thread::yield();
    }
    ASSERT_GT(s.camera.held, heldBefore);
    s.p.messages.questionAnswer = MessageBoxes::Answer::Yes;
    EXPECT_TRUE(s.frm->requestClose());
    EXPECT_EQ(s.p.application.quits, 1);
    EXPECT_FALSE(s.p.threadWorker->idle());
    EXPECT_FALSE(s.camera.forced);
}

// Each direction has its own worker: a camera share that stops answering holds up the results
// only, and LOGICA's new start list still reaches the camera.
TEST(BlockedShare, AHungCameraShareHoldsUpTheResultsOnly) {
    struct TwoWorkers {
        Gate camera;
        Program p;
        ~TwoWorkers() { camera.open(); }
    } s;
    auto& p = s.p;
    p.threadWorker = makeThreadFileWorker();
    p.resultThreadWorker = makeThreadFileWorker();
    for (const char* folder : {"c:\\cam", "c:\\lif", "c:\\csv", "c:\\work"})
        p.drives.makeFolder(folder);
    p.put("c:\\meet\\meeting.evt", "1,1,1,100m CAF\r\n,11,1,DUPONT,Marie,ES LYON\r\n");
    p.put("c:\\cam\\1F1.cl", "results of 1F1.cl\r\n");
    p.saveSettings(";c:\\meet;c:\\csv;c:\\cam;c:\\lif;c:\\work;0;\r\n");
    p.fs.beforeListing = [&s](const std::string& folder) {
        if (folder == "c:\\cam")
            s.camera.pass();
    };
    auto& frm = p.start();
    ASSERT_TRUE(p.settleWorker());
    frm.startListPanel.startListFiles.click(0);
    ASSERT_EQ(frm.startListPanel.startListPath.caption(), "c:\\meet\\meeting.evt");

    s.camera.close();
    frm.autoMode.autoModeButton.click();
    for (int i = 0; i < 10 && !p.drives.exists("c:\\csv\\Startlist.csv"); ++i) {
        p.clock.advanceMs(1000);
        frm.autoMode.pollTimer.fire();
        frm.autoMode.settleTimer.fire();
        ASSERT_TRUE(p.settleWorker());
        p.resultThreadWorker->deliver();
    }
    EXPECT_TRUE(p.drives.exists("c:\\csv\\Startlist.csv"));
    EXPECT_FALSE(p.resultThreadWorker->idle());
    EXPECT_TRUE(p.resultRuns.empty());
    EXPECT_FALSE(s.camera.forced);
}

} // namespace
} // namespace passerelle
