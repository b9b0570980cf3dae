// Times `passerelle-cli evt2csv` on generated meetings beside a plain copy of the very bytes it
// writes (fopen, fwrite, fclose of the same files in the same order), in the same run, and
// prints the ratio. The copy is what any converter must at least do; the ratio is what the
// safe writes and the conversion cost on top of it.
//   bench_evt2csv [--runs 5] [--dir /tmp]
#include "CliApp.h"
#include "MeetingGenerator.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct OutputFile {
    fs::path relative; // below the run's output folder
    std::string bytes;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void freshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder / "cam");
    fs::create_directories(folder / "work");
}

// Writes back what earlier measures left in the system's cache.
void settle() {
#ifndef _WIN32
    ::sync();
#endif
}

// One evt2csv run into `out`/cam and `out`/work; returns its wall time and the files it wrote.
double timeEvt2Csv(const fs::path& evt, const fs::path& out, std::vector<fs::path>& written) {
    std::ostringstream stdoutText, stderrText;
    const std::vector<std::string> args{"evt2csv",
                                        "--evt",
                                        evt.string(),
                                        "--camera-dir",
                                        (out / "cam").string(),
                                        "--work-dir",
                                        (out / "work").string()};
    const auto start = Clock::now();
    const int code = passerelle::cli::run(args, stdoutText, stderrText);
    const auto elapsed = seconds(Clock::now() - start);
    if (code != 0) {
        std::cerr << "evt2csv a échoué (" << code << ") :\n" << stderrText.str();
        std::exit(1);
    }
    written.clear();
    std::istringstream lines(stdoutText.str());
    for (std::string line; std::getline(lines, line);)
        written.emplace_back(line);
    return elapsed;
}

double timePlainCopy(const std::vector<OutputFile>& files, const fs::path& out) {
    const auto start = Clock::now();
    for (const auto& file : files) {
        std::FILE* f = std::fopen((out / file.relative).string().c_str(), "wb");
        if (!f || std::fwrite(file.bytes.data(), 1, file.bytes.size(), f) != file.bytes.size()) {
            std::cerr << "copie impossible : " << (out / file.relative) << "\n";
            std::exit(1);
        }
        std::fclose(f);
    }
    return seconds(Clock::now() - start);
}

void benchOne(const std::string& title, const std::string& evtBytes, const fs::path& base,
              int runs) {
    const auto evt = base / "meeting.evt";
    std::ofstream(evt, std::ios::binary)
        .write(evtBytes.data(), static_cast<std::streamsize>(evtBytes.size()));
    const auto convOut = base / "evt2csv";
    const auto copyOut = base / "copy";

    // The bytes the plain copy writes: exactly the files evt2csv wrote, in its order.
    std::vector<fs::path> written;
    freshFolder(convOut);
    timeEvt2Csv(evt, convOut, written);
    std::vector<OutputFile> files;
    std::uintmax_t total = 0;
    for (const auto& path : written) {
        files.push_back({fs::relative(path, convOut), readAll(path)});
        total += files.back().bytes.size();
    }

    std::vector<double> conv, copy;
    for (int i = 0; i < runs * 2; ++i) {
        // Each measure starts from empty folders and no dirty pages left by the one before, and
        // the order alternates, so neither side pays for the other's writes.
        const bool convTurn = (i % 2 == 0) == (i / 2 % 2 == 0);
        freshFolder(convTurn ? convOut : copyOut);
        settle();
        if (convTurn)
            conv.push_back(timeEvt2Csv(evt, convOut, written));
        else
            copy.push_back(timePlainCopy(files, copyOut));
    }
    fs::remove_all(convOut);
    fs::remove_all(copyOut);

    const auto lines = std::count(evtBytes.begin(), evtBytes.end(), '\n');
    std::printf("%s : %ld lignes, %zu fichiers, %.1f Mo écrits\n", title.c_str(),
                static_cast<long>(lines), files.size(), static_cast<double>(total) / 1e6);
    std::printf("  evt2csv      médiane %.3f s\n", median(conv));
    std::printf("  copie simple médiane %.3f s\n", median(copy));
    std::printf("  rapport %.2f (objectif : 2 au plus)\n", median(conv) / median(copy));
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Chronomètre evt2csv à côté d'une simple copie des mêmes octets", "bench_evt2csv"};
    int runs = 5;
    std::string dir = fs::temp_directory_path().string();
    app.add_option("--runs", runs, "mesures par fichier (médiane)")->check(CLI::PositiveNumber);
    app.add_option("--dir", dir, "dossier des fichiers temporaires");
    CLI11_PARSE(app, argc, argv);

#ifdef _WIN32
    const auto base = fs::path(dir) / "passerelle-bench-evt2csv";
#else
    const auto base = fs::path(dir) / ("passerelle-bench-evt2csv-" + std::to_string(getpid()));
#endif
    fs::create_directories(base);
    benchOne("500 courses de 12", passerelle::bench::generateMeeting(500, 12), base, runs);
    benchOne("32 767 lignes", passerelle::bench::generateMeetingOfLines(32767), base, runs);
    fs::remove_all(base);
    return 0;
}
