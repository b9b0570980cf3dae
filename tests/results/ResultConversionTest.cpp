#include "results/ResultConversion.h"

#include "platform/WinPath.h"

#include "CameraLines.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace passerelle {

void PrintTo(const Problem& p, std::ostream* os) {
    *os << (p.severity == Problem::Severity::Error ? "error" : "warning") << " line " << p.line
        << ": " << p.message;
}

namespace {

using test::at;
using test::crlf;
using test::FaultyFileSystem;
using test::readFixture;
using test::TempDrives;

using Names = std::vector<std::string>;

// Camera files arrive in c:\camera, copies wait in c:\work, *.lif files go to d:\lif.
ResultInputs inputsFor(const std::string& clName, bool star) {
    return {"c:\\camera\\" + clName, clName, "d:\\lif\\", star, "c:\\work"};
}

const std::string kSovCopy = crlf({
    "11,F,1,100m CAM,",
    "2,321,Jean,PETIT,CA BRON",
    "12,S,2,100m Haies CAF,",
    "4,123,Marie,DUPONT,ES LYON",
    "5,456,Zo\xE9,LEF\xC8VRE,AS ST-\xC9TIENNE",
    "3,,L\xE9o,MOREAU,AC NICE",
    "6,555,In\xE8s,GARCIA,ES LYON",
    "8,789,Chlo\xE9,ROUX,CA BRON",
});

const std::string kStarCopy = crlf({
    "5,F,1,400m SEM,",
    "4,201,Paul,MARTIN,AC NICE",
    "5,202,Luc,BERNARD,ES LYON",
    "3,203,Hugo,THOMAS,CA BRON",
    "6,204,No\xE9,PETIT,AS ST-PRIEST",
});

// Scan 'O' Vision: the wind stands on the distance line, so the race line is made there,
// before the start time is read.
const std::string kSovLif = crlf({
    "12,S,2,100m Haies CAF  ,+1.2,,,,,,,",
    "1,123,4,DUPONT,Marie,ES LYON,13.52,",
    "2,456,5,LEF\xC8VRE,Zo\xE9,AS ST-\xC9TIENNE,13.87,",
    "3,0,3,MOREAU,L\xE9o,AC NICE,14.01,",
    "4,999,2,BLANC,Julie,US OYONNAX,14.25,", // not in the copy: as the camera printed it
    "DNF,555,6,GARCIA,In\xE8s,ES LYON,,",
    "DQ,789,8,ROUX,Chlo\xE9,CA BRON,,",
});

// OSV STAR: the wind has its own line, the race line waits for the start line.
const std::string kStarLif = crlf({
    "5,F,1,400m SEM,NC,,,,,,15:05:30.00,",
    "1,201,4,MARTIN,Paul,AC NICE,48.12,",
    "2,202,5,BERNARD,Luc,ES LYON,65.12,",
    "3,203,3,THOMAS,Hugo,CA BRON,121.05,",
    "4,299,7,R\xE9mi,NOEL,US IZEAUX,70.00,",
    "DNS,204,6,PETIT,No\xE9,AS ST-PRIEST,,",
});

// The same results when the copy cannot be read.
const std::string kSovAsPrinted = crlf({
    "1,123,4,DUPONT,Marie,ES LYON,13.52,",
    "2,456,5,LEFEVRE,Zoe,AS ST-ETIENNE,13.87,",
    "3,0,3,MOREAU,Lea,AC NICE,14.01,",
    "4,999,2,BLANC,Julie,US OYONNAX,14.25,",
    "DNF,555,6,GARCIA,Ines,ES LYON,,",
    "DQ,789,8,ROUX,Chloe,CA BRON,,",
});

TEST(ResultConversion, BothCameraModelsCompletedFromTheCopy) {
    struct Row {
        const char* fixture;
        bool star;
        const char* clName;
        const std::string& copy;
        const char* lifName;
        const std::string& lif;
    };
    const Row rows[] = {
        {"scanovision.cl", false, "12S2CAF.cl", kSovCopy, "100M HAIES CAF.lif", kSovLif},
        {"scanovision_shifted.cl", false, "12S2CAF.cl", kSovCopy, "100M HAIES CAF.lif", kSovLif},
        {"osvstar.cl", true, "5F1SEM.cl", kStarCopy, "400M SEM.lif", kStarLif},
        {"osvstar_shifted.cl", true, "5F1SEM.cl", kStarCopy, "400M SEM.lif", kStarLif},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put(std::string("c:\\camera\\") + row.clName,
                   readFixture(std::string("results/") + row.fixture));
        drives.put("c:\\work\\Temp" + winpath::baseName(row.clName), row.copy);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor(row.clName, row.star));

        auto lifPath = std::string("d:\\lif\\") + row.lifName;
        EXPECT_EQ(outcome.writtenLifName, row.lifName) << row.fixture;
        EXPECT_EQ(outcome.lifPath, lifPath) << row.fixture;
        EXPECT_EQ(drives.get(lifPath), row.lif) << row.fixture;
        EXPECT_EQ(drives.namesIn("d:\\lif"), Names{row.lifName}) << row.fixture;
        EXPECT_TRUE(outcome.report.clean()) << row.fixture;
        EXPECT_EQ(outcome.report.written, Names{lifPath}) << row.fixture;
    }
}

