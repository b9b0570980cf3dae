// Time from the camera's last write to a result file to its *.lif renamed into place, as
// `passerelle-cli watch` runs: a local camera folder, camera files written at random intervals
// (opened, written in a few pieces, closed), the real conversion. The first files of a folder
// wait the full stability time; once the camera has shown that it closes its files for good,
// the short one. Then the start-list side: a
// 500-race start list saved again and again by "LOGICA" (in pieces), from its close to
// Startlist.csv renamed into place. Each twice in the same run: with the system's folder
// notifications, and with the program's own looks alone (the camera folder's twice a second, the
// start list's each second), as on a share that tells nothing.
//   bench_watch_latency [--files 50] [--gap-ms 600] [--saves 20] [--dir /tmp]
#include "WatchLoop.h"

#include "platform/DriveMap.h"
#include "platform/FileWorker.h"
#include "platform/MappedFileSystem.h"
#include "platform/NativePath.h"
#include "platform/SystemFileSystem.h"
#include "results/ResultConversion.h"
#include "startlist/StartListRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace passerelle;
using Steady = std::chrono::steady_clock;
using cli::Wake;

std::string cameraFile(int race) {
    std::string bytes;
    for (int n = 1; n <= 9; ++n)
        bytes += "OMEGA\r\n";
    bytes += std::to_string(race) + "00m CAF\r\n\r\n                       100 m\r\n\r\n\r\n";
    bytes += "Rang Cou Dossard Nom\r\n=====\r\n";
    for (int r = 1; r <= 8; ++r)
        bytes += "  " + std::to_string(r) + " " + std::to_string(r) +
                 "     100 NOM             PRENOM          CLUB                      10.00\r\n";
    return bytes;
}

struct Figures {
    double median = 0, p95 = 0, max = 0;
    std::size_t converted = 0;
    // Of the first files of the folder, and of those once it earned the short time.
    double firstMedian = 0, laterMedian = 0;
};

