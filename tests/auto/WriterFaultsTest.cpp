// The faults a hostile meeting day showed, each reproduced with the injected file system, the
// fake clock and made-up notifications: writers that pause, keep their file open, close and
// reopen, write aside and rename; listings handed back late; reads that fail once; watches set
// up anew.

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace passerelle {
namespace {

using test::Program;
using Names = std::vector<std::string>;
constexpr auto kWritten = FolderEvent::Kind::Written;
constexpr auto kClosed = FolderEvent::Kind::Closed;
constexpr auto kRenamed = FolderEvent::Kind::Renamed;

// The camera writes into c:\cam, LOGICA reads from c:\lif; the mode is switched on over an
// empty camera folder.
struct Meeting {
    Program p;
    MainWindow* frm = nullptr;
    AutoMode* mode = nullptr;
    std::int64_t lastTickMs = 0;
    // Every version of every *.lif, as it appeared.
    std::vector<std::string> lifVersions;

    explicit Meeting(bool notifications, bool closes = true,
                     std::optional<Conversions> conversions = {}) {
        p.conversions = std::move(conversions);
        p.notifications = notifications;
        p.watcher.closes = closes;
        p.drives.makeFolder("c:\\cam");
        p.drives.makeFolder("c:\\lif");
        p.saveSettings(";c:\\;c:\\;c:\\cam;c:\\lif;c:\\;0;\r\n");
        frm = &p.start();
        mode = &frm->autoMode;
        frm->resultPanel.converted.connect([this](const ResultRun& run) {
            if (!run.outcome.lifPath.empty())
                lifVersions.push_back(p.drives.get(run.outcome.lifPath));
        });
        // The wake-up comes when due, as a real timer following the mode's would bring it.
        mode->settleTimer.settingsChanged.connect([this] {
            settleAtMs = mode->settleTimer.enabled() ? nowMs() + mode->settleTimer.interval() : -1;
        });
        mode->autoModeButton.click();
        run(5000);
    }
    std::int64_t nowMs() const { return p.clock.steady / 1'000'000; }
    std::int64_t settleAtMs = -1;
    // The camera writes: the bytes land, the system says so (when it tells).
    void write(const std::string& name, const std::string& bytes, bool append = true) {
        const auto path = "c:\\cam\\" + name;
        p.put(path, (append && p.drives.exists(path) ? p.drives.get(path) : "") + bytes, 0);
        hear(kWritten, name);
    }
    void hear(FolderEvent::Kind kind, const std::string& name) {
        if (!p.notifications)
            return;
        p.watcher.queued.push_back({name, kind});
        p.hear();
    }
    // Time passes in steps of 10 ms: the mode's ticks and wake-ups come when due.
    void run(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) {
            p.clock.advanceMs(10);
            // By the clock, which a slow call may have moved on too.
            if (mode->pollTimer.enabled() && nowMs() - lastTickMs >= mode->pollTimer.interval()) {
                lastTickMs = nowMs();
                mode->pollTimer.fire();
            }
            if (settleAtMs >= 0 && nowMs() >= settleAtMs) {
                settleAtMs = -1;
                mode->settleTimer.fire();
            }
        }
    }
    // How long until `name` is converted, in steps of 10 ms; -1 past `limitMs`.
    std::int64_t msUntilConverted(const std::string& name, std::int64_t limitMs) {
        const auto before = p.resultRuns.size();
        for (std::int64_t t = 0; t <= limitMs; t += 10) {
            for (auto i = before; i < p.resultRuns.size(); ++i)
                if (p.resultRuns[i].clName == name)
                    return t;
            run(10);
        }
        return -1;
    }
    std::string lif(const std::string& race) const { return p.drives.get("c:\\lif\\" + race); }
    long journalLinesWith(const std::string& words) const {
        long n = 0;
        for (const auto& e : frm->journal.entries())
            n += e.text.find(words) != std::string::npos;
        return n;
    }
};

const std::string kPiece1 = "race 1F1\r\nline 1\r\n";
const std::string kPiece2 = "line 2\r\n";
const std::string kWhole = kPiece1 + kPiece2;

// Each writer, with and without notifications: LOGICA never sees half a race. A writer that
// keeps its file open without writing can only be told where the system tells closes.
TEST(WriterFaults, WritersThatPauseOrReopenNeverHandOverHalfARace) {
    struct Writer {
        const char* does;
        std::function<void(Meeting&)> write;
        bool polledToo = true;
    };
    const Writer writers[] = {
        {"pauses 2 s between two pieces",
         [](Meeting& m) {
             m.write("1F1.cl", kPiece1);
             m.run(2000);
             m.write("1F1.cl", kPiece2);
             m.hear(kClosed, "1F1.cl");
         }},
        {"pauses 4 s in the middle of a line",
         [](Meeting& m) {
             m.write("1F1.cl", "race 1F1\r\nline 1\r\nline");
             m.run(4000);
             m.write("1F1.cl", " 2\r\n");
             m.hear(kClosed, "1F1.cl");
         }},
        {"closes and reopens between pieces",
         [](Meeting& m) {
             m.write("1F1.cl", kPiece1);
             m.hear(kClosed, "1F1.cl");
             m.run(1500);
             m.write("1F1.cl", kPiece2);
             m.hear(kClosed, "1F1.cl");
         }},
        {"keeps the file open 5 s before the last piece",
         [](Meeting& m) {
             m.write("1F1.cl", kPiece1);
             m.run(5000);
             m.write("1F1.cl", kPiece2);
             m.hear(kClosed, "1F1.cl");
         },
         false},
    };
    for (bool notifications : {true, false}) {
        for (const auto& writer : writers) {
            if (!notifications && !writer.polledToo)
                continue;
            SCOPED_TRACE(std::string(writer.does) +
                         (notifications ? ", notifications" : ", polling"));
            Meeting m(notifications);
            writer.write(m);
            m.run(15'000);
            EXPECT_EQ(m.lifVersions, (Names{kWhole}));
        }
    }
}

// A camera that stops for longer than the stability time right after its first lines: what
// was read is no camera file yet. Said only if it stays so for the long time; converted as soon
// as the rest comes.
TEST(WriterFaults, AFileCutInItsHeaderIsNotJudgedWhileItsWriterMayComeBack) {
    for (bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "the rest comes" : "stays cut");
        Conversions c;
        c.startList = [](FileSystem&, const StartListInputs&) {
            return StartListOutcome{};
        };
        c.result = [](FileSystem& files, const ResultInputs& in) {
            auto bytes = files.readFile(in.clPath);
            if (bytes && bytes->find("line 1") == std::string::npos) {
                ResultOutcome out;
                out.notCameraResult = true;
                out.report.error(0, in.clName + " n'est pas un fichier de résultats de la "
                                                "caméra : rien d'écrit");
                return out;
            }
            return test::fakeResultConversion(files, in, "");
        };
        Meeting m(true, true, c);
        m.write("1F1.cl", "race 1F1\r\n");
        m.hear(kClosed, "1F1.cl");
        m.run(comesBack ? 5000 : 15'000);
        if (comesBack) {
            m.write("1F1.cl", "line 1\r\n");
            m.hear(kClosed, "1F1.cl");
            m.run(5000);
        }
        EXPECT_EQ(m.journalLinesWith("n'est pas un fichier de résultats"), comesBack ? 0 : 1);
        EXPECT_EQ(m.lifVersions, comesBack ? Names{"race 1F1\r\nline 1\r\n"} : Names{});
    }
}

TEST(WriterFaults, AFileRenamedIntoPlaceArrivesWithinHalfASecond) {
    Meeting m(true, false);
    m.p.put("c:\\cam\\~1F1.tmp", kWhole, 0);
    std::filesystem::rename(m.p.drives.native("c:\\cam\\~1F1.tmp"),
                            m.p.drives.native("c:\\cam\\1F1.cl"));
    m.hear(kRenamed, "1F1.cl");
    auto ms = m.msUntilConverted("1F1.cl", 3000);
    EXPECT_GE(ms, 300);
    EXPECT_LE(ms, 500);
    EXPECT_EQ(m.lif("1F1.lif"), kWhole);
}

// A camera that closes its files for good earns its folder the short time; the first file it
// comes back to takes it away for good, said once.
TEST(WriterFaults, TheFastPathIsEarnedByClosingForGoodAndLostAtTheFirstReopen) {
    Meeting m(true);
    auto save = [&](const std::string& name, const std::string& bytes) {
        m.write(name, bytes, false);
        m.hear(kClosed, name);
        return m.msUntilConverted(name, 5000);
    };
    EXPECT_GE(save("1F1.cl", kWhole), 2000); // a folder new to us
    EXPECT_GE(save("2F1.cl", kWhole), 2000);
    m.run(11'000);
    EXPECT_LE(save("3F1.cl", kWhole), 500);
    EXPECT_LE(save("4F1.cl", kWhole), 500);

    // The camera reopens 4F1 soon after: caught, said, and every file waits 2 s again.
    m.run(1000);
    EXPECT_GE(save("4F1.cl", kWhole + "line 3\r\n"), 2000);
    EXPECT_EQ(m.journalLinesWith("a changé peu après avoir été lu en entier"), 1);
    EXPECT_GE(save("5F1.cl", kWhole), 2000);
    m.run(1000);
    save("5F1.cl", kWhole + "line 3\r\n");
    m.run(12'000);
    EXPECT_GE(save("6F1.cl", kWhole), 2000);
    EXPECT_EQ(m.journalLinesWith("a changé peu après avoir été lu en entier"), 1);
}

// A worker that runs its work when told and hands the completions back when told: the
// window's thread may handle a listing long after it was taken.
class SteppedWorker final : public FileWorker {
public:
    void post(std::string, Work work) override { work_.push_back(std::move(work)); }
    void handBack(Completion completion) override { done_.push_back(std::move(completion)); }
    void follow(FolderWatcher&, std::function<void(FolderEvents)>) override {}
    void unfollow(FolderWatcher&) override {}
    Handle readyHandle() const override { return -1; }
    void setWake(std::function<void()>) override {}
    void deliver() override {
        auto done = std::move(done_);
        done_.clear();
        for (auto& c : done)
            if (c)
                c();
    }
    std::optional<Busy> busy() const override { return std::nullopt; }
    bool idle() const override { return work_.empty() && done_.empty(); }
    void runWork() {
        auto work = std::move(work_);
        work_.clear();
        for (auto& w : work)
            if (auto c = w())
                done_.push_back(std::move(c));
    }

private:
    std::vector<Work> work_;
    std::vector<Completion> done_;
};

TEST(WriterFaults, QuietIsMeasuredBetweenListingsNotBetweenTheirCompletions) {
    Program p;
    auto owned = std::make_unique<SteppedWorker>();
    auto& worker = *owned;
    p.threadWorker = std::move(owned);
    p.drives.makeFolder("c:\\cam");
    p.drives.makeFolder("c:\\lif");
    p.saveSettings(";c:\\;c:\\;c:\\cam;c:\\lif;c:\\;0;\r\n");
    auto& frm = p.start();
    auto& mode = frm.autoMode;
    auto drain = [&] {
        for (int i = 0; i < 10 && !worker.idle(); ++i) {
            worker.runWork();
            worker.deliver();
        }
    };
    drain();
    mode.autoModeButton.click();
    drain();
    p.put("c:\\cam\\1F1.cl", kPiece1, 0);

    // Two listings a second apart; the second handed back 3 s later (the worker was busy).
    p.clock.advanceMs(1000);
    mode.pollTimer.fire();
    drain();
    p.clock.advanceMs(1000);
    mode.pollTimer.fire();
    worker.runWork();
    p.clock.advanceMs(3000);
    worker.deliver();
    // What that posted is no conversion: a second of quiet is not two.
    worker.runWork();
    worker.deliver();
    EXPECT_TRUE(p.resultRuns.empty());

    for (int i = 0; i < 6; ++i) {
        p.clock.advanceMs(1000);
        mode.pollTimer.fire();
        drain();
        mode.settleTimer.fire();
        drain();
    }
    EXPECT_EQ(p.converted(), (Names{"1F1.cl"}));
}

TEST(WriterFaults, AReadThatFailsIsTriedAgainAtGrowingIntervalsAndSaidTwice) {
    Meeting m(false);
    m.p.fs.unreadable.insert("c:\\cam\\1F1.cl");
    m.p.put("c:\\cam\\1F1.cl", kWhole, 0);
    // The steady times of the reads of the camera file.
    std::vector<std::int64_t> reads;
    long seen = m.p.fs.opens;
    for (int i = 0; i < 300; ++i) {
        m.run(100);
        if (m.p.fs.opens != seen) {
            reads.push_back(m.p.clock.steady / 1'000'000);
            seen = m.p.fs.opens;
        }
    }
    ASSERT_GE(reads.size(), 5u);
    const std::int64_t gaps[] = {1000, 2000, 4000, 8000};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(reads[i + 1] - reads[i], gaps[i], 150) << i;
    EXPECT_EQ(m.journalLinesWith("1F1.cl : aucun fichier *.lif écrit : impossible de lire"), 1);
    EXPECT_EQ(m.journalLinesWith("nouvel essai dans 1 s, puis de plus en plus espacé"), 1);
    EXPECT_EQ(m.journalLinesWith("1F1.cl"), 1);

    m.p.fs.unreadable.clear();
    m.run(40'000);
    EXPECT_EQ(m.lif("1F1.lif"), kWhole);
    EXPECT_EQ(m.journalLinesWith("1F1.cl : c:\\lif\\1F1.lif écrit au nouvel essai"), 1);
    EXPECT_EQ(m.journalLinesWith("1F1.cl"), 2);
}

// Lost notifications set the watch up anew: a correction that keeps the size and the time
// may have been missed, so the files converted are compared by their bytes.
TEST(WriterFaults, AWatchSetUpAnewComparesWhatWasConvertedByItsBytes) {
    Meeting m(true);
    m.write("1F1.cl", kWhole, false);
    m.hear(kClosed, "1F1.cl");
    m.run(3000);
    ASSERT_EQ(m.lifVersions.size(), 1u);

    const auto native = m.p.drives.native("c:\\cam\\1F1.cl");
    const auto time = std::filesystem::last_write_time(native);
    m.p.drives.put("c:\\cam\\1F1.cl", "RACE 1F1\r\nLINE 1\r\nLINE 2\r\n");
    std::filesystem::last_write_time(native, time);
    m.p.watcher.lose = true; // the system's queue overflowed: what changed is unknown
    m.p.hear();
    m.run(10'000);
    EXPECT_EQ(m.lif("1F1.lif"), "RACE 1F1\r\nLINE 1\r\nLINE 2\r\n");
    EXPECT_EQ(m.lifVersions.size(), 2u);
}

// A writer that keeps its file open and never writes again is let go in the end.
TEST(WriterFaults, AWriterNeverSaidToCloseIsWaitedForHalfAMinuteAtMost) {
    Meeting m(true);
    m.write("1F1.cl", kWhole, false);
    m.run(20'000);
    EXPECT_TRUE(m.lifVersions.empty());
    m.run(12'000);
    EXPECT_EQ(m.lifVersions, (Names{kWhole}));
}

// A folder that tells nothing of its changes (a share) is looked at often enough that a file
// the camera wrote at any moment of a second reaches LOGICA within the stability time and half a
// second, not a whole extra second later.
TEST(WriterFaults, WithoutNotificationsAWriteIsSeenWithinHalfASecond) {
    Meeting m(false);
    std::int64_t slowest = 0;
    for (int i = 0; i < 10; ++i) {
        m.run(110); // each file lands at another moment of the looks' rhythm
        const auto name = std::to_string(i + 1) + "F1.cl";
        m.write(name, "race " + name + "\r\nline 1\r\n", false);
        const auto ms = m.msUntilConverted(name, 6000);
        ASSERT_GE(ms, 2200) << name;
        slowest = std::max(slowest, ms);
    }
    EXPECT_LE(slowest, 2750);
}

// Those looks cost the share little: twice a second where a listing is quick, no more than at
// each tick where it is slow.
TEST(WriterFaults, WithoutNotificationsAFolderSlowToListIsLookedAtLessOften) {
    for (const std::int64_t listingMs : {5, 300}) {
        Meeting m(false);
        int cameraListings = 0;
        int ticks = 0;
        m.p.fs.beforeListing = [&](const std::string& folder) {
            if (folder != "c:\\cam")
                return;
            ++cameraListings;
            m.p.clock.advanceMs(listingMs);
        };
        m.mode->pollTimer.ticked.connect([&] { ++ticks; });
        m.run(20'000);
        if (listingMs == 5)
            EXPECT_NEAR(cameraListings, 2 * ticks, 2);
        else
            EXPECT_LE(cameraListings, ticks + 1);
    }
}

} // namespace
} // namespace passerelle
