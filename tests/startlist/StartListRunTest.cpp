/*
 * Runs convertStartList end to end on TempDrives folders. It checks that it reads the .evt start
 * list and writes Startlist.csv into the camera folder and one Temp<RaceId> copy per race into the
 * work folder. It also checks what the returned outcome reports: files written, problems with
 * their lines, notes, the three line lists and the changes for the camera. runOn places the start
 * list, creates both folders and runs the conversion. FaultyFileSystem wraps the drives to fail or
 * hold chosen operations. Other tests cover line ends and encodings, the skip-when-identical mode,
 * path safety, huge lines and files, and progress callbacks.
 */
#include "startlist/StartListRun.h"

#include "platform/Text.h"

#include "support/FaultyFileSystem.h"
#include "support/TempDrives.h"
#include "support/TextForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace passerelle {

// Prints a Problem as its severity, line and message, so a failed comparison of problem lists is
// readable.
void PrintTo(const Problem& p, std::ostream* os) {
    *os << (p.severity == Problem::Severity::Error ? "error" : "warning") << " line " << p.line
        << ": " << p.message;
}

namespace {

using namespace std::string_literals;
using test::FaultyFileSystem;
using test::TempDrives;
using Lines = std::vector<std::string>;

// The fourth field is the flag that, as the first test shows, puts last names before first names
// in Startlist.csv when true; here it is false.
const StartListInputs kInputs{"c:\\meet\\a.evt", "d:\\cam", "c:\\work", false};

// Folders are created, never emptied, so a second call on the same drives sees the files of the
// first run.
StartListOutcome runOn(TempDrives& drives, const std::string& evt,
                       StartListInputs inputs = kInputs) {
    drives.put(inputs.evtPath, evt);
    drives.makeFolder(inputs.cameraFolder);
    drives.makeFolder(inputs.workFolder);
    return convertStartList(drives.fs(), inputs);
}

Problem warning(long line, std::string message) {
    return {Problem::Severity::Warning, line, std::move(message)};
}

// The two example races of a small meeting, in LOGICA's own words.
const std::string kTwoRaces = "12,1,2,100m CAF\r\n"
                              ",123,4,DUPONT,Marie,ES LYON\r\n"
                              "13,4,1,200m CAM\r\n"
                              ",456,2,MARTIN,Paul,AC NICE\r\n";

// Expected camera list for kTwoRaces: two empty lines, then per race "RaceId;;;;;;;;distance;name"
// and per competitor ";;;lane;bib;first;last;club". Header "12,1,2,100m CAF" becomes 12S2CAF:
// round 1 is written S and the category CAF is appended.
const std::string kStartlist = "\r\n\r\n"
                               "12S2CAF;;;;;;;;100;100m CAF\r\n"
                               ";;;4;123;Marie;DUPONT;ES LYON\r\n"
                               "13F1CAM;;;;;;;;200;200m CAM\r\n"
                               ";;;2;456;Paul;MARTIN;AC NICE\r\n";

// A copy's header repeats number, re-coded round, heat and name with a trailing comma, and its
// competitors read lane, bib, first name, last name, club.
const std::string kTemp12 = "12,S,2,100m CAF,\r\n"
                            "4,123,Marie,DUPONT,ES LYON\r\n";
// The copy of the second race holds the whole list up to its own race, the first race included.
const std::string kTemp13 = kTemp12 + "13,F,1,200m CAM,\r\n"
                                      "2,456,Paul,MARTIN,AC NICE\r\n";

// The same two races are written for either name order and for folders given as a drive root.
TEST(StartListRun, WritesTheCameraListAndOneCopyPerRaceForEitherCamera) {
    struct Row {
        bool star;
        std::string cameraFolder;
        std::string workFolder;
        std::string startlist;
    };
    const Row rows[] = {
        {false, "d:\\cam", "c:\\work", kStartlist},
        {true, "d:\\", "c:\\",
         "\r\n\r\n"
         "12S2CAF;;;;;;;;100;100m CAF\r\n"
         ";;;4;123;DUPONT;Marie;ES LYON\r\n"
         "13F1CAM;;;;;;;;200;200m CAM\r\n"
         ";;;2;456;MARTIN;Paul;AC NICE\r\n"},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        const StartListInputs inputs{"c:\\meet\\a.evt", row.cameraFolder, row.workFolder, row.star};
        auto out = runOn(drives, kTwoRaces, inputs);
        // At a drive root "d:\\" the file name is appended without a second backslash, giving
        // "d:\\Startlist.csv" rather than "d:\\\\Startlist.csv".
        const auto csv = row.cameraFolder == "d:\\" ? "d:\\Startlist.csv"s
                                                    : row.cameraFolder + "\\Startlist.csv";
        const auto work = row.workFolder == "c:\\" ? "c:\\"s : row.workFolder + "\\";

        EXPECT_TRUE(out.begun);
        EXPECT_TRUE(out.report.clean());
        // Copies are reported in race order as they are written, and the camera list comes last.
        EXPECT_EQ(out.report.written, (Lines{work + "Temp12S2CAF", work + "Temp13F1CAM", csv}));
        EXPECT_EQ(drives.get(csv), row.startlist);
        EXPECT_EQ(drives.get(work + "Temp12S2CAF"), kTemp12);
        EXPECT_EQ(drives.get(work + "Temp13F1CAM"), kTemp13);
        // startListLines keeps the lines as read, and csvLines holds the camera lines without the
        // two leading empty lines.
        EXPECT_EQ(out.startListLines, (Lines{"12,1,2,100m CAF", ",123,4,DUPONT,Marie,ES LYON",
                                             "13,4,1,200m CAM", ",456,2,MARTIN,Paul,AC NICE"}));
        EXPECT_EQ(
            out.csvLines,
            (Lines{"12S2CAF;;;;;;;;100;100m CAF",
                   row.star ? ";;;4;123;DUPONT;Marie;ES LYON" : ";;;4;123;Marie;DUPONT;ES LYON",
                   "13F1CAM;;;;;;;;200;200m CAM",
                   row.star ? ";;;2;456;MARTIN;Paul;AC NICE" : ";;;2;456;Paul;MARTIN;AC NICE"}));
        EXPECT_EQ(out.tempLines, (Lines{"12,S,2,100m CAF,", "4,123,Marie,DUPONT,ES LYON",
                                        "13,F,1,200m CAM,", "2,456,Paul,MARTIN,AC NICE"}));
    }
}

// Trace: the orphan before any header goes to a copy named "Temp", since its RaceId is empty. The
// empty line repeats DUPONT without bib. "14,2,1,Longueur" becomes 1421CAF, carrying distance 100
// and category CAF, and has no copy because it has no competitor. The repeated 12S2CAF overwrites
// the first copy with the longer list.
TEST(StartListRun, EachCopyHoldsTheListUpToItsRacesLastCompetitor) {
    TempDrives drives;
    drives.put("c:\\work\\TempOLD", "from an earlier run");
    drives.put("c:\\work\\Temp12S2CAF", "from an earlier run");
    auto out = runOn(drives, ",9,1,ORPHELIN,Jean,X\r\n" // above any header: the copy "Temp"
                             "12,1,2,100m CAF\r\n"
                             ",123,4,DUPONT,Marie,ES LYON\r\n"
                             "\r\n"                // DUPONT again, without bib
                             "14,2,1,Longueur\r\n" // no competitor: no copy of its own
                             "12,1,2,100m CAF\r\n" // same RaceId: this one's copy wins
                             ",7,5,DURAND,Luc,US METZ");
    EXPECT_TRUE(out.report.clean());
    const std::string l1 = "1,9,Jean,ORPHELIN,X\r\n";
    const std::string l2 = "12,S,2,100m CAF,\r\n"
                           "4,123,Marie,DUPONT,ES LYON\r\n"
                           "4,,Marie,DUPONT,ES LYON\r\n";
    const std::string l3 = "14,2,1,Longueur,\r\n"
                           "12,S,2,100m CAF,\r\n"
                           "5,7,Luc,DURAND,US METZ\r\n";
    // An earlier run's TempOLD is left in place and untouched, since only the copies of this list
    // are written.
    EXPECT_EQ(drives.namesIn("c:\\work"), (Lines{"Temp", "Temp12S2CAF", "TempOLD"}));
    EXPECT_EQ(drives.get("c:\\work\\Temp"), l1);
    EXPECT_EQ(drives.get("c:\\work\\Temp12S2CAF"), l1 + l2 + l3);
    EXPECT_EQ(drives.get("c:\\work\\TempOLD"), "from an earlier run");
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), "\r\n\r\n"
                                                    ";;;1;9;Jean;ORPHELIN;X\r\n"
                                                    "12S2CAF;;;;;;;;100;100m CAF\r\n"
                                                    ";;;4;123;Marie;DUPONT;ES LYON\r\n"
                                                    ";;;4;;Marie;DUPONT;ES LYON\r\n"
                                                    "1421CAF;;;;;;;;100;Longueur\r\n"
                                                    "12S2CAF;;;;;;;;100;100m CAF\r\n"
                                                    ";;;5;7;Luc;DURAND;US METZ\r\n");
    // Written once per race, when the race ends, and the camera list last.
    EXPECT_EQ(out.report.written, (Lines{"c:\\work\\Temp", "c:\\work\\Temp12S2CAF",
                                         "c:\\work\\Temp12S2CAF", "d:\\cam\\Startlist.csv"}));
}

