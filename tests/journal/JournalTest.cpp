#include "journal/Journal.h"
#include "journal/JournalFile.h"
#include "journal/UnreadEntries.h"
#include "platform/Text.h"

#include "support/FakeClock.h"
#include "support/FaultyFileSystem.h"
#include "support/ProgramHarness.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

TEST(Journal, KeepsTheNewestEntriesOneLineEachAndTellsTheViews) {
    test::FakeClock clock;
    Journal journal(clock, 3);
    std::vector<std::string> seen;
    int dropped = 0;
    journal.added.connect([&](const JournalEntry& e) { seen.push_back(e.text); });
    journal.oldestDropped.connect([&] {
        ++dropped;
        // A view drops its first row here, before the new one comes.
        EXPECT_EQ(journal.entries().size(), 2u);
    });
    for (int i = 1; i <= 5; ++i) {
        journal.add(JournalKind::Done, "entrée " + std::to_string(i) + "\r\nsuite");
        clock.advanceMs(1000);
    }
    ASSERT_EQ(journal.entries().size(), 3u);
    EXPECT_EQ(journal.entries().front().text, "entrée 3  suite");
    EXPECT_EQ(journal.entries().front().time, "13:20:02");
    EXPECT_EQ(journal.entries().front().date, "2019-06-08");
    EXPECT_EQ(journal.entries().back().text, "entrée 5  suite");
    EXPECT_EQ(journal.addedCount(), 5u);
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(seen.size(), 5u);
}

// Only what the operator brought into view counts as read, and the mark says what is left in
// French, singular or plural.
TEST(UnreadEntries, CountsFailuresAndWarningsUntilTheirRowsAreSeen) {
    test::FakeClock clock;
    Journal journal(clock);
    UnreadEntries unread(journal);
    int changes = 0;
    unread.changed.connect([&] { ++changes; });
    // Rows:            0     1       2        3       4       5
    const JournalKind kinds[] = {JournalKind::Information, JournalKind::Failed,
                                 JournalKind::Done,        JournalKind::Warning,
                                 JournalKind::Failed,      JournalKind::Warning};
    for (auto kind : kinds)
        journal.add(kind, "x");
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(unread.markText(), "2 échecs et 2 avertissements non lus");
    EXPECT_EQ(unread.oldestRow(), std::optional<std::size_t>(1));

    struct Step {
        std::size_t first, last;
        const char* mark;
        std::optional<std::size_t> oldest;
    };
    const Step steps[] = {
        {2, 2, "2 échecs et 2 avertissements non lus", 1}, // nothing unread there
        {3, 4, "1 échec et 1 avertissement non lus", 1},
        {0, 1, "1 avertissement non lu", 5},
        {9, 12, "1 avertissement non lu", 5}, // past the end
        {4, 99, "", std::nullopt},
    };
    for (const auto& step : steps) {
        unread.seen(step.first, step.last);
        EXPECT_EQ(unread.markText(), step.mark) << step.first << ".." << step.last;
        EXPECT_EQ(unread.oldestRow(), step.oldest) << step.first << ".." << step.last;
    }
    EXPECT_EQ(changes, 7);

    journal.add(JournalKind::Failed, "y");
    EXPECT_EQ(unread.markText(), "1 échec non lu");
    EXPECT_EQ(unread.oldestRow(), std::optional<std::size_t>(6));
}

// Rows move up as a full journal drops its oldest: the counts follow the entries, not the rows,
// and an entry that left the journal unread is no longer counted.
TEST(UnreadEntries, FollowTheirEntriesWhenAFullJournalDropsItsOldest) {
    test::FakeClock clock;
    Journal journal(clock, 3);
    UnreadEntries unread(journal);
    journal.add(JournalKind::Failed, "a");
    journal.add(JournalKind::Done, "b");
    journal.add(JournalKind::Warning, "c");
    journal.add(JournalKind::Done, "d"); // "a" goes
    EXPECT_EQ(unread.markText(), "1 avertissement non lu");
    EXPECT_EQ(unread.oldestRow(), std::optional<std::size_t>(1));
    journal.add(JournalKind::Failed, "e"); // rows: c d e
    unread.seen(0, 0);
    EXPECT_EQ(unread.markText(), "1 échec non lu");
    EXPECT_EQ(unread.oldestRow(), std::optional<std::size_t>(2));
}

