#include "platform/FileSystem.h"
#include "platform/FileTime.h"
#include "platform/Pause.h"
#include "platform/SystemFileSystem.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include "support/FaultyFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "support/OtherProgram.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <numeric>
#include <sstream>

namespace passerelle {
namespace {

using test::FaultyFileSystem;
using test::MemoryFileSystem;
using test::TempDrives;

// The waits asked of the thread while it lives, taken at once.
class RecordedPauses {
public:
    std::vector<int> waits;
    int totalMs() const { return std::accumulate(waits.begin(), waits.end(), 0); }

private:
    ScopedPause pause_{[this](std::chrono::milliseconds ms) {
        waits.push_back(static_cast<int>(ms.count()));
    }};
};

TEST(DriveMap, ProgramPathsAndNativePathsMeet) {
    TempDrives drives;
    const auto& map = drives.fs().driveMap();
    EXPECT_EQ(*map.toNative("c:\\meet\\a.evt"), drives.root('c') / "meet" / "a.evt");
    EXPECT_EQ(*map.toNative("D:\\"), drives.root('d'));
    EXPECT_EQ(*map.toNative("c:\\..\\..\\x"), drives.root('c') / "x");
    EXPECT_FALSE(map.toNative("e:\\x"));
    EXPECT_FALSE(map.toNative("relative"));
    EXPECT_EQ(*map.fromNative(drives.root('d') / "a" / "b"), "d:\\a\\b");
    EXPECT_EQ(*map.fromNative(drives.root('c')), "c:\\");
    EXPECT_FALSE(map.fromNative(drives.root('c').parent_path()));
    EXPECT_EQ(map.drives(), (std::vector<std::string>{"c:", "d:"}));
}

TEST(DriveMap, SystemDefaultPutsDriveCOnTheRoot) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has real drives; the default map only serves POSIX systems";
#endif
    auto map = DriveMap::systemDefault();
    EXPECT_EQ(map.toNative("c:\\home\\ana\\meet")->generic_string(), "/home/ana/meet");
    EXPECT_EQ(*map.fromNative("/home/ana/meet"), "c:\\home\\ana\\meet");
}

TEST(MappedFileSystem, ReadsBytesUnchanged) {
    TempDrives drives;
    std::string bytes("a\r\n\xE9\0b\r", 7);
    drives.put("c:\\x.evt", bytes);
    auto read = drives.fs().readFile("c:\\x.evt");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
}

TEST(MappedFileSystem, ReportsWhyAFileCannotBeRead) {
    TempDrives drives;
    drives.makeFolder("c:\\folder");
    struct Row {
        const char* path;
        const char* message;
    };
    const Row rows[] = {
        {"c:\\missing.evt", "impossible d'ouvrir le fichier c:\\missing.evt : introuvable"},
        {"c:\\folder", "impossible d'ouvrir le fichier c:\\folder : c'est un dossier"},
        {"q:\\x.evt", "chemin inaccessible q:\\x.evt : lecteur introuvable"},
    };
    for (const auto& row : rows) {
        auto read = drives.fs().readFile(row.path);
        ASSERT_FALSE(read) << row.path;
        EXPECT_EQ(read.message(), row.message);
    }
}

TEST(MappedFileSystem, ListsFilesAndFoldersApart) {
    TempDrives drives;
    drives.put("c:\\m\\a.cl", "");
    drives.put("c:\\m\\b.lif", "");
    drives.makeFolder("c:\\m\\sub");
    auto files = drives.fs().listFiles("c:\\m");
    auto folders = drives.fs().listFolders("c:\\m");
    ASSERT_TRUE(files && folders);
    std::sort(files->begin(), files->end());
    EXPECT_EQ(*files, (std::vector<std::string>{"a.cl", "b.lif"}));
    EXPECT_EQ(*folders, (std::vector<std::string>{"sub"}));
    EXPECT_FALSE(drives.fs().listFiles("c:\\nope"));
}

TEST(MappedFileSystem, CurrentFolderOfADriveIsItsRootUnlessTheProcessIsThere) {
    TempDrives drives;
    EXPECT_EQ(drives.fs().currentFolder("d:"), "d:\\");
    auto saved = std::filesystem::current_path();
    drives.makeFolder("d:\\meet");
    std::filesystem::current_path(drives.native("d:\\meet"));
    EXPECT_EQ(drives.fs().currentFolder("D:"), "d:\\meet");
    EXPECT_EQ(drives.fs().processCurrentFolder(), "d:\\meet");
    EXPECT_EQ(drives.fs().currentFolder("c:"), "c:\\");
    std::filesystem::current_path(saved);
}

TEST(AtomicWrite, ReplacesWholeAndLeavesNoTemporary) {
    TempDrives drives;
    drives.put("c:\\cam\\Startlist.csv", "old");
    ASSERT_TRUE(
        writeFileAtomically(drives.fs(), "c:\\cam\\Startlist.csv", "new\r\n", Durability::Flushed));
    EXPECT_EQ(drives.get("c:\\cam\\Startlist.csv"), "new\r\n");
    EXPECT_EQ(drives.namesIn("c:\\cam"), (std::vector<std::string>{"Startlist.csv"}));
}

TEST(AtomicWrite, MissingFolderIsReported) {
    TempDrives drives;
    auto s = writeFileAtomically(drives.fs(), "c:\\nope\\Startlist.csv", "x", Durability::Flushed);
    ASSERT_FALSE(s);
    // Said under the name the user knows, not the temporary sibling's.
    EXPECT_EQ(s.message(), "impossible de créer le fichier c:\\nope\\Startlist.csv : dossier "
                           "introuvable");
}

TEST(AtomicWrite, EveryFailingStepKeepsThePreviousFile) {
    // Fail each operation of one write in turn until a write runs through.
    TempDrives drives;
    drives.put("c:\\cam\\Startlist.csv", "old");
    FaultyFileSystem faulty(drives.fs());
    for (long n = 1;; ++n) {
        faulty.failOperation(n);
        auto s = writeFileAtomically(faulty, "c:\\cam\\Startlist.csv", "new contents\r\n",
                                     Durability::Flushed);
        EXPECT_EQ(drives.namesIn("c:\\cam"), (std::vector<std::string>{"Startlist.csv"})) << n;
        if (!faulty.failed()) {
            EXPECT_TRUE(s);
            EXPECT_EQ(drives.get("c:\\cam\\Startlist.csv"), "new contents\r\n");
            EXPECT_GE(n, 5); // create, write, flush, close, rename
            break;
        }
        EXPECT_FALSE(s) << n;
        EXPECT_NE(s.message().find("échec simulé"), std::string::npos) << s.message();
        EXPECT_EQ(drives.get("c:\\cam\\Startlist.csv"), "old") << n;
    }
}

// A file another program holds for a moment (a scanner, the camera reading Startlist.csv) is
// tried again with growing waits, 2 s in all; any other failure is told at once.
TEST(AtomicWrite, TriesAgainWhileAnotherProgramHoldsTheFile) {
    const std::string target = "c:\\cam\\Startlist.csv";
    const std::vector<int> allWaits(std::begin(kHeldFileWaitsMs), std::end(kHeldFileWaitsMs));
    struct Row {
        const char* held; // what the other program holds: the sibling's create, or the replace
        int times;        // -1: for good
        bool written;
        std::vector<int> waits;
    };
    const Row rows[] = {
        {"create ", 3, true, {10, 20, 40}}, {"rename ", 1, true, {10}},
        {"rename ", 12, true, allWaits},    {"rename ", 13, false, allWaits},
        {"rename ", -1, false, allWaits},   {"create ", -1, false, allWaits},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.held) + " x" + std::to_string(row.times));
        MemoryFileSystem memory;
        memory.put(target, "old");
        FaultyFileSystem faulty(memory);
        faulty.holdOperations(row.held, row.times);
        RecordedPauses pauses;
        auto s = writeFileAtomically(faulty, target, "new", Durability::Flushed);
        EXPECT_EQ(pauses.waits, row.waits);
        EXPECT_EQ(memory.get(target), row.written ? "new" : "old");
        EXPECT_EQ(memory.everything(), (std::vector<std::string>{"c:\\cam\\", target}));
        if (row.written) {
            EXPECT_TRUE(s) << s.message();
            continue;
        }
        // Said under the file's name, and that another program holds it.
        EXPECT_TRUE(s.heldByAnotherProgram());
        EXPECT_NE(s.message().find(") " + target + " : fichier utilisé par un autre programme"),
                  std::string::npos)
            << s.message();
    }
    EXPECT_EQ(std::accumulate(allWaits.begin(), allWaits.end(), 0), 2000);
    EXPECT_LE(*std::max_element(allWaits.begin(), allWaits.end()), 250);

    // A failure of another kind: no wait at all.
    MemoryFileSystem memory;
    memory.put(target, "old");
    FaultyFileSystem faulty(memory);
    faulty.failPathsContaining("Startlist.csv");
    RecordedPauses pauses;
    EXPECT_FALSE(writeFileAtomically(faulty, target, "new", Durability::Flushed));
    EXPECT_TRUE(pauses.waits.empty());
}

