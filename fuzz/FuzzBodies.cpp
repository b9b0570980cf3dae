#include "FuzzBodies.h"

#include "platform/NativePath.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/WinPath.h"
#include "results/ResultConversion.h"
#include "startlist/StarlistTemp.h"
#include "startlist/StartListRun.h"
#include "ui/MainWindow.h"

#include "support/ProgramHarness.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace passerelle::fuzz {

namespace {

namespace fs = std::filesystem;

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
    // Nothing is built unless the property breaks: checks run thousands of times a second.
    void check(bool holds, std::string_view what, std::string_view detail = {}) {
        if (holds)
            return;
        text_.append(what).append(detail) += '\n';
    }
    std::string text() const { return text_; }

private:
    std::string text_;
};

// The same text as Windows-1252 with CR LF, when `bytes` is another form of it that the
// readers must take the same way: UTF-8 or UTF-16 (whose Windows-1252 text is not itself
// valid UTF-8, which would be read as UTF-8 in turn), or Windows-1252 with LF line ends.
// `decoded` is what text::toWindows1252 made of `bytes`.
std::optional<std::string> windows1252CrLfForm(const std::string& bytes,
                                               const text::Windows1252Text& decoded) {
    if (!decoded.ok())
        return std::nullopt;
    auto stable = [](const std::string& candidate) {
        auto again = text::toWindows1252(candidate);
        return again.ok() && again.encoding == text::Encoding::Windows1252;
    };
    if (decoded.encoding != text::Encoding::Windows1252)
        return stable(decoded.bytes) ? std::optional(decoded.bytes) : std::nullopt;
    if (!text::endsLinesAtLf(bytes) || bytes.find('\n') == std::string::npos)
        return std::nullopt;
    std::string crlf;
    for (char c : bytes) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return stable(crlf) ? std::optional(crlf) : std::nullopt;
}

} // namespace

void DiskDrives::clear() {
    for (char letter : {'c', 'd'}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(drives_.root(letter), ec))
            fs::remove_all(entry.path(), ec);
    }
}