struct FileScene {
    test::TempDrives drives;
    test::FaultyFileSystem fs{drives.fs()};
    InlineFileWorker worker;
    test::FakeClock clock;
    Journal journal{clock};
    std::string folder = "c:\\prog\\TmpOmega";

    FileScene() { drives.makeFolder(folder); }
    std::string file() const { return drives.get(folder + "\\Journal.txt"); }
};

TEST(JournalFile, AppendsDatedLinesReadableInAnyEditorAndGoesOnAfterARestart) {
    FileScene s;
    {
        JournalFile file(s.fs, s.worker, s.folder);
        file.follow(s.journal);
        s.journal.add(JournalKind::Done, "12F1.cl : c:\\lif\\12F1.lif écrit");
        s.journal.add(JournalKind::Failed, "bad.cl : aucun fichier *.lif écrit : illisible");
    }
    EXPECT_EQ(s.file(), std::string(kBom) +
                            "2019-06-08 13:20:00  OK         12F1.cl : c:\\lif\\12F1.lif écrit\r\n"
                            "2019-06-08 13:20:00  Échec      bad.cl : aucun fichier *.lif écrit "
                            ": illisible\r\n");
    // The next session adds to the same file.
    Journal next(s.clock);
    JournalFile file(s.fs, s.worker, s.folder);
    file.follow(next);
    next.add(JournalKind::Information, "Démarrage");
    next.add(JournalKind::Warning, "Startlist.csv écrit ; 1 problème");
    const auto bytes = s.file();
    auto lines = text::splitLines(bytes);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "2019-06-08 13:20:00  Info       Démarrage");
    EXPECT_EQ(lines[3], "2019-06-08 13:20:00  Attention  Startlist.csv écrit ; 1 problème");
    EXPECT_EQ(s.drives.namesIn(s.folder), (std::vector<std::string>{"Journal.txt"}));
}

// On Windows a path comes in the system's code page and a race name in Windows-1252, between
// words in UTF-8: the file, marked UTF-8, must hold all of it as UTF-8.
TEST(JournalFile, PathsAndRaceNamesInTheCodePageAreWrittenAsUtf8) {
    const auto line =
        JournalFile::line({"2019-06-08", "13:20:00", JournalKind::Done,
                           "12F1.cl : c:\\R\xE9sultats\\110M HAIES \x8C.lif écrit", "13:20:00"});
    EXPECT_EQ(
        line,
        "2019-06-08 13:20:00  OK         12F1.cl : c:\\Résultats\\110M HAIES Œ.lif écrit\r\n");
}

// The window shows the time as the system writes it ("9:47:01 PM" under an English Windows);
// the file keeps one 24-hour form on every PC.
TEST(JournalFile, TimeIsTwentyFourHourWhateverTheSystemsFormat) {
    class TwelveHourClock final : public Clock {
    public:
        std::int64_t nowNs() override { return 0; }
        std::int64_t steadyNs() override { return 0; }
        std::string timeOfDay() override { return "9:47:01 PM"; }
        std::string dateToday() override { return "2026-12-13"; }
        std::string clockTime() override { return "21:47:01"; }
    } twelveHours;
    Journal journal(twelveHours);
    journal.add(JournalKind::Done, "x");
    EXPECT_EQ(journal.entries().back().time, "9:47:01 PM");
    EXPECT_EQ(JournalFile::line(journal.entries().back()), "2026-12-13 21:47:01  OK         x\r\n");

    // The system's clock gives that form whatever its locale (wine's is English, 12-hour).
    SystemClock system;
    const auto time = system.clockTime();
    ASSERT_EQ(time.size(), 8u) << time;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        EXPECT_TRUE(time[i] >= '0' && time[i] <= '9') << time;
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    EXPECT_LT(std::stoi(time.substr(0, 2)), 24);
}

