/*
 * Runs convertResult end to end over temporary drives: a camera file in c:\camera, the race's
 * start-list copy "Temp" plus the camera file's base name in the work folder, and *.lif output in
 * d:\lif. Each test builds its files with TempDrives and converts through drives.fs(), or through
 * a FaultyFileSystem wrapped around it that logs every operation and can fail or hold one. It then
 * checks the written bytes, the chosen name and the Report's problems, notes and written paths.
 * The k* constants give a copy and the *.lif each camera fixture must produce, so most checks
 * compare whole files.
 */
#include "results/ResultConversion.h"

#include "platform/Text.h"
#include "platform/WinPath.h"

#include "CameraLines.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDrives.h"
#include "support/TextForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace passerelle {

// gtest finds PrintTo by argument-dependent lookup in Problem's namespace, so failed comparisons
// print each problem as severity, line and message.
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
    // The camera path and file name, the *.lif folder with its trailing separator, the layout flag
    // and the work folder where the copy is looked for.
    return {"c:\\camera\\" + clName, clName, "d:\\lif\\", star, "c:\\work"};
}

// A start-list copy. A race line "number,round,heat,name," opens each race, and its competitors
// follow as "lane,bib,first name,last name,club". Race 12 S 2 comes second, so the look-up must
// skip race 11 and bib 321. Léo has lane 3 and no bib.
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

// The same with every competitor the camera file gives: nothing for the check to say.
const std::string kSovFullCopy = kSovCopy + crlf({"2,999,Julie,BLANC,US OYONNAX"});

// The copy for the star fixtures. It has no bib 299, which draws the one expected warning.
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
        const std::string& warning;
    };
    const std::string sov = "100m Haies CAF : dossard 999 absent de la liste de départ";
    const std::string star = "400m SEM : dossard 299 absent de la liste de départ";
    const Row rows[] = {
        {"scanovision.cl", false, "12S2CAF.cl", kSovCopy, "100M HAIES CAF.lif", kSovLif, sov},
        {"scanovision_shifted.cl", false, "12S2CAF.cl", kSovCopy, "100M HAIES CAF.lif", kSovLif,
         sov},
        {"osvstar.cl", true, "5F1SEM.cl", kStarCopy, "400M SEM.lif", kStarLif, star},
        {"osvstar_shifted.cl", true, "5F1SEM.cl", kStarCopy, "400M SEM.lif", kStarLif, star},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put(std::string("c:\\camera\\") + row.clName,
                   readFixture(std::string("results/") + row.fixture));
        // The copy's name is "Temp" plus the camera file's base name, without extension.
        drives.put("c:\\work\\Temp" + winpath::baseName(row.clName), row.copy);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor(row.clName, row.star));

        auto lifPath = std::string("d:\\lif\\") + row.lifName;
        EXPECT_EQ(outcome.writtenLifName, row.lifName) << row.fixture;
        EXPECT_EQ(outcome.lifPath, lifPath) << row.fixture;
        // In the Scan fixture, Léo's printed bib "0" is kept while his names come from the copy
        // line with lane 3 and no bib.
        EXPECT_EQ(drives.get(lifPath), row.lif) << row.fixture;
        EXPECT_EQ(drives.namesIn("d:\\lif"), Names{row.lifName}) << row.fixture;
        // The one result the copy does not know is said, and written all the same.
        EXPECT_EQ(outcome.report.problems,
                  (std::vector<Problem>{{Problem::Severity::Warning, 0, row.warning}}))
            << row.fixture;
        EXPECT_EQ(outcome.report.written, Names{lifPath}) << row.fixture;
    }
}

// A camera file (or a copy) saved again by another tool converts as the camera's own does.
TEST(ResultConversion, EveryLineEndAndEncodingGivesTheSameLif) {
    const auto original = readFixture("results/scanovision.cl");
    // decode1252 gives the fixture's UTF-8 form, which test::utf16 re-encodes where needed. Only
    // the first form also rewrites the copy's line ends. A note naming the encoding appears only
    // when the camera file was not Windows-1252.
    const auto utf8 = text::decode1252(original);
    struct Form {
        const char* what;
        std::string cl;
        std::string copy;
        const char* encoding;
    };
    const Form forms[] = {
        {"Windows-1252, LF; copy LF", test::withLineEnds(original, "\n"),
         test::withLineEnds(kSovCopy, "\n"), nullptr},
        {"UTF-8, CR LF", utf8, kSovCopy, "UTF-8"},
        {"UTF-8 with its mark, LF", test::kUtf8Mark + test::withLineEnds(utf8, "\n"), kSovCopy,
         "UTF-8"},
        {"UTF-16 LE, CR LF", test::utf16(utf8, true, true), kSovCopy, "UTF-16 LE"},
        {"UTF-16 BE, LF", test::utf16(test::withLineEnds(utf8, "\n"), false, true), kSovCopy,
         "UTF-16 BE"},
    };
    for (const auto& form : forms) {
        TempDrives drives;
        drives.put("c:\\camera\\12S2CAF.cl", form.cl);
        drives.put("c:\\work\\Temp12S2CAF", form.copy);
        drives.makeFolder("d:\\lif");
        auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
        EXPECT_EQ(drives.get("d:\\lif\\100M HAIES CAF.lif"), kSovLif) << form.what;
        EXPECT_EQ(outcome.report.problems.size(), 1u) << form.what; // bib 999, as from the camera
        EXPECT_FALSE(outcome.report.hasErrors()) << form.what;
        EXPECT_EQ(outcome.report.notes, form.encoding
                                            ? Names{std::string("texte lu en ") + form.encoding +
                                                    " et converti en Windows-1252"}
                                            : Names{})
            << form.what;
    }
}

