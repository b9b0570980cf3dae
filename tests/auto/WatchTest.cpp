/*
 * Tests cli::runWatch with stubbed conversions, so that only the loop's own behaviour is checked.
 * Each test injects a wait function that decides, on every call, how far the clock moves, which
 * files appear or vanish, and whether the wait times out, is notified or stops the loop.
 * fakeConversion turns camera *.cl files into *.lif files, and fakeStartList turns a start list
 * into Startlist.csv. The assertions cover when a file is taken as whole, the single printed line
 * per outcome, retries each second, the memory of converted files kept across restarts, and usage
 * errors that return status 2. The last test swaps the fakes for the system folder watcher, a
 * thread worker and the real clock.
 */
#include "WatchLoop.h"
#include "platform/WinPath.h"
#include "startlist/StartListChanges.h"

#include "support/FakeClock.h"
#include "support/FakeFolderWatcher.h"
#include "support/MemoryFileSystem.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>

namespace passerelle {
namespace {

// Writes "<RaceId>.lif" into the *.lif folder; a camera file named "bad*" cannot be read.
ResultOutcome fakeConversion(FileSystem& fs, const ResultInputs& in) {
    ResultOutcome out;
    // rfind with position 0 is a prefix test, so "bad.cl" fails and "2F1.cl" does not. The outcome
    // keeps an empty lifPath, which runWatch prints as "aucun fichier *.lif écrit".
    if (in.clName.rfind("bad", 0) == 0) {
        out.report.error(0, "impossible de lire le fichier " + in.clPath);
        return out;
    }
    // The output takes the camera file's base name, so "1F1.cl" becomes "1F1.lif" in the lif
    // folder.
    out.lifPath = in.lifFolder + winpath::baseName(in.clName) + ".lif";
    out.writtenLifName = winpath::fileName(out.lifPath);
    // With the fourth option set, every converted file carries this warning, printed as "1
    // problème : ligne 3 : pas de copie Temp".
    if (in.star)
        out.report.warn(3, "pas de copie Temp");
    // The written content is the work folder's path, which is why the tests expect the *.lif file
    // to hold "c:\\work". On failure lifPath is cleared, so nothing counts as written and the
    // write error becomes the report's error.
    if (auto written = writeFileAtomically(fs, out.lifPath, in.workFolder, Durability::Renamed);
        !written) {
        out.lifPath.clear();
        out.report.error(0, written.message());
    }
    return out;
}

TEST(WatchCommand, ConvertsWhatSettlesAndPrintsOneLinePerFileWithPathsAsTyped) {
    test::TempDrives drives;
    test::FakeClock clock;
    auto put = [&](const std::string& path) {
        drives.put(path, "results\r\n");
        // Backdating by 10 s makes the file look unchanged since long before the first look.
        test::setModifiedNs(drives.native(path), clock.now - 10 * test::FakeClock::kSecond);
    };
    put("c:\\cam\\1F1.cl");
    drives.makeFolder("d:\\lif");
    drives.makeFolder("c:\\work");
    std::ostringstream out, err;
    long waited = 0;
    bool added = false;
    // Without a watcher the only handle is -1, and every timeout must lie in (0, 1000] ms. The
    // fake clock moves by exactly the timeout, so printed times follow from the sum of the waits.
    auto wait = [&](const cli::WatchHandles& handles, long timeoutMs) {
        EXPECT_EQ(handles, (cli::WatchHandles{-1}));
        EXPECT_GT(timeoutMs, 0);
        EXPECT_LE(timeoutMs, 1000);
        clock.advanceMs(timeoutMs);
        waited += timeoutMs;
        // Once a full second has been waited, two more files arrive; they are converted one look
        // later than 1F1, at 13:20:03.
        if (!added && waited >= 1000) {
            put("c:\\cam\\2F1.cl");
            put("c:\\cam\\bad.cl");
            added = true;
        }
        return waited < 6000 ? cli::Wake::TimedOut : cli::Wake::Stop;
    };
    cli::WatchOptions options{"c:\\cam", "d:\\lif", "c:\\work", true, {}, {}};
    // Angle brackets show that every printed path goes through this function, including the path
    // inside bad.cl's error message.
    auto shown = [](const std::string& path) {
        return "<" + path + ">";
    };
    InlineFileWorker worker;
    // The first slot, for start-list conversion, is empty, so only camera files are watched.
    int status = cli::runWatch({drives.fs(), clock, worker}, options, {{}, fakeConversion}, wait,
                               shown, out, err);
    EXPECT_EQ(status, 0);
    // Whole once two looks 2 s apart agree: 1F1 from the start, the others from the look
    // after they came.
    EXPECT_EQ(out.str(), "13:20:02  1F1.cl : <d:\\lif\\1F1.lif> écrit ; 1 problème : "
                         "ligne 3 : pas de copie Temp\n"
                         "13:20:03  2F1.cl : <d:\\lif\\2F1.lif> écrit ; 1 problème : "
                         "ligne 3 : pas de copie Temp\n"
                         "13:20:03  bad.cl : aucun fichier *.lif écrit : "
                         "impossible de lire le fichier <c:\\cam\\bad.cl>\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(drives.get("d:\\lif\\2F1.lif"), "c:\\work");
}

// The loop waits on the notifications and on the mode's wake-ups: a file closed by its writer
// is converted one quiet period later, a corrected one again, a *.lif that could not be written
// at the next tick once its folder is back.
TEST(WatchCommand, WakesOnNotificationsAndConvertsCorrectionsAndRetries) {
    test::TempDrives drives;
    test::FakeClock clock;
    test::FakeFolderWatcher watcher;
    drives.makeFolder("c:\\cam");
    drives.makeFolder("c:\\work");
    drives.makeFolder("d:\\lif");
    InlineFileWorker worker;
    auto write = [&](const std::string& name, const std::string& bytes) {
        drives.put("c:\\cam\\" + name, bytes);
        test::setModifiedNs(drives.native("c:\\cam\\" + name), clock.now);
        watcher.queued.push_back({name, FolderEvent::Kind::Written});
        watcher.queued.push_back({name, FolderEvent::Kind::Closed});
        // Each write is followed by the Written and Closed events a writer closing the file would
        // produce.
        worker.takeNotifications();
    };
    // Each step runs at the wait it is keyed to, then says how the wait ended.
    auto quiet = [] {
        return cli::Wake::TimedOut;
    };
    // One step is used per wait call. A step that returns Notified leaves the clock still, while
    // one that times out advances it by the requested timeout.
    std::vector<std::function<cli::Wake()>> steps = {
        [&] { return write("1F1.cl", "first\r\n"), cli::Wake::Notified; },
        quiet,
        quiet,
        quiet,
        quiet,
        quiet, // a look, then 2 s without a change
        [&] { return write("1F1.cl", "corrected\r\n"), cli::Wake::Notified; },
        quiet,
        quiet,
        quiet,
        quiet,
        quiet,
        [&] {
            // Removing the lif folder makes 2F1's write fail, which sets up the retry once the
            // folder comes back.
            std::filesystem::remove_all(drives.native("d:\\lif"));
            return write("2F1.cl", "second\r\n"), cli::Wake::Notified;
        },
        quiet,
        quiet,
        quiet,
        quiet,
        quiet,
        [&] { return drives.makeFolder("d:\\lif"), cli::Wake::TimedOut; }, // until the tick
        quiet,
    };
    std::vector<long> timeouts;
    std::size_t step = 0;
    auto wait = [&](const cli::WatchHandles& handles, long timeoutMs) {
        EXPECT_EQ(handles, (cli::WatchHandles{-1}));
        timeouts.push_back(timeoutMs);
        // The call after the last step stops the loop, so exactly one more timeout is recorded
        // than there are steps.
        if (step == steps.size())
            return cli::Wake::Stop;
        auto woke = steps[step++]();
        if (woke == cli::Wake::TimedOut)
            clock.advanceMs(timeoutMs);
        return woke;
    };
    std::ostringstream out, err;
    cli::WatchOptions options{"c:\\cam", "d:\\lif", "c:\\work", false, {}, {}};
    int status = cli::runWatch(
        {drives.fs(), clock, worker, &watcher}, options, {{}, fakeConversion}, wait,
        [](const std::string& p) { return p; }, out, err);
    EXPECT_EQ(status, 0);
    // Never a wait longer than a tick, nor one so short the loop would spin.
    for (long t : timeouts) {
        EXPECT_LE(t, 1000);
        EXPECT_GE(t, 0);
    }
    EXPECT_EQ(timeouts.size(), steps.size() + 1);
    // Whether the message names the temporary file or the one meant is not this test's matter.
    auto printed = std::regex_replace(out.str(), std::regex(R"(~(\w+\.lif)\.\d+\.tmp)"), "$1");
    EXPECT_EQ(printed,
              "13:20:02  1F1.cl : d:\\lif\\1F1.lif écrit\n"
              "13:20:05  1F1.cl modifié, reconverti : d:\\lif\\1F1.lif écrit\n"
              "13:20:08  2F1.cl : aucun fichier *.lif écrit : impossible de créer le "
              "fichier d:\\lif\\2F1.lif : dossier introuvable ; nouvel essai chaque seconde\n"
              "13:20:10  2F1.cl : d:\\lif\\2F1.lif écrit au nouvel essai\n");
    EXPECT_EQ(drives.get("d:\\lif\\2F1.lif"), "c:\\work");
    EXPECT_EQ(err.str(), "");
}

// Restarted on the 2,000 camera files it converted, watch converts none of them again and sums
// them up in one line; what it converted is kept in its working folder.
TEST(WatchCommand, ARestartOnTwoThousandConvertedFilesSaysOneLine) {
    // In memory, 2000 files cost no disk work. None of them is backdated, so settling relies on
    // the 5 s of waited fake time.
    test::MemoryFileSystem drives;
    test::FakeClock clock;
    drives.makeFolder("d:\\lif");
    drives.makeFolder("c:\\work");
    for (int race = 1; race <= 2000; ++race)
        drives.put("c:\\cam\\" + std::to_string(race) + "F1.cl",
                   "results " + std::to_string(race) + "\r\n");
    InlineFileWorker worker;
    const cli::WatchOptions options{"c:\\cam", "d:\\lif", "c:\\work", false, {}, {}};
    // Both runs share the drives, clock and worker, so the second run sees the memory the first
    // one left in the work folder.
    auto run = [&] {
        std::ostringstream out, err;
        long waited = 0;
        auto wait = [&](const cli::WatchHandles&, long timeoutMs) {
            clock.advanceMs(timeoutMs);
            waited += timeoutMs;
            return waited < 5000 ? cli::Wake::TimedOut : cli::Wake::Stop;
        };
        EXPECT_EQ(cli::runWatch(
                      {drives, clock, worker}, options, {{}, fakeConversion}, wait,
                      [](const std::string& p) { return p; }, out, err),
                  0);
        EXPECT_EQ(err.str(), "");
        return out.str();
    };
    const auto first = run();
    // The first run prints one line per file, 2000 in all, since no file fails.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 2000);
    EXPECT_TRUE(drives.exists("c:\\work\\Conversions-watch.txt"));

    const auto again = run();
    // Cutting at the first double space drops the timestamp, leaving only the summary line.
    EXPECT_EQ(again.substr(again.find("  ")),
              "  2000 fichiers *.cl de c:\\cam déjà traités, inchangés depuis : rien à refaire\n");
}

TEST(WatchCommand, FolderThatCannotBeReadStopsAtOnce) {
    test::TempDrives drives;
    test::FakeClock clock;
    drives.makeFolder("c:\\cam");
    std::ostringstream out, err;
    bool waited = false;
    // c:\lif does not exist, so the check fails before any wait, and wait must never be called.
    cli::WatchOptions options{"c:\\cam", "c:\\lif", "c:\\", false, {}, {}};
    InlineFileWorker worker;
    int status = cli::runWatch(
        {drives.fs(), clock, worker}, options, {{}, fakeConversion},
        [&](const cli::WatchHandles&, long) { return waited = true, cli::Wake::Stop; },
        [](const std::string& p) { return p; }, out, err);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(waited);
    EXPECT_EQ(err.str(), "passerelle-cli: impossible de lire le dossier c:\\lif : introuvable\n");

    // Nor is a memory it could never keep.
    drives.makeFolder("c:\\lif");
    // A memory file whose folder is missing is refused up front, with the same status 2.
    options.memoryPath = "c:\\nowhere\\memory.txt";
    std::ostringstream none, why;
    EXPECT_EQ(cli::runWatch(
                  {drives.fs(), clock, worker}, options, {{}, fakeConversion},
                  [](const cli::WatchHandles&, long) { return cli::Wake::Stop; },
                  [](const std::string& p) { return p; }, none, why),
              2);
    EXPECT_EQ(why.str(), "passerelle-cli: dossier introuvable pour --memory : c:\\nowhere\n");
}

} // namespace
} // namespace passerelle

namespace passerelle {
namespace {

// Writes Startlist.csv from the start list's lines, as far as these tests care.
StartListOutcome fakeStartList(FileSystem& fs, const StartListInputs& in) {
    StartListOutcome out;
    // Bytes already read by the loop are used as given; otherwise the start list is read from its
    // path.
    auto bytes = in.bytes ? Result<std::string>(*in.bytes) : fs.readFile(in.evtPath);
    if (!bytes) {
        out.report.error(0, bytes.message());
        return out;
    }
    out.begun = true;
    // Every list yields one race "1F1" with competitor "11", whose lane is "2" only if the text
    // holds "LANE2". Going from LANE1 to LANE2 therefore compares as exactly one lane change.
    const auto races = [](const std::string& list) {
        const char* lane = list.find("LANE2") != std::string::npos ? "2" : "1";
        return std::vector<RaceSummary>{{"1F1", {{"11", lane}}}};
    };
    out.races = races(*bytes);
    auto path = winpath::join(in.cameraFolder, "Startlist.csv");
    // The previous Startlist.csv is read before it is overwritten, so changes are reported only
    // when a camera list existed before.
    auto before = fs.readFile(path);
    if (auto s = writeFileAtomically(fs, path, *bytes, Durability::Flushed)) {
        out.report.written.push_back(path);
        if (before)
            out.cameraChanges = compareStartLists(races(*before), out.races);
    } else {
        out.report.error(0, s.message());
    }
    return out;
}

TEST(WatchCommand, FollowsAStartListAloneAndSaysWhatEachSaveChanged) {
    test::TempDrives drives;
    test::FakeClock clock;
    drives.put("c:\\meet\\meeting.evt", "LANE1\r\n");
    drives.makeFolder("c:\\cam");
    drives.makeFolder("c:\\work");
    long waited = 0;
    bool saved = false;
    auto wait = [&](const cli::WatchHandles&, long timeoutMs) {
        clock.advanceMs(timeoutMs);
        waited += timeoutMs;
        // The save lands after 4 s of waiting and the loop stops at 9 s, which leaves time for
        // that save's two agreeing looks.
        if (!saved && waited >= 4000) {
            drives.put("c:\\meet\\meeting.evt", "LANE2\r\n");
            saved = true;
        }
        return waited < 9000 ? cli::Wake::TimedOut : cli::Wake::Stop;
    };
    // The camera and lif folders are empty, so only the start list at the fifth option is followed
    // into the camera folder at the sixth.
    cli::WatchOptions options{{}, {}, "c:\\work", false, "c:\\meet\\meeting.evt", "c:\\cam"};
    std::ostringstream out, err;
    InlineFileWorker worker;
    int status = cli::runWatch(
        {drives.fs(), clock, worker}, options, {fakeStartList, {}}, wait,
        [](const std::string& p) { return "<" + p + ">"; }, out, err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.str(), "13:20:02  meeting.evt suivi : Startlist.csv écrit dans <c:\\cam\\> "
                         "(2 lignes, 1 course)\n"
                         "13:20:08  meeting.evt enregistré à nouveau : Startlist.csv réécrit "
                         "dans <c:\\cam\\> (1 changement de couloir)\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(drives.get("c:\\cam\\Startlist.csv"), "LANE2\r\n") << out.str() << err.str();

    // Half the options of a side is a usage error, and so is a start list that is not there.
    options.evtPath = "c:\\meet\\absent.evt";
    std::ostringstream none, why;
    EXPECT_EQ(cli::runWatch(
                  {drives.fs(), clock, worker}, options, {fakeStartList, {}},
                  [](const cli::WatchHandles&, long) { return cli::Wake::Stop; },
                  [](const std::string& p) { return p; }, none, why),
              2);
    EXPECT_EQ(why.str(), "passerelle-cli: liste de départ introuvable : c:\\meet\\absent.evt\n");
}

// The system's own notifications of the start list's folder, on the worker thread, as the
// command runs it: a save is converted soon after its writer closes it.
TEST(WatchCommand, RealNotificationsBringEachSaveOfTheStartList) {
    test::TempDrives drives;
    drives.put("c:\\meet\\meeting.evt", "LANE1\r\n");
    drives.makeFolder("c:\\cam");
    drives.makeFolder("c:\\work");
    // The watcher maps the program's Windows-style paths onto the temporary drives' native paths.
    auto watcher = makeSystemFolderWatcher([&](const std::string& p) { return drives.native(p); });
    ASSERT_TRUE(watcher);
    auto worker = makeThreadFileWorker();
    SystemClock clock;
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    bool saved = false;
    // A new list is saved only once the first conversion has reached the camera folder. The loop
    // stops once the re-save line is printed or after 15 s. Otherwise it waits in 50 ms steps,
    // capped at 50 ms, and a negative timeout also becomes 50 ms.
    auto wait = [&](const cli::WatchHandles& handles, long timeoutMs) {
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (!saved && drives.get("c:\\cam\\Startlist.csv") == "LANE1\r\n") {
            drives.put("c:\\meet\\meeting.evt", "LANE2\r\n");
            saved = true;
        }
        // Once the line is printed: the file is renamed into place before it is.
        if (out.str().find("enregistré à nouveau") != std::string::npos ||
            elapsed > std::chrono::seconds(15))
            return cli::Wake::Stop;
        return cli::waitInSteps(handles, timeoutMs < 0 ? 50L : std::min(timeoutMs, 50L), 50,
                                [] { return false; });
    };
    cli::WatchOptions options{{}, {}, "c:\\work", false, "c:\\meet\\meeting.evt", "c:\\cam"};
    EXPECT_EQ(cli::runWatch(
                  {drives.fs(), clock, *worker, nullptr, watcher.get()}, options,
                  {fakeStartList, {}}, wait, [](const std::string& p) { return p; }, out, err),
              0);
    // Checked only after the line was printed; since the file is renamed into place before that,
    // it must already hold LANE2.
    EXPECT_EQ(drives.get("c:\\cam\\Startlist.csv"), "LANE2\r\n") << out.str() << err.str();
    EXPECT_NE(out.str().find("meeting.evt enregistré à nouveau : Startlist.csv réécrit dans "
                             "c:\\cam\\ (1 changement de couloir)"),
              std::string::npos)
        << out.str();
}

} // namespace
} // namespace passerelle