// The sibling goes even when the other program also holds it a moment past the write's waits.
TEST(AtomicWrite, TemporaryHeldAfterAFailedReplaceIsStillRemoved) {
    MemoryFileSystem memory;
    memory.put("c:\\lif\\1F1.lif", "old");
    FaultyFileSystem faulty(memory);
    faulty.failOperation(5); // create, write, flush, close, rename
    faulty.holdOperations("remove ", 3);
    RecordedPauses pauses;
    auto s = writeFileAtomically(faulty, "c:\\lif\\1F1.lif", "new", Durability::Flushed);
    EXPECT_FALSE(s);
    EXPECT_EQ(pauses.waits, (std::vector<int>{10, 20, 40}));
    EXPECT_EQ(memory.everything(), (std::vector<std::string>{"c:\\lif\\", "c:\\lif\\1F1.lif"}));
}

// A file a peer imports is in its folder for good before the write says so: the folder is
// flushed once the file is renamed into it. Working copies need not be.
TEST(AtomicWrite, FlushedWriteFlushesTheFolderAfterTheRename) {
    for (auto durability : {Durability::Flushed, Durability::Renamed}) {
        TempDrives drives;
        drives.makeFolder("c:\\lif");
        FaultyFileSystem faulty(drives.fs());
        ASSERT_TRUE(writeFileAtomically(faulty, "c:\\lif\\1F1.lif", "x", durability));
        EXPECT_EQ(faulty.folderFlushes(),
                  durability == Durability::Flushed
                      ? std::vector<std::string>{"c:\\lif after rename c:\\lif\\1F1.lif"}
                      : std::vector<std::string>{});
    }
#ifndef _WIN32 // Windows renames through to the disk (MOVEFILE_WRITE_THROUGH): nothing to flush
    TempDrives drives;
    drives.makeFolder("c:\\lif");
    EXPECT_TRUE(drives.fs().flushFolder("c:\\lif"));
    EXPECT_FALSE(drives.fs().flushFolder("c:\\nope"));
#endif
}

