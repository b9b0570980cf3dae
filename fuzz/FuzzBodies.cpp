#include "FuzzBodies.h"

#include "platform/NativePath.h"
#include "platform/Text.h"
#include "platform/WinPath.h"
#include "results/ResultConversion.h"
#include "startlist/StarlistTemp.h"
#include "startlist/StartListRun.h"
#include "ui/MainWindow.h"

#include "support/ProgramHarness.h"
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
            // As the program names files: bytes in the system's 8-bit code page.
            auto relative = bytesFromNative(it->path().lexically_relative(root));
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

// The parts of an input split at kPartSeparator; missing parts are empty.
std::vector<std::string> parts(std::string_view data, std::size_t count) {
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        auto at = data.find(kPartSeparator);
        if (at == std::string_view::npos)
            break;
        out.emplace_back(data.substr(0, at));
        data.remove_prefix(at + kPartSeparator.size());
    }
    out.emplace_back(data);
    out.resize(count);
    return out;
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
    f.check(out.startListLines.size() == out.csvLines.size() &&
                out.startListLines.size() == out.tempLines.size(),
            "the run window's three lists differ in length");
    f.check(drives.get(evtPath) == evt, "the start list was changed");

    // The camera list is all of the run window's Startlist.csv lines after two empty lines, whole.
    f.check(drives.exists(csvPath) && contains(out.report.written, csvPath),
            "Startlist.csv was not written to a healthy camera folder");
    f.check(drives.get(csvPath) == "\r\n\r\n" + linesCrLf(out.csvLines),
            "Startlist.csv does not hold what the run window lists");

    // Each copy is the StarlistTemp list up to some line: a prefix that ends at a line end.
    const auto tempBytes = linesCrLf(out.tempLines);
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

std::string resultInput(std::string_view data, TempDrives& drives) {
    emptyDrives(drives);
    const unsigned flags = data.empty() ? 0 : static_cast<unsigned char>(data[0]);
    if (!data.empty())
        data.remove_prefix(1);
    const auto p = parts(data, 3);
    // A camera names its files on Windows, where a name holds no line end; one that did would
    // carry it into the race line through the number taken from the name.
    std::string name = p[0];
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, '_');
    const std::string& cl = p[1];
    const std::string& copy = p[2];

    const std::string clPath = "c:\\camera\\in.cl";
    const std::string lifFolder = flags & 2 ? "d:\\" : "d:\\lif\\";
    const std::string workFolder = flags & 4 ? "c:\\" : "c:\\work";
    const auto copyPath = starlistTempPath(workFolder, winpath::baseName(name));
    drives.put(clPath, cl);
    drives.makeFolder(lifFolder);
    drives.makeFolder(workFolder);
    drives.put(copyPath, copy); // a name too long for the system leaves no copy: fine too

    auto out = convertResult(drives.fs(), {clPath, name, lifFolder, (flags & 1) != 0, workFolder});

    Findings f;
    f.check(drives.get(clPath) == cl, "the camera file was changed");
    f.check(!drives.exists(copyPath) || drives.get(copyPath) == copy, "the copy was changed");
    f.check(out.writtenLifName.has_value(), "a readable camera file gave no *.lif name");
    const auto entry = out.writtenLifName.value_or("");
    f.check(entry.ends_with(".lif") && entry.find_first_of("\\/:*?\"<>|") == std::string::npos,
            "a *.lif name that is not one plain file name: " + entry);
    if (out.lifPath.empty()) {
        f.check(out.report.hasErrors(), "no *.lif written and no error said");
    } else {
        f.check(out.lifPath == lifFolder + entry, "the *.lif is not in its folder: " + out.lifPath);
        f.check(out.report.written == std::vector<std::string>{out.lifPath},
                "the report does not name the *.lif written");
        // Every line LOGICA reads ends with a comma and CR LF.
        const auto lif = drives.get(out.lifPath);
        f.check(lif.empty() || lif.ends_with(",\r\n"), "a *.lif whose last line is cut short");
        for (std::size_t at = lif.find("\r\n"); at != std::string::npos;
             at = lif.find("\r\n", at + 2))
            f.check(at > 0 && lif[at - 1] == ',', "a *.lif line without its final comma");
    }
    for (const auto& path : everything(drives)) {
        const bool expected = path == "c:\\camera\\" || path == clPath || path == "c:\\work\\" ||
                              path == copyPath || path == lifFolder ||
                              (!out.lifPath.empty() && path == out.lifPath);
        f.check(expected, "a file outside the places the run writes to: " + path);
    }
    return f.text();
}

std::string settingsInput(std::string_view data, TempDrives& drives) {
    emptyDrives(drives);
    const std::string app = "c:\\prog";
    const std::string settingsPath = app + "\\TmpOmega\\TempDir.ini";
    const std::vector<std::string> folders = {"c:\\prog\\", "c:\\prog\\TmpOmega\\", "c:\\evt\\",
                                              "c:\\lif\\",  "c:\\work\\",           "d:\\cam\\"};
    for (const auto& folder : folders)
        drives.makeFolder(folder.substr(0, folder.size() - 1));
    drives.put(settingsPath, std::string(data));

    test::HarnessFileSystem fs(drives.fs());
    test::FakeClock clock;
    test::NoMessages messages;
    test::RecordedQuit application;
    Findings f;
    {
        MainWindow frm({fs, clock, app, Screen{19200, 14400, 120, 720}, messages, application,
                        realConversions()});
        frm.load();
        frm.show();
        frm.optionsMenu.click();
        frm.workingFolderDialog.activate();
        frm.workingFolderDialog.validateButton.click();
        frm.activate();
        frm.exitButton.click();
        f.check(application.quits == 1, "the exit button did not end the program");
    }

    // Whatever was restored, what is saved is one line of five folders that exist and a camera
    // field of 0 or 1, which the next start reads back.
    const auto saved = drives.get(settingsPath);
    f.check(saved.ends_with(";\r\n") && saved.find_first_of("\r\n") == saved.size() - 2,
            "the settings file is not one line");
    auto fields = text::split(std::string_view(saved).substr(0, saved.size() - 2), ';');
    f.check(fields.size() == 8 && fields[0].empty() && fields[7].empty(),
            "the settings line does not hold eight fields: " + saved);
    if (fields.size() == 8) {
        for (std::size_t i = 1; i <= 5; ++i)
            f.check(drives.fs().folderExists(std::string(fields[i])),
                    "a saved folder that does not exist: " + std::string(fields[i]));
        f.check(fields[6] == "0" || fields[6] == "1", "a camera field other than 0 or 1");
    }
    const auto journalPath = winpath::join(winpath::parentOf(settingsPath), "Journal.txt");
    for (const auto& path : everything(drives))
        f.check(path == settingsPath || path == journalPath ||
                    std::find(folders.begin(), folders.end(), path) != folders.end(),
                "a file the restore and the saves should not leave: " + path);
    return f.text();
}

} // namespace passerelle::fuzz
