// Times one result conversion of a 100-result race against a 30,000-line StarlistTemp copy,
// beside the time to read that copy once. The conversion reads the copy once and searches it
// in memory, so the two should stay within a small factor of each other.

#include "platform/DriveMap.h"
#include "platform/MappedFileSystem.h"
#include "results/ResultConversion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace passerelle;
namespace fs = std::filesystem;

namespace {

// The same files without forcing them to the disk: what is left is the program's own work.
class NoSyncFileSystem final : public MappedFileSystem {
public:
    using MappedFileSystem::MappedFileSystem;
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override {
        auto handle = MappedFileSystem::createFile(path);
        if (!handle)
            return handle;
        return std::unique_ptr<WriteHandle>(std::make_unique<NoSync>(std::move(*handle)));
    }

private:
    struct NoSync final : WriteHandle {
        explicit NoSync(std::unique_ptr<WriteHandle> h) : inner(std::move(h)) {}
        Status write(std::string_view bytes) override { return inner->write(bytes); }
        Status flush() override { return Status::success(); }
        Status close() override { return inner->close(); }
        std::unique_ptr<WriteHandle> inner;
    };
};

void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string padTo(std::string line, std::size_t column) {
    if (line.size() < column - 1)
        line.resize(column - 1, ' ');
    return line;
}

// A Scan 'O' Vision result line in its fixed columns: the lane (one digit) ends at column 7,
// so the bib is read from the seven characters that end at column 14.
std::string resultRow(int rank, int lane, int bib) {
    auto r = std::to_string(rank);
    auto b = std::to_string(bib);
    std::string line = std::string(3 - std::min<std::size_t>(3, r.size()), ' ') + r;
    line = padTo(line, 7) + std::to_string(lane);
    line = padTo(line, 14 - b.size()) + b;
    line = padTo(line, 15) + "Prenom";
    line = padTo(line, 32) + "NOM";
    line = padTo(line, 47) + "CLUB ATHLETIQUE";
    line = padTo(line, 74) + std::to_string(1800 + rank) + ".00";
    return line;
}

// Runs the jobs in turn, `runs` rounds, so that the machine's noise falls on all of them
// alike; the median time of each, in milliseconds.
std::vector<double> interleavedMedians(const std::vector<std::function<void()>>& jobs, int runs) {
    std::vector<std::vector<double>> times(jobs.size());
    for (int round = 0; round < runs; ++round) {
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            auto start = std::chrono::steady_clock::now();
            jobs[j]();
            times[j].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

} // namespace

int main() {
    const auto base = fs::temp_directory_path() /
                      ("passerelle-bench-cl2lif-" + std::to_string(std::random_device{}()));
    DriveMap map;
    map.add('c', base);
    NoSyncFileSystem noSync(map);
    MappedFileSystem synced(map);

    // Earlier races first, the race's own lines last, as the start-list conversion leaves them.
    constexpr int kCopyLines = 30000, kResults = 100;
    std::string copy;
    int lines = 0;
    for (int race = 1; lines < kCopyLines - kResults - 1; ++race) {
        copy += std::to_string(race) + ",S,1,100m CAM,\r\n";
        ++lines;
        for (int lane = 1; lane <= 8 && lines < kCopyLines - kResults - 1; ++lane, ++lines)
            copy += std::to_string(lane) + "," + std::to_string(race * 10 + lane) +
                    ",Prenom,NOM,CLUB\r\n";
    }
    copy += "900,F,1,10000m SEM,\r\n";
    std::string camera = "OMEGA\r\nMeeting\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n10000m SEM\r\n\r\n" +
                         padTo("Course", 24) + "10000 m   Vitesse du vent : +0.0\r\n" +
                         "\r\nHeure de D\xE9part :  20:00:00\r\n\r\nRang\r\n----\r\n";
    std::string cameraMissing = camera;
    for (int i = 1; i <= kResults; ++i) {
        int bib = 90000 + i;
        copy += std::to_string(i) + "," + std::to_string(bib) + ",Pr\xE9nom,NOM,CLUB\r\n";
        camera += resultRow(i, 1 + i % 8, bib) + "\r\n";
        cameraMissing += resultRow(i, 1 + i % 8, 80000 + i) + "\r\n"; // bibs the copy lacks
    }
    put(base / "work" / "Temp900F1SEM", copy);
    put(base / "cam" / "900F1SEM.cl", camera);
    put(base / "cam" / "miss" / "900F1SEM.cl", cameraMissing);
    fs::create_directories(base / "lif");

    ResultInputs inputs{"c:\\cam\\900F1SEM.cl", "900F1SEM.cl", "c:\\lif\\", false, "c:\\work"};
    auto missing = inputs;
    missing.clPath = "c:\\cam\\miss\\900F1SEM.cl";

    // Every bib must be found, or the first timing would measure the worst case.
    auto check = convertResult(noSync, inputs);
    std::ifstream lif(base / "lif" / "10000M SEM.lif", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(lif)), std::istreambuf_iterator<char>());
    if (!check.report.clean() || check.lifPath.empty() ||
        written.find("Pr\xE9nom,CLUB") == std::string::npos) {
        std::fprintf(stderr, "bench_cl2lif: la conversion a échoué\n");
        return 1;
    }

    constexpr int kRuns = 31;
    const std::vector<std::function<void()>> jobs = {
        [&] { (void)noSync.readFile("c:\\work\\Temp900F1SEM"); },
        [&] { (void)convertResult(noSync, inputs); },
        [&] { (void)convertResult(noSync, missing); },
        [&] { (void)convertResult(synced, inputs); },
        [&] {
            (void)writeFileAtomically(noSync, "c:\\lif\\other.lif", written, Durability::Renamed);
        },
    };
    auto medians = interleavedMedians(jobs, kRuns);
    const double readOnce = medians[0], convert = medians[1], convertMissing = medians[2],
                 convertSynced = medians[3], writeOnly = medians[4];

    std::printf("cl2lif: %d results against a copy of %d lines (%zu bytes), median of %d runs\n",
                kResults, kCopyLines, copy.size(), kRuns);
    std::printf("  read the copy once                  %8.3f ms\n", readOnce);
    std::printf("  convert, bibs found near the end    %8.3f ms  (%.1f x one read)\n", convert,
                convert / readOnce);
    std::printf("  convert, no bib in the copy         %8.3f ms  (%.1f x one read)\n",
                convertMissing, convertMissing / readOnce);
    std::printf("  convert, *.lif flushed to the disk  %8.3f ms  (%.1f x one read)\n",
                convertSynced, convertSynced / readOnce);
    std::printf("  of which writing the *.lif alone    %8.3f ms\n", writeOnly);
    std::printf("  reading the copy at each look-up would cost about %.1f ms (%d reads)\n",
                readOnce * (kResults + 3), kResults + 3);

    std::error_code ec;
    fs::remove_all(base, ec);
    return 0;
}