// The camera keeps the last good list rather than get an empty one: the next race would reach
// LOGICA without names.
// The automatic mode never hands the camera its own list again: when Startlist.csv and every
// copy hold what a run would write, it writes nothing.
TEST(StartListRun, WhatTheFilesHoldAlreadyIsNotWrittenAgainWhenAsked) {
    // unlessSame turns on the mode that compares the files with what would be written and writes
    // nothing when they match.
    TempDrives drives;
    auto inputs = kInputs;
    inputs.unlessSame = true;
    EXPECT_FALSE(runOn(drives, kTwoRaces, inputs).alreadyThere);
    // The modification time recorded here lets later steps prove that Startlist.csv was not
    // rewritten.
    const auto written = std::filesystem::last_write_time(drives.native("d:\\cam\\Startlist.csv"));
    auto again = runOn(drives, kTwoRaces, inputs);
    EXPECT_TRUE(again.alreadyThere);
    EXPECT_TRUE(again.report.written.empty());
    // Races are still listed when nothing is written.
    EXPECT_EQ(again.races.size(), 2u);
    EXPECT_EQ(std::filesystem::last_write_time(drives.native("d:\\cam\\Startlist.csv")), written);

    // A file held for a moment while it is compared is not taken as different.
    for (const std::string held : {"read d:\\cam\\Startlist.csv", "read c:\\work\\Temp12S2CAF"}) {
        SCOPED_TRACE(held);
        FaultyFileSystem faulty(drives.fs());
        // The named read is held once. The run is expected to still find everything identical and
        // write nothing.
        faulty.holdOperations(held, 1);
        auto once = convertStartList(faulty, inputs);
        EXPECT_TRUE(once.alreadyThere);
        EXPECT_TRUE(once.report.written.empty());
    }

    // Held for longer by the camera, which reads it: whether it holds this list is unknown; it
    // is not replaced under the camera's eyes, and the run says why.
    {
        drives.put("c:\\work\\Temp12S2CAF", "changed\r\n");
        FaultyFileSystem faulty(drives.fs());
        // A count of -1 holds the camera list's read every time. The changed copy is still
        // rewritten, and the camera list is left alone with one problem saying why.
        faulty.holdOperations("read d:\\cam\\Startlist.csv", -1);
        auto held = convertStartList(faulty, inputs);
        EXPECT_FALSE(held.alreadyThere);
        EXPECT_FALSE(held.csvAlreadyThere);
        EXPECT_EQ(held.report.written, Lines{"c:\\work\\Temp12S2CAF"});
        ASSERT_EQ(held.report.problems.size(), 1u);
        EXPECT_TRUE(
            held.report.problems[0].message.starts_with("d:\\cam\\Startlist.csv non écrit : "))
            << held.report.problems[0].message;
    }

    // A copy another hand changed, or one whose write failed: it alone is written again, not
    // the camera's list.
    drives.put("c:\\work\\Temp12S2CAF", "changed\r\n");
    // Only the copy changed by hand differs: csvAlreadyThere is true, the copy is restored to
    // kTemp12, and Startlist.csv keeps its earlier modification time.
    auto mended = runOn(drives, kTwoRaces, inputs);
    EXPECT_FALSE(mended.alreadyThere);
    EXPECT_TRUE(mended.csvAlreadyThere);
    EXPECT_EQ(drives.get("c:\\work\\Temp12S2CAF"), kTemp12);
    EXPECT_EQ(mended.report.written, Lines{"c:\\work\\Temp12S2CAF"});
    EXPECT_EQ(std::filesystem::last_write_time(drives.native("d:\\cam\\Startlist.csv")), written);
}