// "100m Men - Open", heats 1 and 2: the same race name, so the same usual *.lif name.
TEST(ResultConversion, HeatsSharingARaceNameNeverReplaceEachOther) {
    TempDrives drives;
    drives.makeFolder("d:\\lif");
    const auto camera = readFixture("results/scanovision.cl");
    for (const char* heat : {"1", "2"}) {
        drives.put("c:\\camera\\12S" + std::string(heat) + "CAF.cl", camera);
        // Each heat's copy starts at "12,S,2," with the sixth character, the heat digit,
        // rewritten, so heat 1's copy names race 12 S 1.
        auto copy = kSovFullCopy.substr(kSovFullCopy.find("12,S,2,"));
        copy.replace(5, 1, heat);
        drives.put("c:\\work\\Temp12S" + std::string(heat) + "CAF", copy);
    }
    auto heat = [&](const char* h) {
        return convertResult(drives.fs(), inputsFor("12S" + std::string(h) + "CAF.cl", false));
    };
    auto race = [&](const std::string& name) {
        // The race line's first fields, up to the race name, tell which heat a file holds.
        auto bytes = drives.get("d:\\lif\\" + name);
        return bytes.substr(0, bytes.find(",100m"));
    };

    auto first = heat("1");
    EXPECT_EQ(first.lifPath, "d:\\lif\\100M HAIES CAF.lif");
    EXPECT_TRUE(first.report.notes.empty());

    auto second = heat("2");
    // Heat 2 finds the usual name holding race 12 S 1, so it writes beside it under " (2)" with a
    // note naming the other race. A note is no problem, so the report stays clean.
    EXPECT_EQ(second.writtenLifName, "100M HAIES CAF (2).lif");
    EXPECT_EQ(second.lifPath, "d:\\lif\\100M HAIES CAF (2).lif");
    EXPECT_EQ(second.report.written, Names{second.lifPath});
    EXPECT_EQ(second.report.notes,
              Names{"100M HAIES CAF.lif tient déjà les résultats d'une autre course (course 12, "
                    "tour S, série 1) : résultats écrits sous 100M HAIES CAF (2).lif"});
    EXPECT_TRUE(second.report.clean());

    // Corrected camera files replace their own race's file, whichever name it went under.
    EXPECT_EQ(heat("2").lifPath, "d:\\lif\\100M HAIES CAF (2).lif");
    EXPECT_EQ(heat("1").lifPath, "d:\\lif\\100M HAIES CAF.lif");
    // Names come back sorted: the space before "(2)" sorts before the dot of ".lif".
    EXPECT_EQ(drives.namesIn("d:\\lif"), (Names{"100M HAIES CAF (2).lif", "100M HAIES CAF.lif"}));
    EXPECT_EQ(race("100M HAIES CAF.lif"), "12,S,1");
    EXPECT_EQ(race("100M HAIES CAF (2).lif"), "12,S,2");
}

// A race renamed in the start list after the camera saved it: the look-up by race name then
// gives heat 2's camera file heat 1's race number, round and heat. What the caller remembers of
// who wrote each file keeps each camera file on its own file.
TEST(ResultConversion, ACameraFileNeverTakesAFileAnotherCameraFileWrote) {
    TempDrives drives;
    drives.makeFolder("d:\\lif");
    const auto camera = readFixture("results/scanovision.cl");
    // Heat 2's block relabelled as heat 1. It is put under both heats' names, so heat 2's camera
    // file also looks up race 12 S 1.
    const auto heat1 = kSovFullCopy.substr(kSovFullCopy.find("12,S,2,")).replace(5, 1, "1");
    for (const char* heat : {"1", "2"})
        drives.put("c:\\camera\\12S" + std::string(heat) + "CAF.cl", camera);
    drives.put("c:\\work\\Temp12S1CAF", heat1);
    drives.put("c:\\work\\Temp12S2CAF", heat1); // heat 2 renamed: its name finds heat 1
    auto convert = [&](const char* h, std::map<std::string, std::string> writtenFrom) {
        auto in = inputsFor("12S" + std::string(h) + "CAF.cl", false);
        // lifWrittenFrom maps a *.lif name to the camera file that last wrote it, as the caller
        // remembers it.
        in.lifWrittenFrom = std::move(writtenFrom);
        return convertResult(drives.fs(), in);
    };
    EXPECT_EQ(convert("1", {}).lifPath, "d:\\lif\\100M HAIES CAF.lif");
    const auto heat1Lif = drives.get("d:\\lif\\100M HAIES CAF.lif");

    // Unknown writer: the race number decides, as between files from elsewhere.
    EXPECT_EQ(convert("2", {}).lifPath, "d:\\lif\\100M HAIES CAF.lif");
    // Heat 2's unguided run has just replaced heat 1's file, so heat 1's bytes are put back before
    // the run with a known writer.
    drives.put("d:\\lif\\100M HAIES CAF.lif", heat1Lif);
    // Known: heat 1's file is not heat 2's, whatever race number it holds.
    auto second = convert("2", {{"100M HAIES CAF.lif", "12S1CAF.cl"}});
    EXPECT_EQ(second.lifPath, "d:\\lif\\100M HAIES CAF (2).lif");
    EXPECT_EQ(drives.get("d:\\lif\\100M HAIES CAF.lif"), heat1Lif);
    // ... and its own file stays its own, even after its race number changed.
    drives.put("c:\\work\\Temp12S2CAF", kSovFullCopy.substr(kSovFullCopy.find("12,S,2,")));
    // Keys match ignoring case: the lower-case "(2)" key still names the upper-case file on disk,
    // which stays heat 2's own even though it now looks up race 12 S 2.
    EXPECT_EQ(convert("2", {{"100M HAIES CAF.lif", "12S1CAF.cl"},
                            {"100m haies caf (2).lif", "12S2CAF.cl"}})
                  .lifPath,
              "d:\\lif\\100M HAIES CAF (2).lif");
    EXPECT_EQ(drives.namesIn("d:\\lif"), (Names{"100M HAIES CAF (2).lif", "100M HAIES CAF.lif"}));
}