TEST(ResultConversion, MissingCopyTakesTheRaceFromTheFileNameAndTheNamesFromTheCamera) {
    struct Row {
        const char* fixture;
        bool star;
        const char* clName;
        std::string lif;
    };
    const Row rows[] = {
        {"scanovision.cl", false, "7S3.cl",
         crlf({",3,7,100m Haies CAF  ,+1.2,,,,,,,"}) + kSovAsPrinted},
        // OSV STAR prints the last name first; without the copy the two stay as printed.
        {"osvstar.cl", true, "12F1.cl",
         crlf({
             "12,2,4,400m SEM,NC,,,,,,15:05:30.00,",
             "1,201,4,Paul,MARTIN,AC NICE,48.12,",
             "2,202,5,Luc,BERNARD,ES LYON,65.12,",
             "3,203,3,Hugo,THOMAS,CA BRON,121.05,",
             "4,299,7,R\xE9mi,NOEL,US IZEAUX,70.00,",
             "DNS,204,6,Noe,PETIT,AS ST-PRIEST,,",
         })},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put(std::string("c:\\camera\\") + row.clName,
                   readFixture(std::string("results/") + row.fixture));
        drives.makeFolder("c:\\work");
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor(row.clName, row.star));

        ASSERT_FALSE(outcome.lifPath.empty()) << row.fixture;
        EXPECT_EQ(drives.get(outcome.lifPath), row.lif) << row.fixture;
        auto copy = "c:\\work\\Temp" + winpath::baseName(row.clName);
        EXPECT_EQ(outcome.report.problems,
                  (std::vector<Problem>{
                      {Problem::Severity::Warning, 0,
                       "pas de liste de départ pour cette course (impossible d'ouvrir le fichier " +
                           copy +
                           " : introuvable) : numéro, tour et série tirés du nom du fichier, "
                           "noms et clubs tels que la caméra les donne"}}))
            << row.fixture;
    }
}

TEST(ResultConversion, CopyInADriveRootIsFound) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\Temp12S2CAF", kSovCopy);
    drives.makeFolder("d:\\lif");
    auto inputs = inputsFor("12S2CAF.cl", false);
    inputs.workFolder = "c:\\";
    auto outcome = convertResult(drives.fs(), inputs);
    EXPECT_EQ(drives.get("d:\\lif\\100M HAIES CAF.lif"), kSovLif);
    EXPECT_TRUE(outcome.report.clean());
}

