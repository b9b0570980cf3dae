#include "WatchLoop.h"
#include "platform/WinPath.h"

#include "support/FakeClock.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <sstream>

namespace passerelle {
namespace {

// Writes "<RaceId>.lif" into the *.lif folder; a camera file named "bad*" cannot be read.
ResultOutcome fakeConversion(FileSystem& fs, const ResultInputs& in) {
    ResultOutcome out;
    if (in.clName.rfind("bad", 0) == 0) {
        out.report.error(0, "impossible de lire le fichier " + in.clPath);
        return out;
    }
    out.lifPath = in.lifFolder + winpath::baseName(in.clName) + ".lif";
    out.writtenLifName = winpath::fileName(out.lifPath);
    if (in.star)
        out.report.warn(3, "pas de copie Temp");
    writeFileAtomically(fs, out.lifPath, in.workFolder, Durability::Renamed);
    return out;
}

TEST(WatchCommand, ConvertsAtOnceThenEachSecondAndPrintsOneLinePerFile) {
    test::TempDrives drives;
    test::FakeClock clock;
    auto put = [&](const std::string& path) {
        drives.put(path, "");
        test::setModifiedNs(drives.native(path), clock.now - 10 * test::FakeClock::kSecond);
    };
    put("c:\\cam\\1F1.cl");
    drives.makeFolder("d:\\lif");
    drives.makeFolder("c:\\work");
    std::ostringstream out, err;
    int seconds = 0;
    auto wait = [&] {
        clock.advanceMs(1000);
        ++seconds;
        if (seconds == 1) {
            put("c:\\cam\\2F1.cl");
            put("c:\\cam\\bad.cl");
        }
        return seconds < 3;
    };
    cli::WatchOptions options{"c:\\cam", "d:\\lif", "c:\\work", true};
    auto shown = [](const std::string& path) {
        return "<" + path + ">";
    };
    int status = cli::runWatch(drives.fs(), clock, options, fakeConversion, wait, shown, out, err);
    EXPECT_EQ(status, 0);
    // The texts of the desktop program's journal.
    EXPECT_EQ(out.str(), "13:20:00  1F1.cl : <d:\\lif\\1F1.lif> écrit ; 1 problème : "
                         "ligne 3 : pas de copie Temp\n"
                         "13:20:01  2F1.cl : <d:\\lif\\2F1.lif> écrit ; 1 problème : "
                         "ligne 3 : pas de copie Temp\n"
                         "13:20:01  bad.cl : aucun fichier *.lif écrit : "
                         "impossible de lire le fichier c:\\cam\\bad.cl\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(drives.get("d:\\lif\\2F1.lif"), "c:\\work");
}

TEST(WatchCommand, FolderThatCannotBeReadStopsAtOnce) {
    test::TempDrives drives;
    test::FakeClock clock;
    drives.makeFolder("c:\\cam");
    std::ostringstream out, err;
    bool waited = false;
    cli::WatchOptions options{"c:\\cam", "c:\\lif", "c:\\", false};
    int status = cli::runWatch(
        drives.fs(), clock, options, fakeConversion, [&] { return waited = true, false; },
        [](const std::string& p) { return p; }, out, err);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(waited);
    EXPECT_EQ(err.str(), "passerelle-cli: impossible de lire le dossier c:\\lif : introuvable\n");
}

} // namespace
} // namespace passerelle
