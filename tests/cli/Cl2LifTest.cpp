/*
 * Runs the cl2lif and evt2csv commands in-process through cli::run on fresh temporary folders, and
 * checks the exit status, the *.lif path printed on standard output, the messages on standard
 * error and the bytes written. Camera files come from fixtures. Start-list copies are either
 * written by hand as Temp<race> files in the working folder or left there by evt2csv. In the cases
 * shown, status 0 means everything was done and nothing was doubtful; 1 means a *.lif was written
 * with something amiss, or could not be created; 2 means the input could not be used or the
 * arguments were wrong.
 */
#include "CliApp.h"

#include "platform/SystemFileSystem.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace passerelle {
namespace {

using test::readFixture;
using test::TempDrives;
namespace fs = std::filesystem;

// Holds what one in-process run leaves: its status and everything written to each stream.
struct Run {
    int exitCode;
    std::string out;
    std::string err;
};

Run runCli(const std::vector<std::string>& args) {
    // String streams take the place of stdout and stderr, so tests compare whole outputs exactly,
    // newlines included.
    std::ostringstream out, err;
    int code = cli::run(args, out, err);
    return {code, out.str(), err.str()};
}

void write(const fs::path& path, const std::string& bytes) {
    // Parent folders are made first, so fixtures can go under folders that do not exist yet.
    fs::create_directories(path.parent_path());
    // Binary mode keeps \r\n line ends byte for byte on every platform.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const fs::path& path) {
    // Binary mode here too, so a *.lif is compared with its CR LF ends exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A camera folder, a working folder and a *.lif folder on a fresh temporary folder.
struct Folders {
    // Declared first because members initialize in declaration order: root, and the paths built
    // from it, need drives constructed before them.
    TempDrives drives;
    fs::path root = drives.root('c');
    fs::path camera = root / "camera";
    fs::path work = root / "work";
    fs::path lif = root / "lif";

    // The three folders exist from the start; some tests remove one to cause a failure.
    Folders() {
        fs::create_directories(camera);
        fs::create_directories(work);
        fs::create_directories(lif);
    }
    std::string program(const fs::path& native) const {
        return programPathFromNative(native.string());
    }
};

// Race 12S<heat>CAF of the start list, with every competitor of results/scanovision.cl.
std::string sovCopy(const std::string& heat) {
    // The first line gives race 12, round S, the heat asked for and the race name; the competitors
    // follow from a fixture.
    return "12,S," + heat + ",100m Haies CAF,\r\n" + readFixture("results/scanovision_competitors");
}

// What cl2lif says of a race's doubtful results: a line each.
std::string attention(const std::string& race, const std::vector<std::string>& findings) {
    // For example, race "400m SEM" with one finding gives "cl2lif: attention : 400m SEM : dossard
    // 203 absent de la liste de départ" followed by a newline.
    std::string out;
    for (const auto& finding : findings)
        out += "cl2lif: attention : " + race + " : " + finding + "\n";
    return out;
}

// The arguments every cl2lif run here needs; tests append --star where the fixture calls for it.
std::vector<std::string> argsFor(const Folders& f, const fs::path& cl) {
    return {"cl2lif",       "--cl",       cl.string(),    "--lif-dir",
            f.lif.string(), "--work-dir", f.work.string()};
}

TEST(Cl2Lif, WritesTheLifAndPrintsItsPath) {
    struct Row {
        const char* fixture;
        const char* raceId;
        bool star;
        std::string copy;
        const char* lifName;
        std::string lif;
        std::string warnings; // the bibs the copy lacks
    };
    // Each hand-written copy lists a single competitor, so every other bib the camera gives is
    // reported, one line each, in the order of the results; a result with bib 0 is reported by its
    // lane instead.
    const Row rows[] = {
        {"scanovision.cl", "12S2CAF", false,
         "12,S,2,100m Haies CAF,\r\n4,123,Marie,DUPONT,ES LYON\r\n", "100M HAIES CAF.lif",
         "12,S,2,100m Haies CAF  ,+1.2,,,,,,,\r\n"
         "1,123,4,DUPONT,Marie,ES LYON,13.52,\r\n"
         "2,456,5,LEFEVRE,Zoe,AS ST-ETIENNE,13.87,\r\n"
         "3,0,3,MOREAU,Lea,AC NICE,14.01,\r\n"
         "4,999,2,BLANC,Julie,US OYONNAX,14.25,\r\n"
         "DNF,555,6,GARCIA,Ines,ES LYON,,\r\n"
         "DQ,789,8,ROUX,Chloe,CA BRON,,\r\n",
         attention("100m Haies CAF", {"dossard 456 absent de la liste de départ",
                                      "couloir 3 sans dossard absent de la liste de départ",
                                      "dossard 999 absent de la liste de départ",
                                      "dossard 555 absent de la liste de départ",
                                      "dossard 789 absent de la liste de départ"})},
        {"osvstar.cl", "5F1SEM", true, "5,F,1,400m SEM,\r\n4,201,Paul,MARTIN,AC NICE\r\n",
         "400M SEM.lif",
         "5,F,1,400m SEM,NC,,,,,,15:05:30.00,\r\n"
         "1,201,4,MARTIN,Paul,AC NICE,48.12,\r\n"
         "2,202,5,Luc,BERNARD,ES LYON,65.12,\r\n"
         "3,203,3,Hugo,THOMAS,CA BRON,121.05,\r\n"
         "4,299,7,R\xE9mi,NOEL,US IZEAUX,70.00,\r\n"
         "DNS,204,6,Noe,PETIT,AS ST-PRIEST,,\r\n",
         attention("400m SEM", {"dossard 202 absent de la liste de départ",
                                "dossard 203 absent de la liste de départ",
                                "dossard 299 absent de la liste de départ",
                                "dossard 204 absent de la liste de départ"})},
    };
    // A fresh set of folders for each row, so no row sees another row's *.lif.
    for (const auto& row : rows) {
        Folders f;
        auto cl = f.camera / (std::string(row.raceId) + ".cl");
        write(cl, readFixture(std::string("results/") + row.fixture));
        // The start-list copy goes where cl2lif looks for it: Temp followed by the race
        // identifier, in the working folder.
        write(f.work / ("Temp" + std::string(row.raceId)), row.copy);
        auto args = argsFor(f, cl);
        if (row.star)
            args.push_back("--star");

        auto run = runCli(args);

        // Written all the same; the exit status says that something is amiss.
        EXPECT_EQ(run.exitCode, 1) << row.fixture;
        // Standard output holds only the native path of the *.lif written, followed by a newline.
        EXPECT_EQ(run.out, (f.lif / row.lifName).string() + "\n") << row.fixture;
        EXPECT_EQ(run.err, row.warnings) << row.fixture;
        EXPECT_EQ(read(f.lif / row.lifName), row.lif) << row.fixture;
    }
}

TEST(Cl2Lif, ExitStatusSaysWhatWasNotDone) {
    {
        // With no start-list copy, the run still writes the *.lif with status 1 and says that the
        // race's number, round and heat were taken from the file name.
        Folders f;
        auto cl = f.camera / "12S2CAF.cl";
        write(cl, readFixture("results/scanovision.cl"));
        auto run = runCli(argsFor(f, cl));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, (f.lif / "100M HAIES CAF.lif").string() + "\n");
        EXPECT_EQ(run.err, "cl2lif: attention : pas de liste de départ pour cette "
                           "course (impossible d'ouvrir le fichier " +
                               (f.work / "Temp12S2CAF").string() +
                               " : introuvable) : numéro, tour et série tirés du nom du "
                               "fichier, noms et clubs tels que la caméra les donne\n");
    }
    {
        Folders f;
        auto cl = f.camera / "12S2CAF.cl";
        write(cl, readFixture("results/scanovision.cl"));
        write(f.work / "Temp12S2CAF", sovCopy("2"));
        // With the *.lif folder gone, nothing is printed on standard output and the status is 1.
        fs::remove(f.lif);
        auto run = runCli(argsFor(f, cl));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // The file the user asked for, never its temporary sibling, as a native path.
        EXPECT_EQ(run.err, "cl2lif: erreur : impossible de créer le fichier " +
                               (f.lif / "100M HAIES CAF.lif").string() +
                               " : dossier introuvable\n");
    }
    {
        Folders f;
        // With no camera file at all, the status is 2 and the *.lif folder stays empty.
        auto run = runCli(argsFor(f, f.camera / "12S2CAF.cl"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "cl2lif: erreur : impossible d'ouvrir le fichier " +
                               (f.camera / "12S2CAF.cl").string() + " : introuvable\n");
        EXPECT_TRUE(fs::is_empty(f.lif));
    }
    {
        // A missing --lif-dir is rejected as a usage error, with status 2 and a hint to use
        // --help.
        auto run = runCli({"cl2lif", "--cl", "x.cl", "--work-dir", "."});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "passerelle-cli: --lif-dir is required\nEssayez 'passerelle-cli --help'.\n");
    }
}

TEST(Cl2Lif, SecondHeatOfARaceNameGoesUnderItsOwnNameAndSaysSo) {
    Folders f;
    for (const char* heat : {"1", "2"}) {
        write(f.camera / ("12S" + std::string(heat) + "CAF.cl"),
              readFixture("results/scanovision.cl"));
        write(f.work / ("Temp12S" + std::string(heat) + "CAF"), sovCopy(heat));
    }
    // Heat 1 runs first and takes the plain name. Each copy holds every competitor, so both runs
    // end with status 0.
    ASSERT_EQ(runCli(argsFor(f, f.camera / "12S1CAF.cl")).exitCode, 0);
    auto run = runCli(argsFor(f, f.camera / "12S2CAF.cl"));
    EXPECT_EQ(run.exitCode, 0);
    // Heat 1 already holds the plain name, so heat 2's results go under the same name with (2)
    // appended, and a note says why.
    EXPECT_EQ(run.out, (f.lif / "100M HAIES CAF (2).lif").string() + "\n");
    EXPECT_EQ(run.err, "cl2lif: note : 100M HAIES CAF.lif tient déjà les résultats d'une autre "
                       "course (course 12, tour S, série 1) : résultats écrits sous 100M HAIES "
                       "CAF (2).lif\n");
    // The first file still holds heat 1.
    EXPECT_EQ(read(f.lif / "100M HAIES CAF.lif").substr(0, 7), "12,S,1,");
}

// The photo-finish judge keyed bib 19 (the list has 11 and 12) and the camera put bib 12 in
// lane 3: said on one line, and the exit status tells a script that something is amiss.
TEST(Cl2Lif, DoubtfulResultsAreSaidOnOneLine) {
    Folders f;
    const auto meeting = f.root / "logica" / "meeting.evt";
    // A meeting file for evt2csv, which leaves in the working folder the start-list copy this race
    // is checked against: bibs 11 and 12, in lanes 1 and 2.
    write(meeting, "3,1,1,100m CAF\r\n,11,1,ONZE,Eve,ES LYON\r\n,12,2,DOUZE,Ida,ES LYON\r\n");
    ASSERT_EQ(runCli({"evt2csv", "--evt", meeting.string(), "--camera-dir", f.camera.string(),
                      "--work-dir", f.work.string()})
                  .exitCode,
              0);
    std::string camera;
    // A camera result built line by line: a header, then two ranked lines giving rank, lane, bib,
    // names, club and time.
    for (const char* line :
         {"OMEGA", "Meeting", "", "", "", "", "", "", "", "100m CAF", "",
          "Course                 100 m", "", "", "Rang Couloir Dossard", "-",
          "  1   1    19 Eve              ONZE           ES LYON                    12.01",
          "  2   3    12 Ida              DOUZE          ES LYON                    12.02"})
        camera += std::string(line) + "\r\n";
    write(f.camera / "3S1CAF.cl", camera);

    auto run = runCli(argsFor(f, f.camera / "3S1CAF.cl"));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, (f.lif / "100M CAF.lif").string() + "\n");
    EXPECT_EQ(run.err, attention("100m CAF", {"dossard 19 absent de la liste de départ",
                                              "dossard 12 couloir 3 au lieu de 2"}));
    // The *.lif follows the camera as it stands: bib 19, and lane 3 for bib 12, are kept and only
    // reported.
    EXPECT_EQ(read(f.lif / "100M CAF.lif"), "3,S,1,100m CAF,,,,,,,,\r\n"
                                            "1,19,1,ONZE,Eve,ES LYON,12.01,\r\n"
                                            "2,12,3,DOUZE,Ida,ES LYON,12.02,\r\n");