// Converted again because its start list changed, a race goes to the file it went to before
// or nowhere: a *.lif under another name would leave the old one stale, or take another race's.
TEST(ResultConversion, ConvertedAgainForItsStartListItStaysInItsOwnFile) {
    for (const char* before : {"100M HAIES CAF.lif", "100M HAIES CAF (2).lif"}) {
        TempDrives drives;
        drives.makeFolder("d:\\lif");
        drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
        drives.put("c:\\work\\Temp12S2CAF", kSovFullCopy);
        auto inputs = inputsFor("12S2CAF.cl", false);
        // onlyInto names the one file a reconversion may write. When it is the usual name, the
        // race lands there. When it is the " (2)" file, which the look-up no longer gives, nothing
        // is written, the usual name is not created, raceMoved is set and one error explains why.
        inputs.onlyInto = before;
        auto outcome = convertResult(drives.fs(), inputs);
        const bool same = std::string(before) == "100M HAIES CAF.lif";
        EXPECT_EQ(outcome.raceMoved, !same) << before;
        EXPECT_EQ(drives.exists("d:\\lif\\100M HAIES CAF.lif"), same) << before;
        if (!same) {
            EXPECT_EQ(outcome.report.problems,
                      (std::vector<Problem>{
                          {Problem::Severity::Error, 0,
                           "liste de départ modifiée, mais elle ne retrouve plus cette course : "
                           "100M HAIES CAF (2).lif reste tel quel ; vérifiez le nom de la course "
                           "à la caméra et dans LOGICA"}}));
        }
    }
}

TEST(ResultConversion, BlankBibIsFoundByLaneAndNeverByAnEmptyField) {
    auto camera = readFixture("results/scanovision.cl");
    const std::string withZero = "  3   3     0 Lea ";
    ASSERT_NE(camera.find(withZero), std::string::npos);
    // Blanks Léo's printed bib "0", leaving lane 3 as the only way to find him in the copy.
    camera.replace(camera.find(withZero), withZero.size(), "  3   3       Lea ");
    // A competitor without bib or lane: nothing to find him by.
    camera += at({{3, "9"}, {15, "Anna"}, {32, "SANS"}, {47, "AC TEST"}, {74, "15.00"}}) + "\r\n";
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", camera);
    // The last line of the copy holds an empty field: ",," alone would find it.
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy + crlf({"9,,Aude,AUTRE,AS AILLEURS"}));
    drives.makeFolder("d:\\lif");

    auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

    const auto lif = drives.get(outcome.lifPath);
    // Léo, found by lane, takes the copy's names, while his bib stays empty in the output.
    EXPECT_NE(lif.find("\r\n3,,3,MOREAU,L\xE9o,AC NICE,14.01,\r\n"), std::string::npos) << lif;
    // Anna has neither bib nor lane, so she keeps the camera's names and empty bib and lane
    // fields.
    EXPECT_TRUE(lif.ends_with("\r\n9,,,SANS,Anna,AC TEST,15.00,\r\n")) << lif;
    // Aude, lane 9 with no bib, must never match a camera row whose bib is empty too.
    EXPECT_EQ(lif.find("AUTRE"), std::string::npos) << lif;
}

TEST(ResultConversion, MissingCopyTakesTheRaceFromTheFileNameAndTheNamesFromTheCamera) {
    struct Row {
        const char* fixture;
        bool star;
        const char* clName;
        std::string lif;
    };
    // Without a copy the race line's number, round and heat come from identityFromRaceId on the
    // file name: "7S3" gives an empty number, then 3 and 7, and "12F1" gives 12, 2 and 4. The wind
    // and start time still come from the camera file.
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
        // The work folder exists but holds no copy, so the cause given is "introuvable".
        drives.makeFolder("c:\\work");
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor(row.clName, row.star));

        ASSERT_FALSE(outcome.lifPath.empty()) << row.fixture;
        EXPECT_EQ(drives.get(outcome.lifPath), row.lif) << row.fixture;
        auto copy = "c:\\work\\Temp" + winpath::baseName(row.clName);
        // One warning names the copy's path, why it could not be opened and what was used instead.
        // The fixture's unknown bib adds nothing, since without the race's list nothing is
        // checked.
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
    drives.put("c:\\Temp12S2CAF", kSovFullCopy);
    drives.makeFolder("d:\\lif");
    auto inputs = inputsFor("12S2CAF.cl", false);
    // With a drive root as work folder, the copy is "c:\Temp12S2CAF", with one separator. The full
    // copy knows every bib, so the report is clean.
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
    // The rank is right-aligned in columns 1 to 3, so "1" lands in column 3. The lane sits at 7,
    // the bib at 11, first name at 15, last name at 32, club at 47 and time at 74. An empty rank
    // fills the three columns with spaces.
    return at({{1, std::string(3 - std::string(rank).size(), ' ') + rank},
               {7, lane},
               {11, bib},
               {15, "Pr\xE9nom"},
               {32, "NOM"},
               {47, "CLUB"},
               {74, time}});
}