TEST(StartListRun, StartListWithNoRaceReplacesNothing) {
    // Inputs with no readable race: an empty file, an empty line, a competitor alone, and a
    // too-short header followed by a too-short competitor.
    for (std::string evt : {""s, "\r\n"s, ",12,3,DUPONT,Marie,ES LYON\r\n"s, "12,1\r\n,1\r\n"s}) {
        SCOPED_TRACE(evt);
        TempDrives drives;
        drives.put("d:\\cam\\Startlist.csv", "old list");
        drives.put("c:\\work\\Temp12S2CAF", "old copy");
        auto out = runOn(drives, evt);
        EXPECT_TRUE(out.begun);
        EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), "old list");
        EXPECT_EQ(drives.namesIn("c:\\work"), Lines{"Temp12S2CAF"});
        EXPECT_TRUE(out.report.written.empty());
        ASSERT_FALSE(out.report.problems.empty());
        EXPECT_EQ(out.report.problems.back(),
                  (Problem{Problem::Severity::Error, 0,
                           "aucune course lisible dans c:\\meet\\a.evt : Startlist.csv et les "
                           "copies Temp ne sont pas remplacés"}));
    }
}

// A race without competitors still goes into Startlist.csv, but gets no copy, and its summary has
// an empty middle field.
TEST(StartListRun, RacesWithoutCompetitorsStillMakeAList) {
    TempDrives drives;
    auto out = runOn(drives, "12,1,2,100m CAF\r\n");
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n");
    EXPECT_TRUE(drives.namesIn("c:\\work").empty());
    EXPECT_TRUE(out.report.clean());
    EXPECT_EQ(out.races, (std::vector<RaceSummary>{{"12S2CAF", {}, "100m CAF"}}));
}

