/*
 * Makes a fresh temporary base folder with "c" and "d" subfolders, maps the drive letters c and d
 * onto them for a MappedFileSystem, and deletes the whole tree on destruction. The helpers turn
 * program paths into native ones through that same drive map, then read and write the disk
 * directly, bypassing the program's file system. readFixture loads test data bytes from the
 * fixture directory.
 */
#include "support/TempDrives.h"

#include "platform/NativePath.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace passerelle::test {

namespace fs = std::filesystem;

namespace {

// A random number plus a process-wide atomic counter keeps the folder names of separate
// TempDrives, in one run or across runs, from colliding.
fs::path freshBase() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto base = fs::temp_directory_path() /
                ("passerelle-test-" + std::to_string(rd()) + "-" + std::to_string(++counter));
    fs::create_directories(base / "c");
    fs::create_directories(base / "d");
    return base;
}

DriveMap mapFor(const fs::path& base) {
    DriveMap map;
    map.add('c', base / "c");
    map.add('d', base / "d");
    return map;
}

} // namespace

// Members initialise in declaration order, so base_ is set before c_, d_ and fs_ derive from it.
TempDrives::TempDrives()
    : base_(freshBase()), c_(base_ / "c"), d_(base_ / "d"), fs_(mapFor(base_)) {}

// Owner permissions are restored on the base and then on every entry, so that read-only files or
// folders a test left behind cannot block remove_all. The error_code overloads keep the destructor
// from throwing.
TempDrives::~TempDrives() {
    std::error_code ec;
    fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(base_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base_, ec);
}

// Throws when the drive map gives no native path, so a mistyped test path fails loudly.
fs::path TempDrives::native(const std::string& path) const {
    auto n = fs_.driveMap().toNative(path);
    if (!n)
        throw std::runtime_error("not a test drive path: " + path);
    return *n;
}

void TempDrives::makeFolder(const std::string& path) const {
    fs::create_directories(native(path));
}

// Missing parent folders are created first, and an existing file is truncated.
void TempDrives::put(const std::string& path, const std::string& bytes) const {
    auto n = native(path);
    fs::create_directories(n.parent_path());
    std::ofstream out(n, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file opens nothing and yields empty text rather than throwing.
std::string TempDrives::get(const std::string& path) const {
    std::ifstream in(native(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDrives::exists(const std::string& path) const {
    std::error_code ec;
    return fs::exists(native(path), ec);
}

// Sorting makes the result independent of directory order.
std::vector<std::string> TempDrives::namesIn(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(native(folder), ec))
        names.push_back(bytesFromNative(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike get, a missing fixture throws.
std::string readFixture(const std::string& relativePath) {
    std::ifstream in(fs::path(PASSERELLE_TEST_DATA_DIR) / relativePath, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + relativePath);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace passerelle::test