std::string starRow(const char* rank, const char* lane, const char* bib, const char* time) {
    // The star layout: lane at 5, then "NOM" at 15 and "Prénom" at 31, the reverse of sovRow, and
    // the club at 48.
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

        // The copy holds race 9 F 1 with bib 123 only, which gives "9,F,1,200m CAM" and Marie
        // DUPONT. Other bibs keep the camera's "NOM" and "Prénom".
        auto outcome = convertResult(drives.fs(), inputsFor("9F1CAM.cl", row.star));

        EXPECT_EQ(outcome.writtenLifName, row.lifName) << row.what;
        EXPECT_EQ(drives.get("d:\\lif\\" + row.lifName), crlf(row.lif)) << row.what;
        // Bibs the copy lacks are said (see ResultsAreCheckedAgainstTheRaceInTheCopy).
        EXPECT_FALSE(outcome.report.hasErrors()) << row.what;
    }
}

// The judge keys bibs by hand under time pressure: each result the race's start list does not
// bear out is pointed at, in one warning, and the *.lif still says what the camera says.
TEST(ResultConversion, ResultsAreCheckedAgainstTheRaceInTheCopy) {
    // Race 7S2CAF comes after another in its copy, where bib 19 runs: not in this race. Bib 5
    // stands above every race.
    const std::vector<std::string> copy{"2,5,Zoé,HORS,AC BRON",    "1,F,1,60m CAF,",
                                        "1,19,Anne,AVANT,AC BRON", "7,S,2,100m CAF,",
                                        "1,11,Eve,ONZE,ES LYON",   "2,12,Ida,DOUZE,ES LYON",
                                        "03,,Lou,SANS,AC NICE"};
    auto camera = [](const std::string& distance, const std::vector<std::string>& rows) {
        std::vector<std::string> lines =
            head({"100m CAF", "", at({{1, "Course"}, {24, distance}}), "", "", "Rang", "-"});
        lines.insert(lines.end(), rows.begin(), rows.end());
        return crlf(lines);
    };
    // Bibs 11 and 12 in their lanes, and a bib printed "0" found by lane 3, where the copy's "03"
    // lane matches "3". The last row is a DNS with neither bib nor lane. The first row expects no
    // warning for any of them.
    const auto fine =
        std::vector<std::string>{sovRow("1", "1", "11", "12.01"), sovRow("2", "2", "12", "12.02"),
                                 sovRow("3", "3", "0", "12.03"), sovRow("", "", "", "DNS")};
    struct Row {
        const char* what;
        std::string distance;
        std::vector<std::string> results;
        std::vector<std::string> findings; // a warning each
    };
    // Lanes are compared with the copy only while the distance, relays multiplied out, is at most
    // 400 m. "4x100 m" is 400 and is checked; "4 x 400 m" is 1600 and is not. At 800 m a lane
    // still finds a competitor without bib.
    const Row rows[] = {
        {"every result in the race, a blank bib found by its lane, a status without bib",
         "100 m",
         fine,
         {}},
        {"an unknown bib and a lane that differs, in the order of the camera file",
         "100 m",
         {sovRow("1", "1", "19", "12.01"), sovRow("2", "3", "12", "12.02")},
         {"dossard 19 absent de cette course : nom pris dans la course 60m CAF (Anne AVANT)",
          "dossard 12 couloir 3 au lieu de 2"}},
        {"a bib the copy holds nowhere, and one above every race",
         "100 m",
         {sovRow("1", "1", "88", "12.01"), sovRow("2", "2", "5", "12.02")},
         {"dossard 88 absent de la liste de départ",
          "dossard 5 absent de cette course : nom pris ailleurs dans la liste de départ (Zoé "
          "HORS)"}},
        {"a bib on two lines",
         "100 m",
         {sovRow("1", "1", "11", "12.01"), sovRow("2", "2", "12", "12.02"),
          sovRow("", "1", "11", "DQ")},
         {"dossard 11 sur 2 lignes"}},
        {"lanes are checked up to 400 m, relays counted whole",
         "4x100 m",
         {sovRow("1", "2", "11", "12.01")},
         {"dossard 11 couloir 2 au lieu de 1"}},
        {"past 400 m the lanes are start positions",
         "4 x 400 m",
         {sovRow("1", "2", "11", "12.01"), sovRow("2", "1", "12", "12.02")},
         {}},
        {"without a distance, no lane is checked", "", {sovRow("1", "2", "11", "12.01")}, {}},
        {"no bib: found by the lane, or no one to find",
         "800 m",
         {sovRow("1", "4", "0", "12.01"), sovRow("2", "", "", "12.02"), sovRow("", "5", "", "DNF")},
         {"couloir 4 sans dossard absent de la liste de départ", "rang 2 sans dossard ni couloir"}},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put("c:\\camera\\7S2CAF.cl", camera(row.distance, row.results));
        drives.put("c:\\work\\Temp7S2CAF", crlf(copy));
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("7S2CAF.cl", false));

        EXPECT_EQ(outcome.lifPath, "d:\\lif\\100M CAF.lif") << row.what;
        std::vector<Problem> expected;
        for (const auto& finding : row.findings)
            expected.push_back({Problem::Severity::Warning, 0, "100m CAF : " + finding});
        EXPECT_EQ(outcome.report.problems, expected) << row.what;
    }

    // The *.lif is the camera's word, checked or not: bib 19 with the names the copy gives
    // it elsewhere, as ever.
    TempDrives drives;
    drives.put("c:\\camera\\7S2CAF.cl",
               camera("100 m", {sovRow("1", "1", "19", "12.01"), sovRow("2", "3", "12", "12.02")}));
    drives.put("c:\\work\\Temp7S2CAF", crlf(copy));
    drives.makeFolder("d:\\lif");
    auto outcome = convertResult(drives.fs(), inputsFor("7S2CAF.cl", false));
    // Warnings change nothing written. Bib 19 takes the names found in race 60m CAF, and bib 12
    // keeps lane 3 as printed.
    EXPECT_EQ(drives.get(outcome.lifPath),
              crlf({"7,S,2,100m CAF,,,,,,,,", "1,19,1,AVANT,Anne,AC BRON,12.01,",
                    "2,12,3,DOUZE,Ida,ES LYON,12.02,"}));
}