TEST(StartListRun, LinesTooShortAreSkippedAndReported) {
    TempDrives drives;
    auto out = runOn(drives, "12,1,2,100m CAF\r\n"
                             ",123,4,DUPONT,Marie\r\n" // 5 fields
                             ",124,5,DUVAL,Anne,ES LYON\r\n"
                             "13,4,1\r\n" // 3 fields: its competitors have no race to go with
                             ",456,2,MARTIN,Paul,AC NICE\r\n"
                             ",457,3,MOREL,Eve,AC NICE\r\n"
                             "x\r\n"
                             "15,2,1,400m SEM\r\n"
                             ",9,1,PETIT,Zo\xE9,CA BREST\r\n");
    EXPECT_TRUE(out.begun);
    EXPECT_EQ(out.report.problems,
              (std::vector<Problem>{
                  warning(2, "ligne de concurrent trop courte (5 champs, il en faut au moins 6) : "
                             "ligne ignorée"),
                  warning(4, "en-tête de course trop court (3 champs, il en faut au moins 4) : "
                             "ligne ignorée"),
                  warning(5, "2 concurrents (lignes 5 à 6) sous l'en-tête de course illisible "
                             "de la ligne 4 : laissés hors de Startlist.csv et des copies Temp"),
                  warning(7, "en-tête de course trop court (1 champ, il en faut au moins 4) : "
                             "ligne ignorée"),
              }));
    // The competitors of the unreadable race are in neither Startlist.csv nor any copy: the
    // camera must not show them in the race above, nor its results find them there.
    EXPECT_EQ(out.startListLines, (Lines{"12,1,2,100m CAF", ",124,5,DUVAL,Anne,ES LYON",
                                         "15,2,1,400m SEM", ",9,1,PETIT,Zo\xE9,CA BREST"}));
    // Race 15 with round 2 and heat 1 becomes 1521SEM, and only the two readable races with one
    // competitor each remain.
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n"
                                                    ";;;5;124;Anne;DUVAL;ES LYON\r\n"
                                                    "1521SEM;;;;;;;;400;400m SEM\r\n"
                                                    ";;;1;9;Zo\xE9;PETIT;CA BREST\r\n");
    // The three line lists stay in step line for line, even when lines are skipped.
    EXPECT_EQ(out.csvLines.size(), out.startListLines.size());
    EXPECT_EQ(out.tempLines.size(), out.startListLines.size());
    const std::string temp12 = "12,S,2,100m CAF,\r\n5,124,Anne,DUVAL,ES LYON\r\n";
    EXPECT_EQ(drives.get("c:\\work\\Temp12S2CAF"), temp12);
    // The copy of race 15 is race 12's copy followed by race 15's own lines.
    EXPECT_EQ(drives.get("c:\\work\\Temp1521SEM"), temp12 + "15,2,1,400m SEM,\r\n"
                                                            "1,9,Zo\xE9,PETIT,CA BREST\r\n");
    EXPECT_EQ(drives.namesIn("c:\\work"), (Lines{"Temp12S2CAF", "Temp1521SEM"}));
    EXPECT_TRUE(drives.exists("d:\\cam\\Startlist.csv"));
}

// A start list saved by another tool gives exactly what the list saved by LOGICA in
// Windows-1252 with CR LF gives: accented capitals, "œ" and "€" arrive as their Windows-1252
// bytes, letters the code page lacks as the nearest it has ("Płońsk" as "Plonsk"), and a
// character with no letter near ("日") as "?", said on its line.
TEST(StartListRun, EveryLineEndAndEncodingGivesTheWindows1252Outputs) {
    // The reference list is in single-byte Windows-1252 with CR LF; its first competitor carries
    // non-ASCII bytes in names and club.
    const std::string original = "12,1,2,100m CAF\r\n"
                                 ",123,4,\xC9LO\xCFSE,C\x9Cur,ES LYON \x80\r\n"
                                 ",124,5,?,Zo\xE9,KS Plonsk\r\n";
    // The UTF-8 form is made by decoding the reference, then putting characters Windows-1252 lacks
    // in place of "?" (the first "?" in the text) and of "Plonsk".
    std::string utf8 = text::decode1252(original);
    utf8.replace(utf8.find('?'), 1, "日");
    utf8.replace(utf8.find("Plonsk"), 6, "Płońsk");
    TempDrives reference;
    // The plain Windows-1252 run gives the files every other form must reproduce byte for byte.
    const auto expected = runOn(reference, original);
    ASSERT_TRUE(expected.report.clean());
    const auto csv = reference.get("d:\\cam\\Startlist.csv");
    const auto copy = reference.get("c:\\work\\Temp12S2CAF");
    // Non-ASCII bytes of the reference reach the camera list unchanged.
    ASSERT_NE(csv.find(";C\x9Cur;\xC9LO\xCFSE;ES LYON \x80\r\n"), std::string::npos);

    struct Form {
        const char* what;
        std::string bytes;
        const char* encoding; // nullptr: read as Windows-1252
    };
    // Windows-1252 forms differ only by line ends; the UTF forms come with or without a UTF-8
    // mark, and UTF-16 in either byte order with its mark.
    const Form forms[] = {
        {"Windows-1252, LF", test::withLineEnds(original, "\n"), nullptr},
        {"Windows-1252, CR", test::withLineEnds(original, "\r"), nullptr},
        {"UTF-8, CR LF", utf8, "UTF-8"},
        {"UTF-8 with its mark, LF", test::kUtf8Mark + test::withLineEnds(utf8, "\n"), "UTF-8"},
        {"UTF-16 LE, CR LF", test::utf16(utf8, true, true), "UTF-16 LE"},
        {"UTF-16 BE, LF", test::utf16(test::withLineEnds(utf8, "\n"), false, true), "UTF-16 BE"},
    };
    for (const auto& form : forms) {
        TempDrives drives;
        auto out = runOn(drives, form.bytes);
        EXPECT_TRUE(out.begun) << form.what;
        EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), csv) << form.what;
        EXPECT_EQ(drives.get("c:\\work\\Temp12S2CAF"), copy) << form.what;
        EXPECT_EQ(out.startListLines, expected.startListLines) << form.what;
        // Forms read as Windows-1252 produce neither notes nor problems.
        if (!form.encoding) {
            EXPECT_TRUE(out.report.clean()) << form.what;
            EXPECT_TRUE(out.report.notes.empty()) << form.what;
            continue;
        }
        EXPECT_EQ(out.report.notes,
                  Lines{"texte lu en "s + form.encoding + " et converti en Windows-1252"})
            << form.what;
        EXPECT_EQ(out.report.problems,
                  (std::vector<Problem>{
                      warning(3, "日 devenu ?, ł devenu l, ń devenu n (absents de Windows-1252)")}))
            << form.what;
    }
}