// Written as a program writes a file it builds: opened, a few pieces a moment apart, closed.
void writeInPieces(const fs::path& path, const std::string& bytes, std::size_t pieces) {
    std::ofstream out(path, std::ios::binary);
    const std::size_t piece = bytes.size() / pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        out.write(bytes.data() + at,
                  static_cast<std::streamsize>(std::min(piece, bytes.size() - at)));
        out.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Figures figuresOf(std::vector<double> seconds) {
    Figures f;
    f.converted = seconds.size();
    if (seconds.empty())
        return f;
    std::sort(seconds.begin(), seconds.end());
    f.median = seconds[seconds.size() / 2];
    f.p95 = seconds[std::min(seconds.size() - 1, seconds.size() * 95 / 100)];
    f.max = seconds.back();
    return f;
}

// Runs `watch` as the command does, until `done`.
void watchUntil(const cli::WatchSystem& system, const cli::WatchOptions& options,
                Conversions convert, std::atomic<bool>& done) {
    std::ostringstream out, err;
    cli::runWatch(
        system, options, std::move(convert),
        [&](const cli::WatchHandles& handles, long timeoutMs) {
            return cli::waitInSteps(handles, timeoutMs, 50, [&] { return done.load(); });
        },
        [](const std::string& p) { return p; }, out, err);
    done = true;
}

// The folder under test as the program sees it, and its notifications when asked for.
struct Drive {
    Drive(const fs::path& base, bool notifications) {
#ifdef _WIN32
        // The program's own file system, which tells a file the camera still holds open.
        files = makeSystemFileSystem();
        root = bytesFromNative(base);
        NativeFolderOf nativeOf = systemNativeFolderOf;
#else
        map.add('c', base);
        files = std::make_unique<MappedFileSystem>(map);
        root = "c:";
        NativeFolderOf nativeOf = [this](const std::string& p) {
            return map.toNative(p);
        };
#endif
        if (notifications) {
            watcher = makeSystemFolderWatcher(nativeOf);
            if (!watcher)
                std::printf("no folder notifications on this system\n");
        }
    }
    DriveMap map;
    std::unique_ptr<FileSystem> files;
    std::string root;
    std::unique_ptr<FolderWatcher> watcher;
};

Figures measure(const fs::path& base, bool notifications, int files, int gapMs, unsigned seed) {
    fs::remove_all(base);
    for (auto* sub : {"cam", "lif", "work"})
        fs::create_directories(base / sub);
    Drive drive(base, notifications);
    auto& files_ = drive.files;
    const auto& root = drive.root;
    auto& watcher = drive.watcher;
    SystemClock clock;

    std::mutex lock;
    std::map<std::string, Steady::time_point> closed, renamed;
    std::atomic<bool> done{false};
    auto convert = [&](FileSystem& fs, const ResultInputs& in) {
        auto outcome = convertResult(fs, in);
        auto now = Steady::now();
        std::lock_guard<std::mutex> guard(lock);
        renamed.emplace(in.clName, now);
        if (renamed.size() == static_cast<std::size_t>(files))
            done = true;
        return outcome;
    };

    // The camera: its own program, on its own thread.
    std::thread camera([&] {
        std::mt19937 random(seed);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < files && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % (2 * gapMs)));
            const auto name = std::to_string(i + 1) + "F1.cl";
            const auto bytes = cameraFile(i + 1);
            writeInPieces(base / "cam" / name, bytes, 3);
            std::lock_guard<std::mutex> guard(lock);
            closed.emplace(name, Steady::now());
        }
    });
    // Stops the watch if something goes wrong, rather than hang.
    std::thread guard([&] {
        auto until = Steady::now() + std::chrono::milliseconds(files * gapMs * 3 + 20'000);
        while (!done && Steady::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
    });

    cli::WatchOptions options{root + "\\cam", root + "\\lif", root + "\\work", false, {}, {}};
    auto worker = makeThreadFileWorker();
    auto resultWorker = makeThreadFileWorker();
    watchUntil({*files_, clock, *worker, watcher.get(), nullptr, resultWorker.get()}, options,
               {{}, convert}, done);
    camera.join();
    guard.join();

    // In the camera's order: the first files of the folder, and those written once the folder
    // could have earned the short time (two files closed and left alone for 10 s).
    std::vector<std::pair<Steady::time_point, double>> ordered;
    for (const auto& [name, at] : closed)
        if (auto r = renamed.find(name); r != renamed.end())
            ordered.emplace_back(at, std::chrono::duration<double>(r->second - at).count());
    std::sort(ordered.begin(), ordered.end());
    std::vector<double> seconds, first, later;
    for (const auto& [at, s] : ordered) {
        seconds.push_back(s);
        if (first.size() < 5 && at - ordered.front().first < std::chrono::seconds(3))
            first.push_back(s);
        else if (at - ordered.front().first > std::chrono::seconds(16))
            later.push_back(s);
    }
    auto f = figuresOf(std::move(seconds));
    f.firstMedian = figuresOf(std::move(first)).median;
    f.laterMedian = figuresOf(std::move(later)).median;
    return f;
}

// A meeting's start list: 500 races of eight, the first competitor's club marking the save.
std::string startList(int save) {
    std::string bytes;
    for (int race = 1; race <= 500; ++race) {
        bytes += std::to_string(race) + ",4,1,100m CAF\r\n";
        for (int lane = 1; lane <= 8; ++lane)
            bytes +=
                "," + std::to_string(race * 10 + lane) + "," + std::to_string(lane) +
                ",NOM,PRENOM," +
                (race == 1 && lane == 1 ? "SAVE " + std::to_string(save) : std::string("CLUB")) +
                "\r\n";
    }
    return bytes;
}

Figures measureStartLists(const fs::path& base, bool notifications, int saves, int gapMs,
                          unsigned seed) {
    fs::remove_all(base);
    for (auto* sub : {"evt", "cam", "work"})
        fs::create_directories(base / sub);
    { std::ofstream(base / "evt" / "meeting.evt", std::ios::binary) << startList(0); }
    Drive drive(base, notifications);
    auto& files_ = drive.files;
    const auto& root = drive.root;
    auto& watcher = drive.watcher;
    SystemClock clock;

    std::mutex lock;
    std::vector<Steady::time_point> closed, renamed;
    std::atomic<bool> done{false};
    std::atomic<bool> first{true};
    auto convert = [&](FileSystem& fs, const StartListInputs& in) {
        auto outcome = convertStartList(fs, in);
        auto now = Steady::now();
        std::lock_guard<std::mutex> guard(lock);
        // The switch-on's own conversion is no save of LOGICA's.
        if (!first.exchange(false))
            renamed.push_back(now);
        return outcome;
    };
    std::thread logica([&] {
        std::mt19937 random(seed);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (int i = 1; i <= saves && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs + random() % (2 * gapMs)));
            const auto bytes = startList(i);
            writeInPieces(base / "evt" / "meeting.evt", bytes, 4);
            std::lock_guard<std::mutex> guard(lock);
            closed.push_back(Steady::now());
        }
        // Time for the last save to be taken.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        done = true;
    });
    std::thread guard([&] {
        auto until = Steady::now() + std::chrono::milliseconds(saves * gapMs * 4 + 20'000);
        while (!done && Steady::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
    });

    cli::WatchOptions options;
    options.workFolder = root + "\\work";
    options.evtPath = root + "\\evt\\meeting.evt";
    options.csvFolder = root + "\\cam";
    auto worker = makeThreadFileWorker();
    watchUntil({*files_, clock, *worker, nullptr, watcher.get(), nullptr}, options, {convert, {}},
               done);
    logica.join();
    guard.join();

    // A save that follows another before the first settled is converted with it: each
    // Startlist.csv written counts from the last save closed before it.
    std::vector<double> seconds;
    for (const auto& at : renamed) {
        auto before = std::upper_bound(closed.begin(), closed.end(), at);
        if (before != closed.begin())
            seconds.push_back(std::chrono::duration<double>(at - *std::prev(before)).count());
    }
    return figuresOf(std::move(seconds));
}

} // namespace