// A camera file whose line 2 has no leading space: `rest` begins on line 10, the race name.
std::vector<std::string> head(std::vector<std::string> rest) {
    std::vector<std::string> lines{"OMEGA", "Meeting", "", "", "", "", "", "", ""};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

std::string sovRow(const char* rank, const char* lane, const char* bib, const char* time) {
    return at({{1, std::string(3 - std::string(rank).size(), ' ') + rank},
               {7, lane},
               {11, bib},
               {15, "Pr\xE9nom"},
               {32, "NOM"},
               {47, "CLUB"},
               {74, time}});
}

std::string starRow(const char* rank, const char* lane, const char* bib, const char* time) {
    return at({{1, std::string(3 - std::string(rank).size(), ' ') + rank},
               {5, lane},
               {11, bib},
               {15, "NOM"},
               {31, "Pr\xE9nom"},
               {48, "CLUB"},
               {74, time}});
}

TEST(ResultConversion, HeaderRulesFollowTheLineCount) {
    const std::string copy = crlf({"9,F,1,200m CAM,", "4,123,Marie,DUPONT,ES LYON"});
    const auto distance = at({{1, "Course"}, {24, "200 m"}});
    const auto start = at({{1, "Heure de D\xE9part :"}, {20, "10:00:00"}});
    struct Row {
        const char* what;
        bool star;
        std::vector<std::string> lines;
        std::string lifName;
        std::vector<std::string> lif;
    };
    const Row rows[] = {
        {"OSV STAR, the start word on line 13: looked up there, before the start time",
         true,
         head({"200m CAM", "", distance, "D\xE9part  Vitesse du vent : 1.2", start, "Rang", "-",
               starRow("1", "4", "123", "24.01")}),
         "200M CAM.lif",
         {"9,F,1,200m CAM,,,,,,,,", "1,123,4,DUPONT,Marie,ES LYON,24.01,"}},
        {"OSV STAR, nothing known on line 13: looked up there",
         true,
         head({"200m CAM", "", distance, "Temps manuel", start}),
         "200M CAM.lif",
         {"9,F,1,200m CAM,,,,,,,,"}},
        {"Scan 'O' Vision reads no wind on line 13",
         false,
         head({"200m CAM", "", distance, "Vitesse du vent : 1.2", start}),
         "200M CAM.lif",
         {"9,F,1,200m CAM,,,,,,,,"}},
        {"an empty race name: the copy's last line gives number, round and heat",
         false,
         head({"", "", at({{24, "200 m"}, {34, "Vitesse du vent : -0.4"}}), "", start}),
         ".lif",
         {"4,123,Marie,,-0.4,,,,,,,"}},
        {"no column header: the race line alone",
         true,
         head({"200m CAM", "", distance, "Vitesse du vent : 1.2 m/s", start, "",
               starRow("1", "4", "123", "24.01")}),
         "200M CAM.lif",
         {"9,F,1,200m CAM,+ 1.2,,,,,,10:00:00,"}},
        // "Rang" on line 10 makes line 11 the race name again; the results that follow come
        // before any look-up, so no race line is made.
        {"results above line 15 are read by the header rules too",
         false,
         {"OMEGA", "Meeting", "", "", "", "", "", "", "", "Rang", "  200m CAM",
          sovRow("1", "4", "123", "24.01"), sovRow("2", "5", "124", "24.50"),
          sovRow("", "6", "125", "DQ"), sovRow("3", "2", "126", "25.00")},
         "200M CAM.lif",
         {"1,123,4,DUPONT,Marie,ES LYON,24.01,", "2,124,5,NOM,Pr\xE9nom,CLUB,24.50,",
          "DQ,125,6,NOM,Pr\xE9nom,CLUB,,", "3,126,2,NOM,Pr\xE9nom,CLUB,25.00,"}},
        // Blank lines among the results keep the line count: the line after them is taken
        // for line 11, the race name.
        {"a blank result line is not counted",
         false,
         {"OMEGA", "Meeting", "Rang", "-", sovRow("1", "1", "11", "10.01"),
          sovRow("2", "2", "12", "10.02"), sovRow("3", "3", "13", "10.03"),
          sovRow("4", "4", "14", "10.04"), sovRow("5", "5", "15", "10.05"),
          sovRow("6", "6", "16", "10.06"), "", std::string(20, ' '), "  7   1   700 Eva"},
         "7   1   700 EVA.lif",
         {"1,11,1,NOM,Pr\xE9nom,CLUB,10.01,", "2,12,2,NOM,Pr\xE9nom,CLUB,10.02,",
          "3,13,3,NOM,Pr\xE9nom,CLUB,10.03,", "4,14,4,NOM,Pr\xE9nom,CLUB,10.04,",
          "5,15,5,NOM,Pr\xE9nom,CLUB,10.05,", "6,16,6,NOM,Pr\xE9nom,CLUB,10.06,",
          "7,700,1,,Eva,,,"}},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put("c:\\camera\\9F1CAM.cl", crlf(row.lines));
        drives.put("c:\\work\\Temp9F1CAM", copy);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("9F1CAM.cl", row.star));

        EXPECT_EQ(outcome.writtenLifName, row.lifName) << row.what;
        EXPECT_EQ(drives.get("d:\\lif\\" + row.lifName), crlf(row.lif)) << row.what;
        EXPECT_TRUE(outcome.report.clean()) << row.what;
    }
}