// Without the race's copy nothing can be checked: only the missing copy is said.
TEST(ResultConversion, NoCopyNoCheck) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.makeFolder("c:\\work");
    drives.makeFolder("d:\\lif");
    auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    // Only the missing-copy warning appears; the fixture's bib 999 is not reported, since no check
    // ran.
    ASSERT_EQ(outcome.report.problems.size(), 1u);
    EXPECT_TRUE(outcome.report.problems[0].message.starts_with("pas de liste de départ"));
}

// A race of hundreds of wrong bibs (a start list of another meeting) must not give hundreds of
// warnings.
TEST(ResultConversion, CheckNamesTheFirstFewThenCounts) {
    std::vector<std::string> lines =
        head({"100m CAF", "", at({{1, "Course"}, {24, "100 m"}}), "", "", "Rang", "-"});
    for (int bib = 101; bib <= 400; ++bib)
        lines.push_back(sovRow("1", "1", std::to_string(bib).c_str(), "12.00"));
    TempDrives drives;
    drives.put("c:\\camera\\7S2CAF.cl", crlf(lines));
    drives.put("c:\\work\\Temp7S2CAF", crlf({"7,S,2,100m CAF,", "1,11,Eve,ONZE,ES LYON"}));
    drives.makeFolder("d:\\lif");
    auto outcome = convertResult(drives.fs(), inputsFor("7S2CAF.cl", false));
    std::vector<Problem> expected;
    // The first ten bibs are named one warning each, then a single warning counts the remaining
    // 300 − 10 = 290.
    for (int bib = 101; bib <= 110; ++bib)
        expected.push_back(
            {Problem::Severity::Warning, 0,
             "100m CAF : dossard " + std::to_string(bib) + " absent de la liste de départ"});
    expected.push_back(
        {Problem::Severity::Warning, 0, "100m CAF : et 290 autres résultats douteux"});
    EXPECT_EQ(outcome.report.problems, expected);
}

// No *.lif, no entry, and the one error that says why.
void expectNothingWritten(const ResultOutcome& outcome, TempDrives& drives,
                          const std::string& message, const char* what) {
    // writtenLifName stays empty when no name was chosen at all. This differs from a failed write,
    // where the name is kept and only lifPath is empty.
    EXPECT_EQ(outcome.writtenLifName, std::nullopt) << what;
    EXPECT_EQ(outcome.lifPath, "") << what;
    EXPECT_EQ(outcome.report.problems,
              (std::vector<Problem>{{Problem::Severity::Error, 0, message}}))
        << what;
    EXPECT_EQ(drives.namesIn("d:\\lif"), Names{}) << what;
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
        // Every row gets the same drives and changes only clPath, so each row meets exactly one
        // cause. The huge file is grown to 16 × 2^20 + 1 = 16777217 bytes, one past the size the
        // message refuses.
        drives.makeFolder("c:\\camera\\folder.cl");
        drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
        drives.put("c:\\camera\\huge.cl", "");
        std::filesystem::resize_file(drives.native("c:\\camera\\huge.cl"), (16u << 20) + 1);
        drives.makeFolder("d:\\lif");
        auto inputs = inputsFor("12S2CAF.cl", false);
        inputs.clPath = row.clPath;

        auto outcome = convertResult(drives.fs(), inputs);

        expectNothingWritten(outcome, drives, row.message, row.what);
    }
}