    // Converted again as it is: the *.lif is left as it was.
    const auto before = fs::last_write_time(f.lif / "100M CAF.lif");
    // A second run over the same camera file prints the same path and findings, preceded by a note
    // that the *.lif was already up to date, and leaves its write time unchanged.
    auto again = runCli(argsFor(f, f.camera / "3S1CAF.cl"));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, run.out);
    EXPECT_EQ(again.err, "cl2lif: note : " + (f.lif / "100M CAF.lif").string() +
                             " déjà à jour, laissé tel quel\n" + run.err);
    EXPECT_EQ(fs::last_write_time(f.lif / "100M CAF.lif"), before);
}

TEST(Cl2Lif, WhatIsNoCameraResultWritesNothing) {
    Folders f;
    // The explicit length of 11 keeps the embedded zero bytes in the string.
    write(f.camera / "Photo.cl", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    // Not a camera result: status 2, an error naming the file, and nothing written.
    auto run = runCli(argsFor(f, f.camera / "Photo.cl"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "cl2lif: erreur : Photo.cl n'est pas un fichier de résultats de la caméra : "
                       "rien d'écrit\n");
    EXPECT_TRUE(fs::is_empty(f.lif));
}

#ifndef _WIN32
// A Linux folder name may hold " : ", which also ends a path in the core's messages: the paths
// the user gave are still shown whole, as he typed them.
TEST(Cl2Lif, MessagesShowNativePathsWhateverTheFolderNames) {
    Folders f;
    // A folder name containing " : ". Only its camera folder is created; its work and lif folders
    // are not.
    const auto meet = f.root / "Meet : Lyon";
    write(meet / "camera" / "12S2CAF.cl", readFixture("results/scanovision.cl"));
    auto run = runCli({"cl2lif", "--cl", (meet / "camera" / "12S2CAF.cl").string(), "--lif-dir",
                       (meet / "lif").string(), "--work-dir", (meet / "work").string()});
    EXPECT_EQ(run.exitCode, 1);
    // Both the missing start list and the *.lif that cannot be created are reported with full
    // native paths, and the status is 1.
    EXPECT_EQ(run.err, "cl2lif: attention : pas de liste de départ pour cette course (impossible "
                       "d'ouvrir le fichier " +
                           (meet / "work" / "Temp12S2CAF").string() +
                           " : introuvable) : numéro, tour et série tirés du nom du fichier, noms "
                           "et clubs tels que la caméra les donne\n"
                           "cl2lif: erreur : impossible de créer le fichier " +
                           (meet / "lif" / "100M HAIES CAF.lif").string() +
                           " : dossier introuvable\n");

    // evt2csv is pointed at a camera folder that does not exist, so writing Startlist.csv there
    // fails, and the message names that file by its full path twice.
    write(meet / "a.evt", "12,1,2,100m CAF\r\n");
    run = runCli({"evt2csv", "--evt", (meet / "a.evt").string(), "--camera-dir",
                  (meet / "gone").string(), "--work-dir", f.work.string()});
    const auto csv = (meet / "gone" / "Startlist.csv").string();
    EXPECT_EQ(run.err, "evt2csv: erreur : " + csv + " non écrit : impossible de créer le fichier " +
                           csv + " : dossier introuvable\n");
}
#endif

TEST(Cl2Lif, ResultsMeetTheStartListThatEvt2CsvLeft) {
    // The camera names each result file after the race's identifier, which evt2csv gave it.
    const std::string evt = "11,4,1,100m CAM\r\n"
                            ",321,2,PETIT,Jean,CA BRON\r\n"
                            "12,1,2,100m Haies CAF\r\n"
                            ",123,4,DUPONT,Marie,ES LYON\r\n"
                            ",456,5,LEF\xC8VRE,Zo\xE9,AS ST-\xC9TIENNE\r\n"
                            ",,3,MOREAU,L\xE9o,AC NICE\r\n"
                            "5,4,1,400m SEM\r\n"
                            ",201,4,MARTIN,Paul,AC NICE\r\n"
                            ",202,5,BERNARD,Luc,ES LYON\r\n";
    struct Row {
        bool star;
        const char* fixture;
        const char* raceId;
        const char* lifName;
        std::string lif;
        std::string warnings;
    };
    // The start list now comes from the meeting file, so bibs it holds, such as 456 and 202, and
    // the lane-3 competitor without a bib, are no longer reported, and names and clubs are taken
    // from the list.
    const Row rows[] = {
        {false, "scanovision.cl", "12S2CAF", "100M HAIES CAF.lif",
         "12,S,2,100m Haies CAF  ,+1.2,,,,,,,\r\n"
         "1,123,4,DUPONT,Marie,ES LYON,13.52,\r\n"
         "2,456,5,LEF\xC8VRE,Zo\xE9,AS ST-\xC9TIENNE,13.87,\r\n"
         "3,0,3,MOREAU,L\xE9o,AC NICE,14.01,\r\n"
         "4,999,2,BLANC,Julie,US OYONNAX,14.25,\r\n"
         "DNF,555,6,GARCIA,Ines,ES LYON,,\r\n"
         "DQ,789,8,ROUX,Chloe,CA BRON,,\r\n",
         // Bib 321 runs in race 11, which the copy holds too: still not in this race.
         attention("100m Haies CAF", {"dossard 999 absent de la liste de départ",
                                      "dossard 555 absent de la liste de départ",
                                      "dossard 789 absent de la liste de départ"})},
        {true, "osvstar.cl", "5F1SEM", "400M SEM.lif",
         "5,F,1,400m SEM,NC,,,,,,15:05:30.00,\r\n"
         "1,201,4,MARTIN,Paul,AC NICE,48.12,\r\n"
         "2,202,5,BERNARD,Luc,ES LYON,65.12,\r\n"
         "3,203,3,Hugo,THOMAS,CA BRON,121.05,\r\n"
         "4,299,7,R\xE9mi,NOEL,US IZEAUX,70.00,\r\n"
         "DNS,204,6,Noe,PETIT,AS ST-PRIEST,,\r\n",
         attention("400m SEM", {"dossard 203 absent de la liste de départ",
                                "dossard 299 absent de la liste de départ",
                                "dossard 204 absent de la liste de départ"})},
    };
    for (const auto& row : rows) {
        Folders f;
        const auto meeting = f.root / "logica" / "meeting.evt";
        write(meeting, evt);
        // evt2csv writes its start list for the camera folder and its copy in the working folder,
        // which cl2lif reads next.
        std::vector<std::string> startList{"evt2csv",      "--evt",           meeting.string(),
                                           "--camera-dir", f.camera.string(), "--work-dir",
                                           f.work.string()};
        auto cl = f.camera / (std::string(row.raceId) + ".cl");
        write(cl, readFixture(std::string("results/") + row.fixture));
        auto results = argsFor(f, cl);
        // For the star fixture, both commands take --star together.
        if (row.star) {
            startList.push_back("--star");
            results.push_back("--star");
        }

        auto evt2csv = runCli(startList);
        // Stops the row at once if evt2csv failed, showing what it said.
        ASSERT_EQ(evt2csv.exitCode, 0) << evt2csv.err;
        auto cl2lif = runCli(results);

        EXPECT_EQ(cl2lif.exitCode, 1) << cl2lif.err;
        EXPECT_EQ(cl2lif.err, row.warnings);
        EXPECT_EQ(cl2lif.out, (f.lif / row.lifName).string() + "\n");
        EXPECT_EQ(read(f.lif / row.lifName), row.lif) << row.fixture;
    }
}

} // namespace
} // namespace passerelle
