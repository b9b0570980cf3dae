#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include "support/FaultyFileSystem.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace passerelle {
namespace {

using test::FaultyFileSystem;
using test::TempDrives;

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

TEST(TemporaryName, MatchesNoPatternThePeersLookFor) {
    for (const char* target : {"c:\\cam\\Startlist.csv", "c:\\lif\\100M.lif", "c:\\t\\Temp12S2"}) {
        auto name = winpath::fileName(temporarySiblingOf(target));
        EXPECT_NE(name, "Startlist.csv");
        for (const char* pattern : {"*.evt", "*.cl", "*.lif"})
            EXPECT_FALSE(text::matchesPattern(name, pattern)) << name;
        EXPECT_EQ(winpath::parentOf(temporarySiblingOf(target)), winpath::parentOf(target));
    }
}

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