// UTF-16 without a byte-order mark, or with an odd byte count, is refused before anything is
// written.
TEST(StartListRun, Utf16ThatCannotBeReadWritesNothing) {
    const std::string utf8 = "12,1,2,100m CAF\r\n,123,4,DUPONT,Marie,ES LYON\r\n";
    struct Row {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // The odd length is 95 bytes: the 46 ASCII characters take 92 bytes in UTF-16, plus the 2-byte
    // mark and the "x".
    const Row rows[] = {
        {"no mark", test::utf16(utf8, true, false),
         "texte UTF-16 LE sans marque d'ordre des octets : enregistrez-le en UTF-8 ou en "
         "Windows-1252 (ANSI), ou en UTF-16 avec sa marque"},
        {"no mark, big-endian", test::utf16(utf8, false, false),
         "texte UTF-16 BE sans marque d'ordre des octets : enregistrez-le en UTF-8 ou en "
         "Windows-1252 (ANSI), ou en UTF-16 avec sa marque"},
        {"odd length", test::utf16(utf8, true, true) + "x",
         "texte UTF-16 LE de longueur impaire (95 octets) : fichier tronqué ou abîmé, rien n'en "
         "est tiré"},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        auto out = runOn(drives, row.bytes);
        EXPECT_FALSE(out.begun) << row.what;
        EXPECT_EQ(out.report.problems,
                  (std::vector<Problem>{{Problem::Severity::Error, 0, row.message}}))
            << row.what;
        EXPECT_EQ(drives.namesIn("d:\\cam"), Lines{}) << row.what;
        EXPECT_EQ(drives.namesIn("c:\\work"), Lines{}) << row.what;
    }
}

TEST(StartListRun, UnreadableStartListBeginsNothing) {
    struct Row {
        std::string evtPath;
        std::string message;
    };
    const Row rows[] = {
        {"c:\\meet\\missing.evt",
         "impossible d'ouvrir le fichier c:\\meet\\missing.evt : introuvable"},
        {"c:\\meet", "impossible d'ouvrir le fichier c:\\meet : c'est un dossier"},
        {"", "chemin inaccessible (vide) : lecteur introuvable"},
        {"q:\\a.evt", "chemin inaccessible q:\\a.evt : lecteur introuvable"},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        drives.makeFolder("c:\\meet");
        drives.put("d:\\cam\\Startlist.csv", "previous");
        drives.makeFolder("c:\\work");
        auto out = convertStartList(drives.fs(), {row.evtPath, "d:\\cam", "c:\\work", false});
        EXPECT_FALSE(out.begun);
        EXPECT_EQ(out.report.problems,
                  (std::vector<Problem>{{Problem::Severity::Error, 0, row.message}}));
        EXPECT_TRUE(out.report.written.empty());
        EXPECT_TRUE(out.startListLines.empty() && out.csvLines.empty() && out.tempLines.empty());
        EXPECT_EQ(drives.namesIn("d:\\cam"), Lines{"Startlist.csv"});
        EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), "previous");
        EXPECT_EQ(drives.namesIn("c:\\work"), Lines{});
    }
}