TEST(ResultConversion, CameraFileThatCannotBeReadWritesNothing) {
    struct Row {
        const char* what;
        std::string clPath;
        std::string message;
    };
    const Row rows[] = {
        {"missing", "c:\\camera\\12S2CAF.cl",
         "impossible d'ouvrir le fichier c:\\camera\\12S2CAF.cl : introuvable"},
        {"a folder", "c:\\camera\\folder.cl",
         "impossible d'ouvrir le fichier c:\\camera\\folder.cl : c'est un dossier"},
        {"no drive", "q:\\12S2CAF.cl", "chemin inaccessible q:\\12S2CAF.cl : lecteur introuvable"},
        {"far too large for a race", "c:\\camera\\huge.cl",
         "fichier trop volumineux pour un fichier de résultats de la caméra : "
         "c:\\camera\\huge.cl (16777217 octets)"},
        {"none chosen", "", "aucun fichier de résultats à convertir"},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.makeFolder("c:\\camera\\folder.cl");
        drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
        drives.put("c:\\camera\\huge.cl", "");
        std::filesystem::resize_file(drives.native("c:\\camera\\huge.cl"), (16u << 20) + 1);
        drives.makeFolder("d:\\lif");
        auto inputs = inputsFor("12S2CAF.cl", false);
        inputs.clPath = row.clPath;

        auto outcome = convertResult(drives.fs(), inputs);

        EXPECT_EQ(outcome.writtenLifName, std::nullopt) << row.what;
        EXPECT_EQ(outcome.lifPath, "") << row.what;
        EXPECT_EQ(outcome.report.problems,
                  (std::vector<Problem>{{Problem::Severity::Error, 0, row.message}}))
            << row.what;
        EXPECT_EQ(drives.namesIn("d:\\lif"), Names{}) << row.what;
    }
}

TEST(ResultConversion, LifThatCannotBeWrittenIsReportedAndStillListed) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);

    auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

    EXPECT_EQ(outcome.writtenLifName, "100M HAIES CAF.lif");
    EXPECT_EQ(outcome.lifPath, "");
    EXPECT_TRUE(outcome.report.written.empty());
    ASSERT_EQ(outcome.report.problems.size(), 1u);
    const auto& problem = outcome.report.problems[0];
    EXPECT_EQ(problem.severity, Problem::Severity::Error);
    EXPECT_TRUE(problem.message.starts_with("impossible de créer le fichier d:\\lif\\~100M HAIES "
                                            "CAF.lif."))
        << problem.message;
    EXPECT_TRUE(problem.message.ends_with(" : dossier introuvable")) << problem.message;
}

TEST(ResultConversion, EveryFailingFileOperationLeavesTheOldLifWholeOrTheNewOne) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
    const std::string lifPath = "d:\\lif\\100M HAIES CAF.lif";
    const std::string fromFileName =
        crlf({"12S2CA,1,4,100m Haies CAF  ,+1.2,,,,,,,"}) + kSovAsPrinted;
    FaultyFileSystem faulty(drives.fs());
    for (long n = 1;; ++n) {
        drives.put(lifPath, "old\r\n");
        faulty.failOperation(n);
        const auto logged = faulty.log().size();
        auto outcome = convertResult(faulty, inputsFor("12S2CAF.cl", false));
        EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"}) << n;
        if (!faulty.failed()) {
            EXPECT_GE(n, 7); // two reads, then create, write, flush, close, rename
            EXPECT_EQ(drives.get(lifPath), kSovLif);
            EXPECT_TRUE(outcome.report.clean());
            break;
        }
        const auto& failed = faulty.log()[logged + static_cast<std::size_t>(n - 1)];
        if (failed == "read c:\\camera\\12S2CAF.cl") {
            EXPECT_EQ(outcome.writtenLifName, std::nullopt);
            EXPECT_EQ(drives.get(lifPath), "old\r\n");
        } else if (failed == "read c:\\work\\Temp12S2CAF") {
            EXPECT_EQ(drives.get(lifPath), fromFileName);
            EXPECT_FALSE(outcome.report.hasErrors());
        } else {
            EXPECT_EQ(outcome.writtenLifName, "100M HAIES CAF.lif") << failed;
            EXPECT_EQ(drives.get(lifPath), "old\r\n") << failed;
            EXPECT_TRUE(outcome.report.hasErrors()) << failed;
        }
    }
}