TEST(ResultConversion, LifThatCannotBeWrittenIsReportedAndStillListed) {
    TempDrives drives;
    // No d:\lif folder is made. The name is still chosen, but the create fails with "dossier
    // introuvable", lifPath stays empty and nothing counts as written.
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovFullCopy);

    auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

    EXPECT_EQ(outcome.writtenLifName, "100M HAIES CAF.lif");
    EXPECT_EQ(outcome.lifPath, "");
    EXPECT_TRUE(outcome.report.written.empty());
    ASSERT_EQ(outcome.report.problems.size(), 1u);
    const auto& problem = outcome.report.problems[0];
    EXPECT_EQ(problem.severity, Problem::Severity::Error);
    EXPECT_EQ(problem.message,
              "impossible de créer le fichier d:\\lif\\100M HAIES CAF.lif : dossier introuvable");
}

TEST(ResultConversion, EveryFailingFileOperationLeavesTheOldLifWholeOrTheNewOne) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovFullCopy);
    const std::string lifPath = "d:\\lif\\100M HAIES CAF.lif";
    // What the race line becomes without the copy: identityFromRaceId on "12S2CAF" gives "12S2CA",
    // then 1 and 4.
    const std::string fromFileName =
        crlf({"12S2CA,1,4,100m Haies CAF  ,+1.2,,,,,,,"}) + kSovAsPrinted;
    const std::string secondPath = "d:\\lif\\100M HAIES CAF (2).lif";
    // The same race converted before (an earlier camera file for it): replaced when all goes well.
    const std::string old = crlf({"12,S,2,100m Haies CAF  ,+1.2,,,,,,,", "old,"});
    FaultyFileSystem faulty(drives.fs());
    // Fails the n-th file operation for n = 1, 2, … until a run completes with nothing failed.
    // After each failure the old *.lif must still be whole, so the new bytes only replace it by
    // the final rename.
    for (long n = 1;; ++n) {
        // Restores the old file and removes any " (2)" file left by the round before, so every
        // round starts alike.
        drives.put(lifPath, old);
        std::filesystem::remove(drives.native(secondPath));
        faulty.failOperation(n);
        // Counts the operations already logged, so the one that failed is found at logged + n − 1.
        const auto logged = faulty.log().size();
        auto outcome = convertResult(faulty, inputsFor("12S2CAF.cl", false));
        if (!faulty.failed()) {
            EXPECT_GE(n, 8); // three reads, then create, write, flush, close, rename
            EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"});
            EXPECT_EQ(drives.get(lifPath), kSovLif);
            EXPECT_TRUE(outcome.report.clean());
            break;
        }
        const auto& failed = faulty.log()[logged + static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(drives.get(lifPath), old) << failed;
        if (failed == "read c:\\camera\\12S2CAF.cl") {
            EXPECT_EQ(outcome.writtenLifName, std::nullopt);
        } else if (failed == "read c:\\work\\Temp12S2CAF" || failed == "read " + lifPath) {
            // Without the copy the race line comes from the file name, and an existing file
            // that cannot be read may hold anything: either way the old file is kept and the
            // results go beside it.
            EXPECT_EQ(outcome.writtenLifName, "100M HAIES CAF (2).lif") << failed;
            EXPECT_EQ(drives.get(secondPath), failed == "read " + lifPath ? kSovLif : fromFileName);
            EXPECT_FALSE(outcome.report.hasErrors());
            EXPECT_EQ(outcome.report.notes.size(), 1u);
        } else {
            // A failed create, write, flush, close or rename is an error that leaves only the old
            // file, while the chosen name is still reported.
            EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"}) << n;
            EXPECT_EQ(outcome.writtenLifName, "100M HAIES CAF.lif") << failed;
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
    // Reading the copy once serves both the race look-up and every competitor.
    EXPECT_EQ(std::count(log.begin(), log.end(), "read c:\\work\\Temp12S2CAF"), 1);
    EXPECT_EQ(drives.get("d:\\lif\\100M HAIES CAF.lif"), kSovLif);
}

// LOGICA imports a *.lif again when its time changes, over corrections made there since:
// converting the same camera file again (the automatic mode after a restart) writes nothing.
TEST(ResultConversion, LifHoldingTheSameBytesIsLeftAsItWas) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
    drives.makeFolder("d:\\lif");
    const std::string lifPath = "d:\\lif\\100M HAIES CAF.lif";
    auto first = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    EXPECT_FALSE(first.lifUnchanged);

    FaultyFileSystem watched(drives.fs());
    // Over unchanged inputs, the second run must log only reads. The existing *.lif is compared
    // byte for byte and left untouched, yet the outcome gives the same path, name, written list
    // and warnings as a write.
    auto again = convertResult(watched, inputsFor("12S2CAF.cl", false));
    EXPECT_TRUE(again.lifUnchanged);
    EXPECT_EQ(again.lifPath, lifPath);
    EXPECT_EQ(again.writtenLifName, "100M HAIES CAF.lif");
    EXPECT_EQ(again.report.written, Names{lifPath});
    EXPECT_EQ(again.report.problems, first.report.problems);
    for (const auto& operation : watched.log())
        EXPECT_TRUE(operation.starts_with("read ")) << operation;
    EXPECT_EQ(drives.get(lifPath), kSovLif);

    // One byte apart is another file.
    drives.put(lifPath, kSovLif.substr(0, kSovLif.size() - 3) + "X,\r\n");
    auto third = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    EXPECT_FALSE(third.lifUnchanged);
    EXPECT_EQ(drives.get(lifPath), kSovLif);
}

TEST(ResultConversion, ConvertingAgainReplacesTheSameFile) {
    TempDrives drives;
    drives.put("c:\\camera\\12S2CAF.cl", readFixture("results/scanovision.cl"));
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
    drives.makeFolder("d:\\lif");
    auto first = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    drives.put("c:\\work\\Temp12S2CAF",
               crlf({"12,S,2,100m Haies CAF,", "4,123,Maria,DUPOND,ES LYON"}));
    // A changed copy for the same race writes over the same name with the new names rather than
    // beside it, since the file holds the same race number, round and heat.
    auto second = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));
    EXPECT_EQ(first.writtenLifName, second.writtenLifName);
    EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"});
    auto lif = drives.get("d:\\lif\\100M HAIES CAF.lif");
    EXPECT_TRUE(lif.starts_with(
        crlf({"12,S,2,100m Haies CAF  ,+1.2,,,,,,,", "1,123,4,DUPOND,Maria,ES LYON,13.52,"})))
        << lif;
}