TEST(StartListRun, CameraFolderThatCannotTakeTheListStillGetsTheCopiesWritten) {
    const std::string blocked[] = {"d:\\gone", "d:\\file"};
    for (const auto& camera : blocked) {
        TempDrives drives;
        drives.put("d:\\file", "not a folder");
        drives.put("c:\\meet\\a.evt", kTwoRaces);
        drives.makeFolder("c:\\work");
        auto out = convertStartList(drives.fs(), {"c:\\meet\\a.evt", camera, "c:\\work", false});
        EXPECT_TRUE(out.begun);
        EXPECT_EQ(out.report.written, (Lines{"c:\\work\\Temp12S2CAF", "c:\\work\\Temp13F1CAM"}));
        ASSERT_EQ(out.report.problems.size(), 1u);
        const auto& p = out.report.problems[0];
        EXPECT_EQ(p.severity, Problem::Severity::Error);
        EXPECT_EQ(p.line, 0);
        EXPECT_TRUE(p.message.starts_with(camera +
                                          "\\Startlist.csv non écrit : impossible de créer "
                                          "le fichier " +
                                          camera + "\\Startlist.csv : "))
            << p.message;
        EXPECT_EQ(drives.get("c:\\work\\Temp13F1CAM"), kTemp13);
        EXPECT_EQ(drives.namesIn("d:\\"), Lines{"file"});
    }
}

// Each copy that cannot be written is reported on its own race's header line, 1 and 3, and the
// camera list is written all the same.
TEST(StartListRun, MissingWorkFolderIsReportedForEachRace) {
    TempDrives drives;
    drives.put("c:\\meet\\a.evt", kTwoRaces);
    drives.makeFolder("d:\\cam");
    auto out = convertStartList(drives.fs(), {"c:\\meet\\a.evt", "d:\\cam", "c:\\gone", false});
    EXPECT_TRUE(out.begun);
    ASSERT_EQ(out.report.problems.size(), 2u);
    const long lines[] = {1, 3};
    const char* names[] = {"Temp12S2CAF", "Temp13F1CAM"};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& p = out.report.problems[i];
        EXPECT_EQ(p.severity, Problem::Severity::Error);
        EXPECT_EQ(p.line, lines[i]);
        EXPECT_TRUE(p.message.starts_with("c:\\gone\\"s + names[i] + " non écrit : ")) << p.message;
        EXPECT_TRUE(p.message.ends_with(" : dossier introuvable")) << p.message;
    }
    EXPECT_EQ(out.report.written, Lines{"d:\\cam\\Startlist.csv"});
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), kStartlist);
}

TEST(StartListRun, EveryFailingFileOperationLeavesEachFileWholeAndSaysSo) {
    // Fail the 1st, 2nd, ... file operation of a run until one runs through. Each file must be
    // the previous one or the new one, never a part, and a failure must never pass for success.
    TempDrives drives;
    const std::string oldCsv = "\r\n\r\nold;;;;;;;;;\r\n";
    const std::string oldTemp = "old\r\n";
    drives.put("c:\\meet\\a.evt", kTwoRaces);
    const std::string& newCsv = kStartlist;
    FaultyFileSystem faulty(drives.fs());
    // The loop ends on the first run in which no operation failed, that is once n passes the
    // number of operations a run makes.
    for (long n = 1;; ++n) {
        drives.put("d:\\cam\\Startlist.csv", oldCsv);
        drives.put("c:\\work\\Temp12S2CAF", oldTemp);
        drives.put("c:\\work\\Temp13F1CAM", oldTemp);
        faulty.failOperation(n);
        // Log size before the run, so that logged + n - 1 indexes the operation this run made
        // fail.
        const auto logged = faulty.log().size();
        auto out = convertStartList(faulty, kInputs);

        EXPECT_EQ(drives.namesIn("d:\\cam"), Lines{"Startlist.csv"}) << n;
        EXPECT_EQ(drives.namesIn("c:\\work"), (Lines{"Temp12S2CAF", "Temp13F1CAM"})) << n;
        const auto csv = drives.get("d:\\cam\\Startlist.csv");
        const auto t12 = drives.get("c:\\work\\Temp12S2CAF");
        const auto t13 = drives.get("c:\\work\\Temp13F1CAM");
        EXPECT_TRUE(csv == oldCsv || csv == newCsv) << n;
        EXPECT_TRUE(t12 == oldTemp || t12 == kTemp12) << n;
        EXPECT_TRUE(t13 == oldTemp || t13 == kTemp13) << n;
        // What the report says was written is what is on disk.
        const auto& w = out.report.written;
        auto said = [&](const char* path) {
            return std::find(w.begin(), w.end(), path) != w.end();
        };
        EXPECT_EQ(said("d:\\cam\\Startlist.csv"), csv == newCsv) << n;
        EXPECT_EQ(said("c:\\work\\Temp12S2CAF"), t12 == kTemp12) << n;
        EXPECT_EQ(said("c:\\work\\Temp13F1CAM"), t13 == kTemp13) << n;
        if (!faulty.failed()) {
            EXPECT_TRUE(out.report.clean());
            break;
        }
        // The list the camera held could not be read: only what changes for it is not known.
        if (faulty.log()[logged + n - 1] == "read d:\\cam\\Startlist.csv") {
            EXPECT_TRUE(out.report.clean()) << n;
            EXPECT_EQ(csv, newCsv) << n;
            EXPECT_FALSE(out.cameraChanges) << n;
            continue;
        }
        EXPECT_TRUE(out.report.hasErrors()) << n;
        // Operation 1 is reading the start list, so nothing begins; any later failure gives
        // exactly one problem.
        if (n == 1) {
            EXPECT_FALSE(out.begun); // the start list itself could not be read
        } else {
            EXPECT_TRUE(out.begun) << n;
            EXPECT_EQ(out.report.problems.size(), 1u) << n;
        }
    }
}

