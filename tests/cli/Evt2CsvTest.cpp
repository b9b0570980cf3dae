/*
 * Runs the evt2csv command in-process through run() with string streams, and once as the real
 * binary from the shell, over temporary drives. Each Meeting writes an evt file under c:\meet and
 * creates a camera folder on d: and a work folder on c:. Its args() builds the command line from
 * those paths. The tests compare the exit code with kAllWritten, kIncomplete or kUsage, the exact
 * stdout and stderr text, and the bytes written to Startlist.csv and the Temp file in the work
 * folder.
 */
#include "CliApp.h"

#include "platform/SystemFileSystem.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace passerelle::cli {
namespace {

using test::TempDrives;

// One race line, then one competitor line with an empty first field, both CRLF-ended; the expected
// Temp12S2CAF name and 12S2CAF row below come from this race line.
const std::string kEvt = "12,1,2,100m CAF\r\n"
                         ",123,4,DUPONT,Marie,ES LYON\r\n";

// Result of one in-process run: the exit code and the full text written to each stream.
struct Ran {
    int code;
    std::string out;
    std::string err;
};

// Calls run() directly, so no process is started and both streams can be compared exactly.
Ran runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = run(args, out, err);
    return {code, out.str(), err.str()};
}

// A meeting on temporary folders, named the way a user types them.
struct Meeting {
    TempDrives drives;
    // Native paths under the temporary drive roots, passed as the user would type them on the
    // command line.
    std::string evt = (drives.root('c') / "meet" / "a.evt").string();
    std::string camera = (drives.root('d') / "cam").string();
    std::string work = (drives.root('c') / "work").string();

