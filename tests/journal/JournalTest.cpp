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
    test::FakeClock clock;
    Journal journal{clock};
    std::string folder = "c:\\prog\\TmpOmega";

    FileScene() { drives.makeFolder(folder); }
    std::string file() const { return drives.get(folder + "\\Journal.txt"); }
};

TEST(JournalFile, AppendsDatedLinesReadableInAnyEditorAndGoesOnAfterARestart) {
    FileScene s;
    {
        JournalFile file(s.fs, s.folder);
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
    JournalFile file(s.fs, s.folder);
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

TEST(JournalFile, FullFileBecomesThePreviousOneAndANewOneBegins) {
    FileScene s;
    const auto line =
        JournalFile::line({"2019-06-08", "13:20:00", JournalKind::Done, "x", "13:20:00"});
    // Room for the mark and three lines.
    JournalFile file(s.fs, s.folder, 3 + 3 * line.size());
    file.follow(s.journal);
    for (int i = 0; i < 7; ++i)
        s.journal.add(JournalKind::Done, "x");
    // Lines 1-3 went first, 4-6 were the previous file, line 7 begins the new one.
    EXPECT_EQ(s.file(), kBom + line);
    EXPECT_EQ(s.drives.get(s.folder + "\\Journal-precedent.txt"), kBom + line + line + line);
    EXPECT_EQ(s.drives.namesIn(s.folder),
              (std::vector<std::string>{"Journal-precedent.txt", "Journal.txt"}));
}

TEST(JournalFile, WaitsForAMissingFolderAndTellsOnceWhenTheFileCannotBeWritten) {
    FileScene s;
    const std::string folder = "c:\\fresh\\TmpOmega";
    s.drives.makeFolder("c:\\fresh");
    JournalFile file(s.fs, folder);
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