// A second run on the same drives must classify its races without state from the first.
TEST(StartListRun, TwoRunsInARowStartAfresh) {
    TempDrives drives;
    auto first = runOn(drives, kTwoRaces);
    auto second = runOn(drives, "5,2,1,Longueur\r\n,1,1,A,b,C\r\n");
    EXPECT_EQ(second.startListLines.size(), 2u);
    // No distance or category carried over from the first run.
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"),
              "\r\n\r\n521;;;;;;;;;Longueur\r\n;;;1;1;b;A;C\r\n");
    // "5,2,1,Longueur" has no distance or category of its own and inherits none, giving RaceId
    // 521. The first run's Temp13F1CAM stays.
    EXPECT_EQ(drives.get("c:\\work\\Temp521"), "5,2,1,Longueur,\r\n1,1,b,A,C\r\n");
    EXPECT_EQ(drives.get("c:\\work\\Temp13F1CAM"), kTemp13);
}

// cameraChanges holds six counts, comparing the new list with whatever Startlist.csv held before.
// It is empty when there was no earlier file, and all zero when the file was identical.
TEST(StartListRun, SaysWhatChangesAgainstTheListTheCameraHeldWhateverWroteIt) {
    struct Row {
        const char* camera; // what Startlist.csv held; null: no Startlist.csv
        std::optional<StartListChanges> changes;
    };
    const std::string renamed = "\r\n\r\n"
                                "12S2CAF;;;;;;;;100;100m Haies CAF\r\n"
                                ";;;4;123;Marie;DUPONT;ES LYON\r\n"
                                "13F1CAM;;;;;;;;200;200m CAM\r\n"
                                ";;;3;456;Paul;MARTIN;AC NICE\r\n"
                                ";;;5;789;Jean;PETIT;AC NICE\r\n";
    // Another list's races, written by another program, as a Startlist.csv edited by hand
    // might be: its lines end in LF alone and a name holds a ";".
    const std::string other = "\n\n1F1SEM;;;;;;;;800;800m; SEM\n;;;1;1;A;B;C\n"
                              "2F1SEM;;;;;;;;1500;1500m SEM\n;;;1;2;D;E;F\n;;;2;3;G;H;I\n";
    // Each row pairs the earlier content of Startlist.csv with the counts expected against
    // kStartlist, whatever the line ends, stray ";" or the file's form.
    const Row rows[] = {
        {nullptr, std::nullopt},
        {kStartlist.c_str(), StartListChanges{}},
        // Renamed: the same RaceId under another name; a lane redrawn, a competitor gone.
        {renamed.c_str(), StartListChanges{0, 0, 1, 0, 1, 1}},
        {other.c_str(), StartListChanges{2, 2, 0, 2, 3, 0}},
        {"not a start list", StartListChanges{2, 0, 0, 2, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.camera ? row.camera : "none");
        TempDrives drives;
        if (row.camera)
            drives.put("d:\\cam\\Startlist.csv", row.camera);
        auto out = runOn(drives, kTwoRaces);
        EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), kStartlist);
        EXPECT_EQ(out.cameraChanges, row.changes);
    }
    // Nothing written: nothing changes for the camera.
    TempDrives drives;
    // A folder at the list's path makes writing it fail, so no changes are reported.
    drives.makeFolder("d:\\cam\\Startlist.csv");
    EXPECT_FALSE(runOn(drives, kTwoRaces).cameraChanges);
}

// The heat goes into the RaceId, and the RaceId into the copy's name. Each path separator, colon,
// one of <>|"*? or control byte becomes "_", while "." stays: "..\\..\\meet\\x" gives
// "Temp1S.._.._meet_x".
TEST(StartListRun, RaceIdNeverLeadsOutOfTheWorkFolder) {
    struct Row {
        std::string heat;
        std::string copyName;
    };
    const Row rows[] = {
        {"..\\..\\meet\\x", "Temp1S.._.._meet_x"},
        {"/../../y", "Temp1S_.._.._y"},
        {"c:\\z", "Temp1Sc__z"},
        {"<>|\"*?\x01\x1F", "Temp1S________"},
    };
    for (const auto& row : rows) {
        TempDrives drives;
        auto out = runOn(drives, "1,1," + row.heat + ",\r\n,1,1,A,b,C\r\n");
        EXPECT_TRUE(out.report.clean());
        EXPECT_EQ(drives.namesIn("c:\\work"), Lines{row.copyName}) << row.heat;
        // The checks on the other folders prove no file landed outside the work folder.
        EXPECT_EQ(drives.namesIn("c:\\"), (Lines{"meet", "work"})) << row.heat;
        EXPECT_EQ(drives.namesIn("c:\\meet"), Lines{"a.evt"}) << row.heat;
        EXPECT_EQ(drives.namesIn("d:\\"), Lines{"cam"}) << row.heat;
        // The camera still gets the RaceId as read: its result file will carry it back.
        EXPECT_EQ(out.csvLines[0], "1S" + row.heat + ";;;;;;;;;") << row.heat;
    }
}