TEST(JournalFile, AFullFileMovesUpTheNumbersAndTheOldestGoes) {
    FileScene s;
    auto line = [](char c) {
        return JournalFile::line(
            {"2019-06-08", "13:20:00", JournalKind::Done, std::string(1, c), "13:20:00"});
    };
    // Room for the mark and two lines; two older files kept.
    JournalFile file(s.fs, s.worker, s.folder, 3 + 2 * line('a').size(), 2);
    file.follow(s.journal);
    for (char c : std::string("abcdefg"))
        s.journal.add(JournalKind::Done, std::string(1, c));
    // a b went out with the third rotation; c d and e f moved up; g begins Journal.txt.
    EXPECT_EQ(s.file(), kBom + line('g'));
    EXPECT_EQ(s.drives.get(s.folder + "\\Journal-1.txt"), kBom + line('e') + line('f'));
    EXPECT_EQ(s.drives.get(s.folder + "\\Journal-2.txt"), kBom + line('c') + line('d'));
    EXPECT_EQ(s.drives.namesIn(s.folder),
              (std::vector<std::string>{"Journal-1.txt", "Journal-2.txt", "Journal.txt"}));
}

// A day's journal costs the disk what its lines weigh: each line is added at the end, the file
// is never written again whole (a whole rewrite per line made a gigabyte of writes a day).
TEST(JournalFile, EachLineIsAppendedNeverTheFileRewritten) {
    FileScene s;
    s.drives.put(s.folder + "\\Journal.txt",
                 std::string(kBom) + std::string(100'000, 'x') + "\r\n");
    JournalFile file(s.fs, s.worker, s.folder);
    file.follow(s.journal);
    std::size_t bytes = 0;
    for (int i = 0; i < 50; ++i) {
        s.journal.add(JournalKind::Done, "12F1.cl : c:\\lif\\12F1.lif écrit");
        bytes += JournalFile::line(s.journal.entries().back()).size();
    }
    for (const auto& op : s.fs.log())
        EXPECT_EQ(op.rfind("append ", 0), 0u) << op;
    EXPECT_EQ(s.fs.log().size(), 50u);
    EXPECT_EQ(s.file().size(), 3 + 100'002 + bytes);
}

// What the window's thread does is queue the line; the worker writes, and what came while it
// was busy goes in one piece, in order.
TEST(JournalFile, LinesWaitForTheWorkerAndGoTogetherInOrder) {
    class HeldWorker final : public FileWorker {
    public:
        void post(std::string, Work work) override { held.push_back(std::move(work)); }
        void handBack(Completion) override {}
        void follow(FolderWatcher&, std::function<void(FolderEvents)>) override {}
        void unfollow(FolderWatcher&) override {}
        Handle readyHandle() const override { return -1; }
        void setWake(std::function<void()>) override {}
        void deliver() override {}
        std::optional<Busy> busy() const override { return std::nullopt; }
        bool idle() const override { return held.empty(); }
        void runAll() {
            auto work = std::move(held);
            held.clear();
            for (auto& w : work)
                if (auto done = w())
                    done();
        }
        std::vector<Work> held;
    } worker;
    FileScene s;
    JournalFile file(s.fs, worker, s.folder);
    file.follow(s.journal);
    for (char c : std::string("abc"))
        s.journal.add(JournalKind::Done, std::string(1, c));
    EXPECT_EQ(worker.held.size(), 1u);
    EXPECT_FALSE(s.drives.exists(s.folder + "\\Journal.txt"));
    worker.runAll();
    auto bytes = s.file(); // the lines point into it
    auto lines = text::splitLines(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].back(), 'c');
    EXPECT_EQ(s.fs.log().size(), 1u);

    // A failure is told at the next line, and that line goes with the lines kept.
    s.fs.failPathsContaining("Journal");
    s.journal.add(JournalKind::Done, "d");
    worker.runAll();
    s.fs.failPathsContaining("");
    s.journal.add(JournalKind::Done, "e");
    ASSERT_EQ(s.journal.entries().size(), 6u);
    EXPECT_EQ(s.journal.entries()[5].text.rfind("journal non écrit : ", 0), 0u);
    worker.runAll();
    bytes = s.file();
    lines = text::splitLines(bytes);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].back(), 'd');
    EXPECT_EQ(lines[4].back(), 'e');
}