TEST(TemporaryName, MatchesNoPatternThePeersLookFor) {
    for (const char* target : {"c:\\cam\\Startlist.csv", "c:\\lif\\100M.lif", "c:\\t\\Temp12S2"}) {
        auto name = winpath::fileName(temporarySiblingOf(target));
        EXPECT_NE(name, "Startlist.csv");
        for (const char* pattern : {"*.evt", "*.cl", "*.lif"})
            EXPECT_FALSE(text::matchesPattern(name, pattern)) << name;
        EXPECT_EQ(winpath::parentOf(temporarySiblingOf(target)), winpath::parentOf(target));
    }
    // However long the target's name, the sibling's stays one a file system takes.
    const auto longName = std::string(250, '\xC9') + ".lif";
    EXPECT_LE(winpath::fileName(temporarySiblingOf("c:\\lif\\" + longName)).size(), 100u);
}

// The desktop program and `watch` converting the same race at the same moment each write
// under a sibling of their own.
TEST(TemporaryName, TwoProgramsNeverShareOne) {
    TempDrives drives;
    const auto peer = test::programBesideThisOne("file_peer");
    std::vector<std::string> names;
    for (const char* out : {"first.txt", "second.txt"}) {
        ASSERT_EQ(test::runProgram(peer, {"temporary-name", "c:\\lif\\100M CAF.lif",
                                          (drives.root('c') / out).string()}),
                  0);
        names.push_back(drives.get(std::string("c:\\") + out));
    }
    names.push_back(temporarySiblingOf("c:\\lif\\100M CAF.lif"));
    names.push_back(temporarySiblingOf("c:\\lif\\100M CAF.lif"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(winpath::parentOf(names[i]), "c:\\lif") << names[i];
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(names[i], names[j]);
    }
}

TEST(FileTime, HeldToWhatNanosecondsSinceTheEpochCanCount) {
    constexpr auto kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto kHighest = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t kEpoch = 116444736000000000; // 1970 in 100 ns steps from 1601
    struct Row {
        std::uint64_t ticks;
        std::int64_t ns;
    };
    const Row rows[] = {
        {0, kLowest}, // a file time of zero: 1601, long before what the value counts
        {kEpoch - 92233720368547758, -9223372036854775800},
        {kEpoch - 92233720368547759, kLowest},
        {kEpoch - 1, -100},
        {kEpoch, 0},
        {kEpoch + 15'600'000'000'000'000, 1'560'000'000'000'000'000},
        {kEpoch + 92233720368547758, 9223372036854775800},
        {kEpoch + 92233720368547759, kHighest},
        {~std::uint64_t{0}, kHighest},
    };
    for (const auto& row : rows)
        EXPECT_EQ(unixNsFromWindowsTicks(row.ticks), row.ns) << row.ticks;
    EXPECT_EQ(unixNsFromSeconds(1'560'000'000, 5), 1'560'000'000'000'000'005);
    EXPECT_EQ(unixNsFromSeconds(-1, 999'999'999), -1);
    EXPECT_EQ(unixNsFromSeconds(9'223'372'036, 854'775'807), kHighest);
    EXPECT_EQ(unixNsFromSeconds(9'223'372'036, 854'775'808), kHighest);
    EXPECT_EQ(unixNsFromSeconds(kHighest, 0), kHighest);
    EXPECT_EQ(unixNsFromSeconds(kLowest / 1'000'000'000 - 1, 0), kLowest);
}

// The listing with facts names what listFiles names, each with what fileInfo says, in every
// file system the program or its tests use.
TEST(ListingWithFacts, NamesEachFileWithItsSizeAndTime) {
    TempDrives drives;
    MemoryFileSystem memory;
    FaultyFileSystem faulty(memory);
    for (FileSystem* fs : std::initializer_list<FileSystem*>{&drives.fs(), &memory, &faulty}) {
        ASSERT_TRUE(fs->createFolder("c:\\cam"));
        ASSERT_TRUE(fs->createFolder("c:\\cam\\sub.cl"));
        for (const char* name : {"1F1.cl", "2F1.cl", "R\xE9sultats.txt", "empty"})
            ASSERT_TRUE(writeFileAtomically(*fs, winpath::join("c:\\cam", name),
                                            std::string(std::strlen(name), 'x'),
                                            Durability::Renamed));
        auto listed = fs->listFilesWithInfo("c:\\cam");
        ASSERT_TRUE(listed) << listed.message();
        std::sort(listed->begin(), listed->end(),
                  [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
        auto names = *fs->listFiles("c:\\cam");
        std::sort(names.begin(), names.end());
        ASSERT_EQ(listed->size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ((*listed)[i].name, names[i]);
            EXPECT_EQ((*listed)[i].info, *fs->fileInfo(winpath::join("c:\\cam", names[i])));
            EXPECT_EQ((*listed)[i].info.size, names[i].size());
        }
        EXPECT_EQ(fs->listFilesWithInfo("c:\\nope").message(), fs->listFiles("c:\\nope").message());
    }
}

#ifndef _WIN32

std::vector<std::string> nativeNamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// Names made from Windows-1252 text are UTF-8 on the disk, as every Linux tool reads them, and
// come back in Windows-1252; a name that is not UTF-8, or not Windows-1252 text, keeps its bytes
// and still opens.
TEST(MappedFileSystem, FileNamesAreUtf8OnLinux) {
    TempDrives drives;
    auto& fs = drives.fs();
    const auto lif = drives.root('c') / "lif";
    std::filesystem::create_directories(lif);
    const std::string race = "200M MIF S\xC9RIE 1.lif";
    ASSERT_TRUE(writeFileAtomically(fs, "c:\\lif\\" + race, "new", Durability::Flushed));
    EXPECT_EQ(nativeNamesIn(lif), std::vector<std::string>{"200M MIF S\xC3\x89RIE 1.lif"});

    // Left by an older version (Windows-1252 bytes), and made by another program with letters
    // Windows-1252 lacks ("Łódź").
    const std::string old = "\xE9t\xE9.lif";
    const std::string polish = "\xC5\x81\xC3\xB3"
                               "d\xC5\xBA.cl";
    std::ofstream(lif / old) << "old";
    std::ofstream(lif / polish) << "polish";
    auto names = *fs.listFiles("c:\\lif");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{race, polish, old}));
    auto listed = *fs.listFilesWithInfo("c:\\lif");
    EXPECT_EQ(listed.size(), 3u);
    for (const auto& file : listed)
        EXPECT_NE(std::find(names.begin(), names.end(), file.name), names.end()) << file.name;

    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {race, "new"}, {old, "old"}, {polish, "polish"}}) {
        EXPECT_EQ(*fs.readFile("c:\\lif\\" + name), bytes) << name;
        EXPECT_TRUE(fs.fileInfo("c:\\lif\\" + name)) << name;
    }
    // The old file is replaced where it is, not doubled by a UTF-8 one of the same name.
    ASSERT_TRUE(writeFileAtomically(fs, "c:\\lif\\" + old, "again", Durability::Flushed));
    EXPECT_EQ(nativeNamesIn(lif).size(), 3u);
    EXPECT_EQ(*fs.readFile("c:\\lif\\" + old), "again");

    // Folders too, in the paths the program is given and the ones it gives.
    std::filesystem::create_directories(drives.root('c') / "R\xC3\xA9sultats" / "\xE9t\xE9");
    EXPECT_EQ(*fs.listFolders("c:\\R\xE9sultats"), std::vector<std::string>{"\xE9t\xE9"});
    ASSERT_TRUE(
        writeFileAtomically(fs, "c:\\R\xE9sultats\\\xE9t\xE9\\\xC9.cl", "x", Durability::Renamed));
    EXPECT_EQ(nativeNamesIn(drives.root('c') / "R\xC3\xA9sultats" / "\xE9t\xE9"),
              std::vector<std::string>{"\xC3\x89.cl"});
    EXPECT_EQ(*fs.driveMap().fromNative(drives.root('c') / "R\xC3\xA9sultats"), "c:\\R\xE9sultats");
    EXPECT_EQ(programPathFromNative("/tmp/R\xC3\xA9sultats"), "c:\\tmp\\R\xE9sultats");
}

#endif

} // namespace
} // namespace passerelle

namespace passerelle {
namespace {

// What tells the automatic mode that a folder was replaced under its path: the same folder
// looked at twice is the same; one made anew at that path is another.
TEST(MappedFileSystem, FolderIdentityIsStableAndChangesWithTheFolder) {
    test::TempDrives drives;
    drives.makeFolder("c:\\meet\\cam");
    auto first = drives.fs().folderIdentity("c:\\meet\\cam");
    ASSERT_TRUE(first) << first.message();
    auto again = drives.fs().folderIdentity("c:\\meet\\cam");
    ASSERT_TRUE(again);
    EXPECT_EQ(*first, *again);
    std::filesystem::rename(drives.native("c:\\meet"), drives.native("c:\\old"));
    drives.makeFolder("c:\\meet\\cam");
    auto replaced = drives.fs().folderIdentity("c:\\meet\\cam");
    ASSERT_TRUE(replaced);
    EXPECT_NE(*first, *replaced);
    EXPECT_FALSE(drives.fs().folderIdentity("c:\\nowhere"));
}

} // namespace
} // namespace passerelle
