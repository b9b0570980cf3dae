// Times one tick of the automatic mode over a camera folder where nothing is new, at three
// folder sizes, beside what the system takes to list that folder in the same run:
//   listing_ms     names only (FileSystem::listFiles)
//   facts_ms       names with size and time, the fastest way the system offers: readdir and one
//                  fstatat per entry relative to the open folder, nothing of the program's
//   fs_facts_ms    the same through FileSystem::listFilesWithInfo
//   tick_ms        an idle tick of the automatic mode
//   infos_per_file FileSystem::fileInfo calls per file per tick, beyond the listing
// and checks that the tick opened no file, converted none, and looked at each file's size and
// time at most once (the way a camera file saved again is noticed without notifications).
//   bench_tick [--runs 7] [--dir /tmp]
#include "auto/AutoMode.h"
#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "platform/MappedFileSystem.h"
#include "results_ui/ResultPanel.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace passerelle;
using Steady = std::chrono::steady_clock;

// Counts what a tick must not do.
class CountingFileSystem final : public MappedFileSystem {
public:
    using MappedFileSystem::MappedFileSystem;
    long opens = 0;
    long infos = 0;
    Result<std::string> readFile(const std::string& path) override {
        ++opens;
        return MappedFileSystem::readFile(path);
    }
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override {
        ++opens;
        return MappedFileSystem::createFile(path);
    }
    Result<FileInfo> fileInfo(const std::string& path) override {
        ++infos;
        return MappedFileSystem::fileInfo(path);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double timeMs(F&& f) {
    auto start = Steady::now();
    f();
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Names, sizes and times of a folder's regular files, as directly as the system gives them.
std::size_t listWithFacts(const fs::path& folder, std::vector<passerelle::ListedFile>& out) {
    out.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        if (entry->d_type == DT_DIR || ::fstatat(fd, entry->d_name, &st, 0) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        out.push_back({entry->d_name,
                       {static_cast<std::uint64_t>(st.st_size),
                        std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec}});
    }
    ::closedir(dir);
    return out.size();
}

struct Figures {
    std::size_t files;
    double listingMs;
    double factsMs;
    double fsFactsMs;
    double tickMs;
    long opens;
    long infos;
    long conversions;
};

Figures measure(const fs::path& base, std::size_t n, int runs) {
    fs::remove_all(base);
    fs::create_directories(base / "cam");
    fs::create_directories(base / "lif");
    // Names in the camera's style, created in a shuffled order.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i)
        names.push_back(std::to_string(i) + (i % 3 == 0 ? "F1" : "S2") + "CAF.cl");
    std::shuffle(names.begin(), names.end(), std::mt19937(42));
    for (const auto& name : names)
        std::ofstream(base / "cam" / name) << "x";

    DriveMap map;
    map.add('c', base);
    CountingFileSystem files(map);
    SystemClock clock;
    StepFailures failures;
    Label chosenCameraName("chosenCameraName");
    CheckBox cameraModel("cameraModelBox", {}, "");
    FolderList workingFolder("workingFolder", files);
    long conversions = 0;
    InlineFileWorker worker;
    StartListPanel startList(files, failures, {});
    ResultPanel panel(files, worker, failures, {chosenCameraName, cameraModel, workingFolder},
                      [&](FileSystem&, const ResultInputs&) {
                          ++conversions;
                          return ResultOutcome{};
                      });
    AutoMode mode({startList, panel, cameraModel, workingFolder},
                  {files, worker, clock, failures, {}});
    startList.startListFolder.setPath("c:\\lif");
    panel.cameraFolder.setPath("c:\\cam");
    panel.lifFolder.setPath("c:\\lif");
    // Every file already handed over, as after the passes that converted them; a first tick
    // takes note of their sizes and times.
    for (const auto& name : panel.cameraFiles.names())
        mode.countAsConverted(name);
    mode.autoModeButton.click();

    std::vector<double> listing, facts, fsFacts, tick;
    std::vector<ListedFile> raw;
    files.opens = files.infos = 0;
    for (int r = 0; r < runs; ++r) {
        listing.push_back(timeMs([&] { files.listFiles("c:\\cam"); }));
        facts.push_back(timeMs([&] { listWithFacts(base / "cam", raw); }));
        fsFacts.push_back(timeMs([&] { files.listFilesWithInfo("c:\\cam"); }));
        tick.push_back(timeMs([&] { mode.pollTimer.fire(); }));
    }
    if (raw.size() != n)
        std::printf("warning: the plain listing with facts found %zu files of %zu\n", raw.size(),
                    n);
    return {n,           median(listing), median(facts), median(fsFacts), median(tick),
            files.opens, files.infos,     conversions};
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    fs::path dir = fs::temp_directory_path();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
    }
    auto base = dir / ("passerelle-tick-bench-" + std::to_string(std::random_device{}()));
    std::printf("tick over a camera folder, nothing new (median of %d runs)\n", runs);
    std::printf("%8s %11s %9s %12s %8s %15s %15s %6s %5s\n", "files", "listing_ms", "facts_ms",
                "fs_facts_ms", "tick_ms", "tick/facts", "infos_per_file", "opens", "conv");
    bool clean = true;
    for (std::size_t n : {2500u, 10000u, 40000u}) {
        auto f = measure(base, n, runs);
        const double infosPerFile =
            static_cast<double>(f.infos) / (static_cast<double>(n) * static_cast<double>(runs));
        std::printf("%8zu %11.2f %9.2f %12.2f %8.2f %15.2f %15.2f %6ld %5ld\n", f.files,
                    f.listingMs, f.factsMs, f.fsFactsMs, f.tickMs, f.tickMs / f.factsMs,
                    infosPerFile, f.opens, f.conversions);
        clean =
            clean && f.opens == 0 && f.infos <= static_cast<long>(n) * runs && f.conversions == 0;
    }
    std::error_code ec;
    fs::remove_all(base, ec);
    if (!clean) {
        std::printf("FAILED: a tick with nothing new opened a file, converted one, or looked "
                    "at a file more than once\n");
        return 1;
    }
    return 0;
}