int main(int argc, char** argv) {
    int files = 50, gapMs = 600, saves = 20;
    fs::path dir = fs::temp_directory_path();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--files") == 0)
            files = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--saves") == 0)
            saves = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--gap-ms") == 0)
            gapMs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
    }
    auto base = dir / ("passerelle-watch-bench-" + std::to_string(std::random_device{}()));
    std::printf("camera's last write -> *.lif in place, %d files, a gap of 0 to %d ms between "
                "them\n",
                files, 2 * gapMs);
    std::printf("%-28s %9s %9s %9s %6s %9s %9s\n", "", "median s", "p95 s", "max s", "files",
                "first s", "later s");
    for (bool notifications : {true, false}) {
        auto f = measure(base, notifications, files, gapMs, 20261213);
        std::printf("%-28s %9.3f %9.3f %9.3f %6zu %9.3f %9.3f\n",
                    notifications ? "notifications + looks" : "looks alone", f.median,
                    f.p95, f.max, f.converted, f.firstMedian, f.laterMedian);
    }
    std::printf("(first: the folder's first files, median; later: once it could have earned the "
                "short time, median)\n");
    std::printf("\nLOGICA close -> Startlist.csv in place, a 500-race list saved %d times\n",
                saves);
    std::printf("%-28s %9s %9s %9s %6s\n", "", "median s", "p95 s", "max s", "saves");
    for (bool notifications : {true, false}) {
        auto f = measureStartLists(base, notifications, saves, gapMs, 20261214);
        std::printf("%-28s %9.3f %9.3f %9.3f %6zu\n",
                    notifications ? "notifications + looks" : "looks alone", f.median,
                    f.p95, f.max, f.converted);
    }
    std::error_code ec;
    fs::remove_all(base, ec);
    return 0;
}