// Embedded NUL bytes and non-ASCII bytes reach both files unchanged, but in the copy's file name
// the NUL in the RaceId becomes "_".
TEST(StartListRun, BytesPassThroughUnchangedNulIncluded) {
    TempDrives drives;
    auto out = runOn(drives, "1\0,1,2,100m\0CAF\xC9\r\n,7\0,3,N\0M,P\xE9,C\0\r\n"s);
    EXPECT_TRUE(out.report.clean());
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"),
              "\r\n\r\n1\0S2CAF;;;;;;;;100;100m\0CAF\xC9\r\n;;;3;7\0;P\xE9;N\0M;C\0\r\n"s);
    EXPECT_EQ(drives.namesIn("c:\\work"), Lines{"Temp1_S2CAF"});
    EXPECT_EQ(drives.get("c:\\work\\Temp1_S2CAF"),
              "1\0,S,2,100m\0CAF\xC9,\r\n3,7\0,P\xE9,N\0M,C\0\r\n"s);
}

TEST(StartListRun, TenMegabyteLinesPassWholeOrAreSkipped) {
    const std::string name(10 << 20, 'N');
    TempDrives drives;
    auto out = runOn(drives, "1,1,1,100m\r\n,7,3," + name + ",P,C\r\n" +
                                 std::string(10 << 20, 'x') + "\r\n");
    EXPECT_EQ(out.report.problems,
              (std::vector<Problem>{warning(3, "en-tête de course trop court (1 champ, il en faut "
                                               "au moins 4) : ligne ignorée")}));
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"),
              "\r\n\r\n1S1;;;;;;;;100;100m\r\n;;;3;7;P;" + name + ";C\r\n");
    EXPECT_EQ(drives.get("c:\\work\\Temp1S1"), "1,S,1,100m,\r\n3,7,P," + name + ",C\r\n");
}

TEST(StartListRun, BinaryFileDoesNoHarm) {
    const auto bytes = test::readFixture("startlist/binary.evt");
    TempDrives drives;
    auto out = runOn(drives, bytes);
    EXPECT_TRUE(out.begun);
    EXPECT_EQ(out.csvLines.size(), out.startListLines.size());
    EXPECT_EQ(out.tempLines.size(), out.startListLines.size());
    // Copies may fail (a RaceId too long for a file name), each on its own line.
    for (const auto& p : out.report.problems)
        EXPECT_GE(p.line, 1);
    // Whatever the start list holds, the copies stay in the work folder and the camera list
    // says what the run window shows.
    EXPECT_EQ(drives.namesIn("c:\\"), (Lines{"meet", "work"}));
    // Startlist.csv is rebuilt from the two empty lines plus every csvLines entry ended by CR LF,
    // so the file matches what the outcome reports.
    EXPECT_EQ(drives.namesIn("d:\\"), Lines{"cam"});
    std::string csv = "\r\n\r\n";
    for (const auto& line : out.csvLines)
        csv += line + "\r\n";
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), csv);
}

// 40000 competitor lines under one header give 40001 start list lines, all in one copy.
TEST(StartListRun, NoLimitOnTheNumberOfLines) {
    std::string evt = "1,1,1,100m\r\n";
    std::string expected = "1,S,1,100m,\r\n";
    for (int i = 0; i < 40000; ++i) {
        evt += ",1," + std::to_string(i) + ",A,b,C\r\n";
        expected += std::to_string(i) + ",1,b,A,C\r\n";
    }
    TempDrives drives;
    auto out = runOn(drives, evt);
    EXPECT_TRUE(out.report.clean());
    EXPECT_EQ(out.startListLines.size(), 40001u);
    EXPECT_EQ(drives.get("c:\\work\\Temp1S1"), expected);
}

// The file holds 1 header, 1 short line and 598 competitors, 600 lines in all, with the final CR
// LF cut off. Progress is expected at 250 and 500 lines and once at the end, each against a total
// of 600.
TEST(StartListRun, ReportsHowFarItHasComeOutOfTheWholeFile) {
    // A line too short still counts as read; the last line has no line end.
    std::string evt = "1,1,1,100m\r\n,1\r\n";
    for (int i = 0; i < 598; ++i)
        evt += ",1," + std::to_string(i) + ",A,b,C\r\n";
    evt.resize(evt.size() - 2);
    TempDrives drives;
    std::vector<std::pair<long, long>> calls;
    auto inputs = kInputs;
    inputs.progress = [&](long read, long total) {
        calls.emplace_back(read, total);
    };
    runOn(drives, evt, inputs);
    EXPECT_EQ(calls, (std::vector<std::pair<long, long>>{{250, 600}, {500, 600}, {600, 600}}));
}

} // namespace
} // namespace passerelle