std::vector<std::string> DiskDrives::everything() {
    std::vector<std::string> all;
    for (char letter : {'c', 'd'}) {
        const auto& root = drives_.root(letter);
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

namespace {

// Every file on the drives with its bytes.
std::map<std::string, std::string> filesOn(Drives& drives) {
    std::map<std::string, std::string> files;
    for (const auto& path : drives.everything())
        if (!path.ends_with("\\"))
            files[path] = drives.get(path);
    return files;
}

} // namespace

std::string startListInput(std::string_view data, Drives& drives) {
    const std::string evtPath = "c:\\meet\\a.evt";
    const std::string csvPath = "d:\\cam\\Startlist.csv";
    const std::string evt(data);
    const bool star = data.size() % 2 == 1;
    auto run = [&](const std::string& bytes) {
        drives.clear();
        drives.put(evtPath, bytes);
        drives.makeFolder("d:\\cam");
        drives.makeFolder("c:\\work");
        return convertStartList(drives.fs(), {evtPath, "d:\\cam", "c:\\work", star});
    };
    auto out = run(evt);
    const auto decoded = text::toWindows1252(evt);

    Findings f;
    f.check(drives.holds(evtPath, evt), "the start list was changed");
    // Only text that cannot be told from other bytes (UTF-16 without its mark) is refused.
    f.check(out.begun == decoded.ok(), out.begun
                                           ? "a start list that cannot be read as text began a run"
                                           : "a readable start list did not begin a run");
    if (!out.begun) {
        f.check(out.report.hasErrors() && out.report.written.empty(),
                "a refused start list wrote something or did not say why");
        f.check(drives.everything() ==
                    std::vector<std::string>{"c:\\meet\\", evtPath, "c:\\work\\", "d:\\cam\\"},
                "a refused start list left files");
        return f.text();
    }
    f.check(out.startListLines.size() == out.csvLines.size() &&
                out.startListLines.size() == out.tempLines.size(),
            "the run window's three lists differ in length");

    // A list with no race that can be read replaces nothing, and says so.
    if (out.races.empty()) {
        f.check(out.report.hasErrors() && out.report.written.empty(),
                "a start list without a race wrote something or did not say why");
        f.check(drives.everything() ==
                    std::vector<std::string>{"c:\\meet\\", evtPath, "c:\\work\\", "d:\\cam\\"},
                "a start list without a race left files");
        return f.text();
    }
    // The camera list is all of the run window's Startlist.csv lines after two empty lines, whole.
    f.check(drives.exists(csvPath) && contains(out.report.written, csvPath),
            "Startlist.csv was not written to a healthy camera folder");
    f.check(drives.get(csvPath) == "\r\n\r\n" + linesCrLf(out.csvLines),
            "Startlist.csv does not hold what the run window lists");

    // Each copy is the StarlistTemp list up to some line: a prefix that ends at a line end.
    const auto tempBytes = linesCrLf(out.tempLines);
    for (const auto& path : drives.everything()) {
        if (path == "c:\\meet\\" || path == evtPath || path == "c:\\work\\" ||
            path == "d:\\cam\\" || path == csvPath)
            continue;
        const bool copy = path.starts_with("c:\\work\\Temp") && !path.ends_with("\\") &&
                          path.find('\\', 8) == std::string::npos;
        f.check(copy, "a file outside the places the run writes to: ", path);
        if (!copy)
            continue;
        f.check(contains(out.report.written, path), "a copy the report does not name: ", path);
        const auto bytes = drives.get(path);
        f.check(tempBytes.starts_with(bytes) && (bytes.empty() || bytes.ends_with("\r\n")),
                "a copy that is not the StarlistTemp list up to a line: ", path);
    }
    for (const auto& path : out.report.written)
        f.check(drives.exists(path), "the report names a file that is not there: ", path);

    // The same list saved in Windows-1252 with CR LF writes the very same files.
    if (auto same = windows1252CrLfForm(evt, decoded)) {
        auto files = filesOn(drives);
        files.erase(evtPath);
        auto again = run(*same);
        auto filesAgain = filesOn(drives);
        filesAgain.erase(evtPath);
        f.check(files == filesAgain && out.startListLines == again.startListLines,
                "another encoding or LF line ends gave other files than Windows-1252 CR LF");
    }
    return f.text();
}

std::string resultInput(std::string_view data, Drives& drives) {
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
    const ResultInputs inputs{clPath, name, lifFolder, (flags & 1) != 0, workFolder};
    auto run = [&](const std::string& bytes) {
        drives.clear();
        drives.put(clPath, bytes);
        drives.makeFolder(lifFolder);
        drives.makeFolder(workFolder);
        drives.put(copyPath, copy); // a name too long for the system leaves no copy: fine too
        return convertResult(drives.fs(), inputs);
    };
    auto out = run(cl);
    const auto decoded = text::toWindows1252(cl);

    Findings f;
    f.check(drives.holds(clPath, cl), "the camera file was changed");
    f.check(!drives.exists(copyPath) || drives.holds(copyPath, copy), "the copy was changed");
    f.check(!out.writtenLifName || decoded.ok(),
            "a camera file that cannot be read as text gave a *.lif name");
    // Text is converted unless it is no camera result file, which is said and writes nothing.
    f.check(out.writtenLifName || !decoded.ok() || out.notCameraResult,
            "a readable camera file gave no *.lif name and did not say why");
    f.check(!out.notCameraResult ||
                (!out.writtenLifName && out.lifPath.empty() && out.report.hasErrors()),
            "a file that is no camera result file was converted or not said");
    f.check(!out.writtenLifName || decoded.bytes.find('\0') == std::string::npos,
            "a file holding a NUL was converted");
    const auto entry = out.writtenLifName.value_or("");
    f.check(!out.writtenLifName || (entry.ends_with(".lif") &&
                                    entry.find_first_of("\\/:*?\"<>|") == std::string::npos),
            "a *.lif name that is not one plain file name: ", entry);
    const auto lif = drives.get(out.lifPath);
    if (out.lifPath.empty()) {
        f.check(out.report.hasErrors(), "no *.lif written and no error said");
    } else {
        f.check(out.lifPath == lifFolder + entry, "the *.lif is not in its folder: ", out.lifPath);
        f.check(out.report.written == std::vector<std::string>{out.lifPath},
                "the report does not name the *.lif written");
        // Every line LOGICA reads ends with a comma and CR LF.
        f.check(lif.empty() || lif.ends_with(",\r\n"), "a *.lif whose last line is cut short");
        for (std::size_t at = lif.find("\r\n"); at != std::string::npos;
             at = lif.find("\r\n", at + 2))
            f.check(at > 0 && lif[at - 1] == ',', "a *.lif line without its final comma");
    }

    // Files appear only where the run writes: the camera file, the copy, the *.lif and, when
    // another race's *.lif was in the way, the one written beside it.
    auto onlyExpectedFiles = [&](const std::string& written, const std::string& beside) {
        for (const auto& path : drives.everything()) {
            const bool expected = path == "c:\\camera\\" || path == clPath ||
                                  path == "c:\\work\\" || path == copyPath || path == lifFolder ||
                                  (!written.empty() && path == written) ||
                                  (!beside.empty() && path == beside);
            f.check(expected, "a file outside the places the run writes to: ", path);
        }
    };

    // The same camera file saved in Windows-1252 with CR LF gives the very same *.lif. The
    // checks below then run on that form, which costs the fuzzer one decoding less.
    if (auto same = windows1252CrLfForm(cl, decoded)) {
        onlyExpectedFiles(out.lifPath, {});
        auto again = run(*same);
        f.check(again.writtenLifName == out.writtenLifName && again.lifPath == out.lifPath &&
                    (again.lifPath.empty() || drives.holds(again.lifPath, lif)),
                "another encoding or LF line ends gave another *.lif than Windows-1252 CR LF");
    }

    // Another race's results under the same name (a heat sharing the race's name) are never
    // replaced: the same results go beside them, under another name, and the report says so.
    std::string beside;
    const std::string other = "other,race,1,\r\n";
    if ((flags & 8) && !out.lifPath.empty() && !lif.starts_with("other,race,1,") &&
        drives.holds(out.lifPath, lif)) {
        drives.put(out.lifPath, other);
        auto second = convertResult(drives.fs(), inputs);
        f.check(drives.holds(out.lifPath, other), "another race's *.lif was replaced");
        if (second.lifPath.empty()) {
            f.check(second.report.hasErrors(), "no *.lif written beside another race's, no error");
        } else {
            beside = second.lifPath;
            f.check(beside != out.lifPath && second.writtenLifName &&
                        beside == lifFolder + *second.writtenLifName,
                    "the *.lif beside another race's is not named as written: ", beside);
            f.check(drives.holds(beside, lif), "the *.lif beside another race's differs");
            f.check(std::any_of(second.report.notes.begin(), second.report.notes.end(),
                                [&](const std::string& note) {
                                    return note.ends_with(" écrits sous " + *second.writtenLifName);
                                }),
                    "a *.lif written beside another race's without a word");
        }
    }
    onlyExpectedFiles(out.lifPath, beside);
    return f.text();
}

std::string settingsInput(std::string_view data, Drives& drives) {
    drives.clear();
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
    InlineFileWorker worker;
    Findings f;
    {
        MainWindow frm({fs, clock, app, Screen{19200, 14400, 120, 720}, messages, application,
                        realConversions(), worker});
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
            "the settings line does not hold eight fields: ", saved);
    if (fields.size() == 8) {
        for (std::size_t i = 1; i <= 5; ++i)
            f.check(drives.fs().folderExists(std::string(fields[i])),
                    "a saved folder that does not exist: ", fields[i]);
        f.check(fields[6] == "0" || fields[6] == "1", "a camera field other than 0 or 1");
    }
    const auto journalPath = winpath::join(winpath::parentOf(settingsPath), "Journal.txt");
    const auto statePath = winpath::join(winpath::parentOf(settingsPath), "Passerelle.ini");
    for (const auto& path : drives.everything())
        f.check(path == settingsPath || path == journalPath || path == statePath ||
                    std::find(folders.begin(), folders.end(), path) != folders.end(),
                "a file the restore and the saves should not leave: ", path);
    return f.text();
}

} // namespace passerelle::fuzz
