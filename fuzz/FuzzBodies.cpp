#include "FuzzBodies.h"

#include "startlist/StartListRun.h"
#include "support/TempDrives.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace passerelle::fuzz {

namespace {

namespace fs = std::filesystem;
using test::TempDrives;

// Every folder (ending in "\") and file on both drives, as program paths, sorted.
std::vector<std::string> everything(const TempDrives& drives) {
    std::vector<std::string> all;
    for (char letter : {'c', 'd'}) {
        const auto& root = drives.root(letter);
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            auto relative = it->path().lexically_relative(root).string();
            std::replace(relative.begin(), relative.end(), '/', '\\');
            auto path = std::string(1, letter) + ":\\" + relative;
            if (it->is_directory(ec))
                path += "\\";
            all.push_back(std::move(path));
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

std::string linesCrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Collects what broke, one sentence per property.
class Findings {
public:
    void check(bool holds, const std::string& what) {
        if (!holds)
            text_ += what + "\n";
    }
    std::string text() const { return text_; }

private:
    std::string text_;
};

} // namespace

void emptyDrives(const TempDrives& drives) {
    for (char letter : {'c', 'd'}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(drives.root(letter), ec))
            fs::remove_all(entry.path(), ec);
    }
}

std::string startListInput(std::string_view data, TempDrives& drives) {
    emptyDrives(drives);
    const std::string evtPath = "c:\\meet\\a.evt";
    const std::string csvPath = "d:\\cam\\Startlist.csv";
    const std::string evt(data);
    drives.put(evtPath, evt);
    drives.makeFolder("d:\\cam");
    drives.makeFolder("c:\\work");
    const bool star = data.size() % 2 == 1;
    auto out = convertStartList(drives.fs(), {evtPath, "d:\\cam", "c:\\work", star});

    Findings f;
    f.check(out.begun, "a readable start list did not begin a run");
    f.check(out.list1.size() == out.list3.size() && out.list1.size() == out.tempLif.size(),
            "the run window's three lists differ in length");
    f.check(drives.get(evtPath) == evt, "the start list was changed");

    // The camera list is all of List3 after two empty lines, whole.
    f.check(drives.exists(csvPath) && contains(out.report.written, csvPath),
            "Startlist.csv was not written to a healthy camera folder");
    f.check(drives.get(csvPath) == "\r\n\r\n" + linesCrLf(out.list3),
            "Startlist.csv does not hold what the run window lists");

    // Each copy is the StarlistTemp list up to some line: a prefix that ends at a line end.
    const auto tempBytes = linesCrLf(out.tempLif);
    for (const auto& path : everything(drives)) {
        if (path == "c:\\meet\\" || path == evtPath || path == "c:\\work\\" ||
            path == "d:\\cam\\" || path == csvPath)
            continue;
        const bool copy = path.starts_with("c:\\work\\Temp") && !path.ends_with("\\") &&
                          path.find('\\', 8) == std::string::npos;
        f.check(copy, "a file outside the places the run writes to: " + path);
        if (!copy)
            continue;
        f.check(contains(out.report.written, path), "a copy the report does not name: " + path);
        const auto bytes = drives.get(path);
        f.check(tempBytes.starts_with(bytes) && (bytes.empty() || bytes.ends_with("\r\n")),
                "a copy that is not the StarlistTemp list up to a line: " + path);
    }
    for (const auto& path : out.report.written)
        f.check(drives.exists(path), "the report names a file that is not there: " + path);
    return f.text();
}

} // namespace passerelle::fuzz