    // A test can pass other bytes to feed a different evt file; the camera and work folders are
    // always created empty.
    Meeting(const std::string& evtBytes = kEvt) {
        drives.put("c:\\meet\\a.evt", evtBytes);
        drives.makeFolder("d:\\cam");
        drives.makeFolder("c:\\work");
    }
    // The evt path lands at index 2 and the camera folder at index 4; the tests overwrite those
    // positions. Any extra arguments go after --work-dir.
    std::vector<std::string> args(std::vector<std::string> extra = {}) const {
        std::vector<std::string> a{"evt2csv", "--evt",      evt, "--camera-dir",
                                   camera,    "--work-dir", work};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
};

TEST(Evt2Csv, WritesBothFilesAndSaysWhereForEitherCamera) {
    struct Row {
        std::vector<std::string> extra;
        std::string competitor;
    };
    // Without --star the first name comes before the surname; with --star the surname comes first,
    // while the Temp file keeps the same order in both cases.
    const Row rows[] = {
        {{}, ";;;4;123;Marie;DUPONT;ES LYON\r\n"},
        {{"--star"}, ";;;4;123;DUPONT;Marie;ES LYON\r\n"},
    };
    for (const auto& row : rows) {
        Meeting m;
        auto ran = runCli(m.args(row.extra));
        EXPECT_EQ(ran.code, kAllWritten);
        EXPECT_EQ(ran.err, "");
        // Stdout names each written file on its own line, the work file first and then the start
        // list.
        EXPECT_EQ(ran.out, (m.drives.root('c') / "work" / "Temp12S2CAF").string() + "\n" +
                               (m.drives.root('d') / "cam" / "Startlist.csv").string() + "\n");
        EXPECT_EQ(m.drives.get("d:\\cam\\Startlist.csv"),
                  "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n" + row.competitor);
        EXPECT_EQ(m.drives.get("c:\\work\\Temp12S2CAF"),
                  "12,S,2,100m CAF,\r\n4,123,Marie,DUPONT,ES LYON\r\n");
    }
}

TEST(Evt2Csv, ExitStatusTellsWhatWasLeftUndone) {
    Meeting shortLine(kEvt + ",9,3\r\n");
    auto ran = runCli(shortLine.args());
    EXPECT_EQ(ran.code, kIncomplete);
    EXPECT_EQ(ran.err, "evt2csv: ligne 3 : attention : ligne de concurrent trop courte (3 champs, "
                       "il en faut au moins 6) : ligne ignorée\n");
    // The too-short line is skipped with a warning, but the start list is still written; the
    // skipped line is why the code is kIncomplete.
    EXPECT_NE(ran.out.find("Startlist.csv"), std::string::npos);

    Meeting noCamera;
    auto args = noCamera.args();
    // Index 4 holds the --camera-dir value, pointed here at a folder that was never created.
    args[4] = (noCamera.drives.root('d') / "gone").string();
    ran = runCli(args);
    EXPECT_EQ(ran.code, kIncomplete);
    // Paths on stderr as the user typed them, and the file he knows, not a temporary one.
    const auto gone = (std::filesystem::path(args[4]) / "Startlist.csv").string();
    EXPECT_EQ(ran.err, "evt2csv: erreur : " + gone +
                           " non écrit : impossible de créer le fichier " + gone +
                           " : dossier introuvable\n");
    // The Temp file is still written and reported even though the start list could not be.
    EXPECT_EQ(ran.out, (noCamera.drives.root('c') / "work" / "Temp12S2CAF").string() + "\n");

    Meeting noEvt;
    args = noEvt.args();
    // A missing evt file is a usage error: nothing is printed to stdout, and the camera folder
    // stays empty.
    args[2] += ".missing";
    ran = runCli(args);
    EXPECT_EQ(ran.code, kUsage);
    EXPECT_EQ(ran.err,
              "evt2csv: erreur : impossible d'ouvrir le fichier " + args[2] + " : introuvable\n");
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(noEvt.drives.namesIn("d:\\cam"), std::vector<std::string>{});
}

TEST(Evt2Csv, StartListFromAnotherToolIsReadAsLogicaWouldWriteIt) {
    Meeting windows;
    ASSERT_EQ(runCli(windows.args()).code, kAllWritten);
    // LF line ends and UTF-8, as a web download or a Unix tool leaves it.
    std::string unix = kEvt;
    // Erases only the '\r' at each CRLF; the next search starts at the '\n' that is left, so no
    // line end is skipped.
    for (auto at = unix.find("\r\n"); at != std::string::npos; at = unix.find("\r\n", at))
        unix.erase(at, 1);
    Meeting downloaded(unix + ",124,5,DUVAL,Hélène,ES LYON\n");
    auto ran = runCli(downloaded.args());
    EXPECT_EQ(ran.code, kAllWritten) << ran.err;
    EXPECT_EQ(ran.err, "evt2csv: note : texte lu en UTF-8 et converti en Windows-1252\n");
    // LF line ends and UTF-8 input give the same CRLF bytes as the Windows input, plus the new row
    // in single-byte accents.
    EXPECT_EQ(downloaded.drives.get("d:\\cam\\Startlist.csv"),
              windows.drives.get("d:\\cam\\Startlist.csv") +
                  ";;;5;124;H\xE9l\xE8ne;DUVAL;ES LYON\r\n");

    // The explicit length keeps the two zero bytes, which a plain char-pointer constructor would
    // cut off at the first one.
    Meeting noMark(std::string("1\0,\0", 4));
    ran = runCli(noMark.args());
    EXPECT_EQ(ran.code, kUsage);
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(ran.err.starts_with("evt2csv: erreur : texte UTF-16 LE sans marque")) << ran.err;
    EXPECT_EQ(noMark.drives.namesIn("d:\\cam"), std::vector<std::string>{});
}

TEST(Evt2Csv, BadUsageWritesNothing) {
    Meeting m;
    const std::vector<std::vector<std::string>> cases = {
        {"evt2csv"},
        {"evt2csv", "--evt", m.evt, "--camera-dir", m.camera}, // no --work-dir
        m.args({"--unknown"}),
        m.args({"extra"}),
    };
    for (const auto& args : cases) {
        auto ran = runCli(args);
        // Printing the argument count tells which case failed.
        EXPECT_EQ(ran.code, kUsage) << args.size();
        EXPECT_EQ(ran.out, "");
        // Usage errors carry the program's own prefix rather than the command name.
        EXPECT_TRUE(ran.err.starts_with("passerelle-cli: ")) << ran.err;
        EXPECT_EQ(m.drives.namesIn("d:\\cam"), std::vector<std::string>{});
        EXPECT_EQ(m.drives.namesIn("c:\\work"), std::vector<std::string>{});
    }
}

TEST(Evt2Csv, RealProgramRunsFromTheShell) {
    Meeting m;
    const auto outFile = (m.drives.root('c') / "stdout.txt").string();
    // Made absolute with native separators so the shell can find the binary whatever the current
    // folder is.
    const auto binary = std::filesystem::absolute(PASSERELLE_CLI_BINARY).make_preferred().string();
    // Every path is quoted, and both streams go to one file so that any error text would appear in
    // the comparison below.
    std::string command = "\"" + binary + "\" evt2csv --star --evt \"" + m.evt +
                          "\" --camera-dir \"" + m.camera + "\" --work-dir \"" + m.work +
                          "\" > \"" + outFile + "\" 2>&1";
#ifdef _WIN32
    // cmd.exe strips the outer pair of quotes of a command that starts with one.
    command = "\"" + command + "\"";
    // The redirected output has CRLF line ends on Windows and LF elsewhere, as the expected text
    // below assumes.
    const std::string eol = "\r\n";
#else
    const std::string eol = "\n";
#endif
    // On POSIX, system() returns a wait status, decoded below; on Windows it returns the exit code
    // itself.
    const int status = std::system(command.c_str());
#ifdef _WIN32
    EXPECT_EQ(status, 0);
#else
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
    EXPECT_EQ(m.drives.get("c:\\stdout.txt"),
              (m.drives.root('c') / "work" / "Temp12S2CAF").string() + eol +
                  (m.drives.root('d') / "cam" / "Startlist.csv").string() + eol);
    EXPECT_EQ(m.drives.get("d:\\cam\\Startlist.csv"),
              "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n;;;4;123;DUPONT;Marie;ES LYON\r\n");
}

} // namespace
} // namespace passerelle::cli