TEST(ResultConversion, CopyIsReadOnceForAllLookUps) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
    drives.makeFolder("d:\\lif");
    FaultyFileSystem counting(drives.fs());
    convertResult(counting, inputsFor("12S2CAF.cl", false));
    const auto& log = counting.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "read c:\\work\\Temp12S2CAF"), 1);
    EXPECT_EQ(drives.get("d:\\lif\\100M HAIES CAF.lif"), kSovLif);
}

TEST(ResultConversion, ConvertingAgainReplacesTheSameFile) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
    drives.makeFolder("d:\\lif");
    auto first = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    drives.put("c:\\work\\Temp12S2CAF",
               crlf({"12,S,2,100m Haies CAF,", "4,123,Maria,DUPOND,ES LYON"}));
    auto second = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    EXPECT_EQ(first.writtenLifName, second.writtenLifName);
    EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"});
    auto lif = drives.get("d:\\lif\\100M HAIES CAF.lif");
    EXPECT_TRUE(lif.starts_with(
        crlf({"12,S,2,100m Haies CAF  ,+1.2,,,,,,,", "1,123,4,DUPOND,Maria,ES LYON,13.52,"})))
        << lif;
}

TEST(ResultConversion, BadCameraFilesStillGiveALifInsideItsFolder) {
    struct Row {
        const char* what;
        std::string bytes;
        std::string entry;
        std::string lif;
    };
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    const Row rows[] = {
        {"empty", "", ".lif", ""},
        {"shorter than the race-name line", crlf({"OMEGA", "Meeting"}), ".lif", ""},
        {"one very long line", std::string(1 << 20, 'x'), ".lif", ""},
        {"every byte once", allBytes, ".lif", ""},
        {"a race name that climbs out of the folder", crlf(head({"..\\..\\x"})), ".._.._X.lif", ""},
        {"a race name that names a device", crlf(head({"CON"})), "_CON.lif", ""},
        {"a device name with an extension", crlf(head({"nul.txt"})), "_NUL.TXT.lif", ""},
        {"control and reserved characters",
         crlf(head({std::string("\x01\x02\x1F") + "a\\b/c:d*e?f\"g<h>i|j\x7F\xE9"})),
         "___A_BC_D_E_F_G_H_I_J_\xC9.lif", ""},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put("c:\\camera\\12S2CAF.cl", row.bytes);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

        EXPECT_EQ(outcome.writtenLifName, row.entry) << row.what;
        EXPECT_EQ(outcome.lifPath, "d:\\lif\\" + row.entry) << row.what;
        EXPECT_EQ(drives.namesIn("d:\\lif"), Names{row.entry}) << row.what;
        EXPECT_EQ(drives.get("d:\\lif\\" + row.entry), row.lif) << row.what;
        EXPECT_EQ(drives.namesIn("d:\\"), Names{"lif"}) << row.what;
        EXPECT_EQ(drives.namesIn("c:\\"), Names{"camera"}) << row.what;
        EXPECT_TRUE(outcome.report.clean()) << row.what;
    }
}

TEST(ResultConversion, RandomBytesNeverLeadOutOfTheLifFolder) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        // Few line ends, many spaces and markers: long header lines, odd result lines.
        std::string bytes(2000 + random() % 4000, ' ');
        for (auto& c : bytes) {
            auto r = random() % 100;
            c = r < 3 ? '\r' : r < 20 ? ' ' : r < 25 ? '*' : static_cast<char>(random() % 256);
        }
        TempDrives drives;
        drives.put("c:\\camera\\12S2CAF.cl", bytes);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

        ASSERT_TRUE(outcome.writtenLifName) << round;
        const auto& entry = *outcome.writtenLifName;
        EXPECT_EQ(entry.find_first_of("\\/:*?\"<>|"), std::string::npos) << round;
        EXPECT_EQ(drives.namesIn("d:\\"), Names{"lif"}) << round;
        EXPECT_EQ(drives.namesIn("c:\\"), Names{"camera"}) << round;
        if (outcome.lifPath.empty())
            EXPECT_TRUE(outcome.report.hasErrors()) << round;
        else
            EXPECT_EQ(drives.namesIn("d:\\lif"), Names{entry}) << round;
    }
}

} // namespace
} // namespace passerelle