TEST(ResultConversion, OddRaceNamesStillGiveALifInsideItsFolder) {
    struct Row {
        const char* what;
        std::string bytes;
        std::string entry;
    };
    const Row rows[] = {
        {"a race name that climbs out of the folder", crlf(head({"..\\..\\x"})), ".._.._X.lif"},
        {"a race name that names a device", crlf(head({"CON"})), "_CON.lif"},
        {"a device name with an extension", crlf(head({"nul.txt"})), "_NUL.TXT.lif"},
        {"control and reserved characters",
         crlf(head({std::string("\x01\x02\x1F") + "a\\b/c:d*e?f\"g<h>i|j\x7F\xE9"})),
         "___A_BC_D_E_F_G_H_I_J_\xC9.lif"},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put("c:\\camera\\12S2CAF.cl", row.bytes);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

        EXPECT_EQ(outcome.writtenLifName, row.entry) << row.what;
        EXPECT_EQ(outcome.lifPath, "d:\\lif\\" + row.entry) << row.what;
        EXPECT_EQ(drives.namesIn("d:\\lif"), Names{row.entry}) << row.what;
        EXPECT_EQ(drives.get("d:\\lif\\" + row.entry), "") << row.what;
        EXPECT_EQ(drives.namesIn("d:\\"), Names{"lif"}) << row.what;
        EXPECT_EQ(drives.namesIn("c:\\"), Names{"camera"}) << row.what;
        EXPECT_TRUE(outcome.report.clean()) << row.what;
    }
}

// A picture or a note saved as "Photo.cl" once gave an empty file named ".lif", with an OK.
TEST(ResultConversion, WhatIsNoCameraResultWritesNothing) {
    std::string allBytes;
    // Every byte value once, NUL included.
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    const std::string notCamera = "Photo.cl n'est pas un fichier de résultats de la caméra : rien "
                                  "d'écrit";
    const std::string noName =
        "Photo.cl : pas de nom de course pour nommer le fichier *.lif : rien d'écrit";
    const auto distance = at({{1, "Course"}, {24, "100 m"}, {34, "Vitesse du vent : -0.4"}});
    struct Row {
        const char* what;
        std::string bytes;
        const std::string& message;
    };
    // Each row is refused, with notCameraResult set and one of the two errors, and no file is
    // written. A race name of "/" loses its only character to lifNameFrom and so leaves no name.
    const Row rows[] = {
        {"empty", "", notCamera},
        {"a note shorter than the race-name line", crlf({"courses de demain", "à revoir"}),
         notCamera},
        {"one very long line", std::string(1 << 20, 'x'), notCamera},
        {"a picture: a NUL byte, whatever line 10 holds",
         "\x89PNG\r\n" + crlf(head({"IHDR"})) + std::string("\0\0\r\n", 4), notCamera},
        {"every byte once", allBytes, notCamera},
        {"race data but no race name",
         crlf(head({"", "", distance, "", "", "Rang", "-", "  1   4   123 Marie"})), noName},
        {"a race name that leaves no *.lif name", crlf(head({"/", "", distance})), noName},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.put("c:\\camera\\Photo.cl", row.bytes);
        drives.put("c:\\work\\TempPhoto", kSovCopy);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("Photo.cl", false));

        EXPECT_TRUE(outcome.notCameraResult) << row.what;
        expectNothingWritten(outcome, drives, row.message, row.what);
    }
}

