// What a meeting's day of journal lines costs the disk, on a real folder:
//   lines            journal lines written (a long day: one per conversion, note and warning)
//   line_bytes       the bytes of a line on average
//   written_per_line bytes the program asked the system to write, per line (rotations included)
//   ratio            written_per_line / line_bytes: 1 when each line is only appended
//   us_per_line      time per line, on the journal's own worker (never the window's thread)
//   bench_journal [--lines 20000] [--dir /tmp]
#include "journal/Journal.h"
#include "journal/JournalFile.h"
#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/MappedFileSystem.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace passerelle;

// Counts the bytes given to the system for writing, whichever way.
class CountingFileSystem final : public MappedFileSystem {
public:
    std::atomic<std::uint64_t> bytes = 0;

    Status appendToFile(const std::string& path, std::string_view data) override {
        bytes += data.size();
        return MappedFileSystem::appendToFile(path, data);
    }
    Result<std::unique_ptr<WriteHandle>> createFile(const std::string& path) override {
        // A rewrite would come this way: counted by what it writes.
        class Counted final : public WriteHandle {
        public:
            Counted(std::unique_ptr<WriteHandle> inner, std::atomic<std::uint64_t>& bytes)
                : inner_(std::move(inner)), bytes_(bytes) {}
            Status write(std::string_view data) override {
                bytes_ += data.size();
                return inner_->write(data);
            }
            Status flush() override { return inner_->flush(); }
            Status close() override { return inner_->close(); }

        private:
            std::unique_ptr<WriteHandle> inner_;
            std::atomic<std::uint64_t>& bytes_;
        };
        auto handle = MappedFileSystem::createFile(path);
        if (!handle)
            return handle.status();
        return std::unique_ptr<WriteHandle>(std::make_unique<Counted>(std::move(*handle), bytes));
    }
};

} // namespace

int main(int argc, char** argv) {
    long lines = 20000;
    std::string dir = std::filesystem::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
    }
    const auto native = std::filesystem::path(dir) / "passerelle-bench-journal";
    std::filesystem::remove_all(native);
    std::filesystem::create_directories(native);
    const std::string folder = "c:" + native.string();
    for (auto& c : const_cast<std::string&>(folder))
        if (c == '/')
            c = '\\';

    CountingFileSystem fs;
    SystemClock clock;
    auto worker = makeThreadFileWorker();
    Journal journal(clock);
    JournalFile file(fs, *worker, folder);
    file.follow(journal);

    std::uint64_t lineBytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < lines; ++i) {
        journal.add(JournalKind::Done, "12F" + std::to_string(i % 40) +
                                           ".cl : c:\\meeting\\lif\\100M CAF SÉRIE " +
                                           std::to_string(i % 7) + ".lif écrit");
        lineBytes += JournalFile::line(journal.entries().back()).size();
    }
    waitUntilIdle(*worker, 60'000);
    const auto us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("lines %ld\nline_bytes %.1f\nwritten_per_line %.1f\nratio %.3f\nus_per_line %.2f\n",
                lines, double(lineBytes) / lines, double(fs.bytes) / lines,
                double(fs.bytes) / double(lineBytes), us / lines);
    std::filesystem::remove_all(native);
    return 0;
}