TEST(JournalFile, WaitsForAMissingFolderAndTellsOnceWhenTheFileCannotBeWritten) {
    FileScene s;
    const std::string folder = "c:\\fresh\\TmpOmega";
    s.drives.makeFolder("c:\\fresh");
    JournalFile file(s.fs, s.worker, folder);
    file.follow(s.journal);
    s.journal.add(JournalKind::Information, "Démarrage");
    EXPECT_FALSE(s.drives.exists(folder)); // a first start: nothing created, nothing said
    EXPECT_EQ(s.journal.entries().size(), 1u);
    s.drives.makeFolder(folder);
    s.journal.add(JournalKind::Warning, "dossier créé");
    EXPECT_EQ(text::splitLines(s.drives.get(folder + "\\Journal.txt")).size(), 2u);

    s.fs.failPathsContaining("Journal");
    s.journal.add(JournalKind::Done, "a");
    s.journal.add(JournalKind::Done, "b");
    ASSERT_EQ(s.journal.entries().size(), 5u); // one warning for two lines lost
    EXPECT_EQ(s.journal.entries()[3].kind, JournalKind::Warning);
    EXPECT_EQ(s.journal.entries()[3].text.rfind("journal non écrit : ", 0), 0u)
        << s.journal.entries()[3].text;

    // Written again: every line kept meanwhile reaches the file, and a later failure is told.
    s.fs.failPathsContaining("");
    s.journal.add(JournalKind::Done, "c");
    const auto bytes = s.drives.get(folder + "\\Journal.txt");
    auto lines = text::splitLines(bytes);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].substr(lines[2].size() - 1), "a");
    EXPECT_EQ(lines[5].substr(lines[5].size() - 1), "c");
    s.fs.failPathsContaining("Journal");
    s.journal.add(JournalKind::Done, "d");
    EXPECT_EQ(s.journal.entries().back().kind, JournalKind::Warning);
}

// The whole program: its journal file sits beside the settings and holds the session.
TEST(JournalFile, TheProgramWritesItsSessionBesideTheSettings) {
    test::Program p;
    p.saveSettings(";c:\\;c:\\;c:\\;c:\\;c:\\;0;\r\n");
    auto& frm = p.start();
    frm.exitButton.click();
    const auto bytes = p.drives.get(p.appFolder + "\\TmpOmega\\Journal.txt");
    auto lines = text::splitLines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(kBom) +
                            "2019-06-08 13:20:00  Info       Démarrage : réglages lus dans "
                            "c:\\prog\\TmpOmega\\TempDir.ini");
    EXPECT_EQ(lines[1], "2019-06-08 13:20:00  Info       Fin : réglages enregistrés");
}

TEST(JournalFile, AFirstStartKeepsItsLinesUntilTheSettingsFolderExists) {
    test::Program p;
    auto& frm = p.start();
    frm.exitButton.click(); // creates TmpOmega, asks to press again
    frm.exitButton.click();
    EXPECT_EQ(p.application.quits, 1);
    const auto bytes = p.drives.get(p.appFolder + "\\TmpOmega\\Journal.txt");
    auto lines = text::splitLines(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Démarrage : aucun réglage enregistré"), std::string::npos);
    EXPECT_NE(lines[1].find("Attention  réglages non enregistrés : dossier"), std::string::npos);
    EXPECT_NE(lines[2].find("Fin : réglages enregistrés"), std::string::npos);
}

} // namespace
} // namespace passerelle