TEST(ResultConversion, RandomBytesNeverLeadOutOfTheLifFolder) {
    // A fixed seed makes every round repeat the same bytes when a failure is rerun.
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        // Few line ends, many spaces and markers: long header lines, odd result lines.
        std::string bytes(2000 + random() % 4000, ' ');
        for (auto& c : bytes) {
            auto r = random() % 100;
            c = r < 3    ? '\r'
                : r < 20 ? ' '
                : r < 25 ? '*'
                         : static_cast<char>(1 + random() % 255); // a NUL: no camera file
        }
        TempDrives drives;
        drives.put("c:\\camera\\12S2CAF.cl", bytes);
        drives.makeFolder("d:\\lif");

        auto outcome = convertResult(drives.fs(), inputsFor("12S2CAF.cl", false));

        if (!outcome.writtenLifName) { // no race name in all that
            EXPECT_TRUE(outcome.notCameraResult) << round;
            EXPECT_EQ(drives.namesIn("d:\\lif"), Names{}) << round;
            continue;
        }
        const auto& entry = *outcome.writtenLifName;
        // Whatever name the bytes yield, it holds no separator or reserved character, and nothing
        // is written outside d:\lif.
        EXPECT_EQ(entry.find_first_of("\\/:*?\"<>|"), std::string::npos) << round;
        EXPECT_EQ(drives.namesIn("d:\\"), Names{"lif"}) << round;
        EXPECT_EQ(drives.namesIn("c:\\"), Names{"camera"}) << round;
        // A name chosen but not written must come with an error. Otherwise exactly that one entry
        // exists.
        if (outcome.lifPath.empty())
            EXPECT_TRUE(outcome.report.hasErrors()) << round;
        else
            EXPECT_EQ(drives.namesIn("d:\\lif"), Names{entry}) << round;
    }
}

} // namespace
} // namespace passerelle

namespace passerelle {
namespace {

// The first `lines` lines of a camera file: what a camera cut short leaves.
std::string firstLines(const std::string& bytes, int lines) {
    std::size_t at = 0;
    // Each step moves just past the next LF. When the bytes run out first, at becomes npos and
    // substr keeps the whole text.
    for (int i = 0; i < lines && at != std::string::npos; ++i) {
        at = bytes.find('\n', at);
        if (at != std::string::npos)
            ++at;
    }
    return bytes.substr(0, at);
}

// A camera file with a race and no result (cut after its header, or a race saved before anyone
// finished) gives no *.lif automatically; by hand it does, and no *.lif name ends in spaces.
TEST(ResultConversion, AFileWithoutResultsIsLeftToTheButtonAndNoNameEndsInSpaces) {
    const auto camera = readFixture("results/scanovision.cl");
    struct Row {
        const char* what;
        std::string bytes;
        bool automatic;
        bool written;
    };
    const Row rows[] = {
        {"cut after the race name, automatic", firstLines(camera, 10), true, false},
        {"cut after the race name, by hand", firstLines(camera, 10), false, true},
        {"cut after the column header, automatic", firstLines(camera, 17), true, false},
        {"whole, automatic", camera, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDrives drives;
        drives.put("c:\\camera\\12S2CAF.cl", row.bytes);
        drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
        drives.makeFolder("d:\\lif");
        auto inputs = inputsFor("12S2CAF.cl", false);
        // requireResults set marks the automatic runs: a race with no result sets noResults and
        // writes nothing, while the same bytes converted by hand do give the *.lif.
        inputs.requireResults = row.automatic;
        auto outcome = convertResult(drives.fs(), inputs);
        EXPECT_EQ(outcome.noResults, !row.written);
        // The race name ends in two spaces, yet the file is "100M HAIES CAF.lif", so the name is
        // trimmed before use.
        EXPECT_EQ(drives.namesIn("d:\\lif"), row.written ? Names{"100M HAIES CAF.lif"} : Names{});
        EXPECT_EQ(outcome.lifPath.empty(), !row.written);
    }
}

// LOGICA holds the race's *.lif open while it imports it: the correction waits for it, and
// never goes to a "(2)" file that would keep a stale time for good.
TEST(ResultConversion, AHeldLifOfTheSameRaceIsWaitedForNeverNumbered) {
    TempDrives drives;
    drives.makeFolder("d:\\lif");
    drives.put("c:\\work\\Temp12S2CAF", kSovCopy);
    const auto camera = readFixture("results/scanovision.cl");
    drives.put("c:\\camera\\12S2CAF.cl", camera);
    FaultyFileSystem fs(drives.fs());
    // The first run writes the race's file; the corrected time then gives the next run different
    // bytes to write.
    ASSERT_FALSE(convertResult(fs, inputsFor("12S2CAF.cl", false)).lifPath.empty());

    auto corrected = camera;
    corrected.replace(corrected.find("13.52"), 5, "13.50");
    drives.put("c:\\camera\\12S2CAF.cl", corrected);
    // Holds the next read of the existing *.lif once, as if another program had it open. lifHeld
    // is set and nothing is written, no " (2)" file included, but the name is still given.
    fs.holdOperations("read d:\\lif\\100M HAIES CAF.lif", 1);
    auto held = convertResult(fs, inputsFor("12S2CAF.cl", false));
    EXPECT_TRUE(held.lifHeld);
    EXPECT_TRUE(held.lifPath.empty());
    EXPECT_EQ(held.writtenLifName, "100M HAIES CAF.lif");
    EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"});

    // The hold covered a single operation, so this run reads the file, finds the same race and
    // replaces it with the corrected 13.50.
    auto freed = convertResult(fs, inputsFor("12S2CAF.cl", false));
    EXPECT_EQ(freed.lifPath, "d:\\lif\\100M HAIES CAF.lif");
    EXPECT_EQ(drives.namesIn("d:\\lif"), Names{"100M HAIES CAF.lif"});
    EXPECT_NE(drives.get("d:\\lif\\100M HAIES CAF.lif").find("13.50"), std::string::npos);
}

} // namespace
} // namespace passerelle
