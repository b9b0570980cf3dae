// Times one tick of the automatic mode over a camera folder where nothing is new, beside one
// plain listing of that folder (FileSystem::listFiles) in the same run, at three folder sizes,
// and checks that the tick opened no file and looked once at the size and time of each (the
// way a camera file saved again is noticed without folder notifications).
//   bench_tick [--runs 7] [--dir /tmp]
#include "auto/AutoMode.h"
#include "controls/CheckBox.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/StepFailures.h"
#include "platform/MappedFileSystem.h"
#include "results_ui/ResultPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

struct Figures {
    std::size_t files;
    double listingMs;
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
        mode.convertedNames.addItem(name);
    mode.autoModeButton.click();

    std::vector<double> listing, tick;
    files.opens = files.infos = 0;
    for (int r = 0; r < runs; ++r) {
        listing.push_back(timeMs([&] { files.listFiles("c:\\cam"); }));
        tick.push_back(timeMs([&] { mode.pollTimer.fire(); }));
    }
    return {n, median(listing), median(tick), files.opens, files.infos, conversions};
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
    std::printf("%8s %12s %10s %7s %12s %6s %6s %6s\n", "files", "listing ms", "tick ms", "ratio",
                "tick/nlog2n", "opens", "infos", "conv");
    bool clean = true;
    for (std::size_t n : {2500u, 10000u, 40000u}) {
        auto f = measure(base, n, runs);
        double perNLogN = f.tickMs * 1e6 / (static_cast<double>(n) * std::log2(n));
        std::printf("%8zu %12.2f %10.2f %7.2f %9.2f ns %6ld %6ld %6ld\n", f.files, f.listingMs,
                    f.tickMs, f.tickMs / f.listingMs, perNLogN, f.opens, f.infos, f.conversions);
        clean =
            clean && f.opens == 0 && f.infos == static_cast<long>(n) * runs && f.conversions == 0;
    }
    std::error_code ec;
    fs::remove_all(base, ec);
    if (!clean) {
        std::printf("FAILED: a tick with nothing new opened a file, converted one, or looked "
                    "at a file other than once\n");
        return 1;
    }
    return 0;
}
