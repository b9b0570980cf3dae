#include "ui/RunNotes.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

StartListOutcome startList(std::size_t csvLines, std::vector<std::string> written,
                           std::vector<Problem> problems) {
    StartListOutcome out;
    out.begun = true;
    out.csvLines.assign(csvLines, "x");
    out.report.written = std::move(written);
    out.report.problems = std::move(problems);
    return out;
}

const Problem kTempNotWritten{Problem::Severity::Error, 4,
                              "c:\\work\\Temp12 non écrit : disque plein"};
const Problem kShortLine{Problem::Severity::Warning, 9, "ligne de concurrent trop courte"};

TEST(RunNotes, StartListRunsSayWhatWasWrittenWithTheRightKindAndFrenchPlurals) {
    struct Case {
        StartListOutcome outcome;
        JournalKind kind;
        std::string text;
    };
    const std::string csv = "c:\\cam\\Startlist.csv";
    const std::vector<Case> cases{
        {startList(0, {csv}, {}), JournalKind::Done,
         "Startlist.csv écrit dans c:\\cam (2 lignes, 0 fichier Temp)"},
        {startList(1, {"c:\\work\\Temp1", "c:\\work\\Temp1", csv}, {}), JournalKind::Done,
         "Startlist.csv écrit dans c:\\cam (3 lignes, 1 fichier Temp)"},
        {startList(4, {"c:\\work\\Temp1", "c:\\work\\Temp2", csv}, {}), JournalKind::Done,
         "Startlist.csv écrit dans c:\\cam (6 lignes, 2 fichiers Temp)"},
        // Written, but the camera's names will be missing for a race: never a plain success.
        {startList(4, {"c:\\work\\Temp1", csv}, {kTempNotWritten}), JournalKind::Warning,
         "Startlist.csv écrit dans c:\\cam (6 lignes, 1 fichier Temp) ; 1 problème : ligne 4 : "
         "c:\\work\\Temp12 non écrit : disque plein"},
        {startList(4, {csv}, {kShortLine, kTempNotWritten}), JournalKind::Warning,
         "Startlist.csv écrit dans c:\\cam (6 lignes, 0 fichier Temp) ; 2 problèmes, dont : "
         "ligne 9 : ligne de concurrent trop courte"},
        {startList(4, {}, {kShortLine, {Problem::Severity::Error, 0, csv + " non écrit : refusé"}}),
         JournalKind::Failed, "c:\\cam\\Startlist.csv non écrit : refusé ; 1 autre problème"},
        {startList(0, {}, {{Problem::Severity::Error, 0, "impossible de lire le fichier x"}}),
         JournalKind::Failed, "Startlist.csv non écrit : impossible de lire le fichier x"},
    };
    for (const auto& c : cases) {
        test::FakeClock clock;
        Journal journal(clock);
        noteStartListRun(journal, c.outcome);
        ASSERT_FALSE(journal.entries().empty());
        EXPECT_EQ(journal.entries().front().kind, c.kind) << c.text;
        EXPECT_EQ(journal.entries().front().text, c.text);
        // Every problem is in the journal once: quoted in the line, or an entry of its own.
        EXPECT_EQ(journal.entries().size(),
                  std::max<std::size_t>(1, c.outcome.report.problems.size()))
            << c.text;
    }
}

TEST(RunNotes, FurtherProblemsGetAnEntryEachUpToALimit) {
    test::FakeClock clock;
    Journal journal(clock);
    std::vector<Problem> problems(kProblemsDetailed + 5, kShortLine);
    problems[1] = kTempNotWritten;
    noteStartListRun(journal, startList(2, {"c:\\cam\\Startlist.csv"}, problems));
    const auto& e = journal.entries();
    ASSERT_EQ(e.size(), 1 + kProblemsDetailed + 1);
    EXPECT_EQ(e[1].kind, JournalKind::Failed);
    EXPECT_EQ(e[1].text, "Startlist.csv, problème 2 sur 25 : ligne 4 : c:\\work\\Temp12 non écrit "
                         ": disque plein");
    EXPECT_EQ(e[2].kind, JournalKind::Warning);
    EXPECT_EQ(e[kProblemsDetailed].text,
              "Startlist.csv, problème 21 sur 25 : ligne 9 : ligne de concurrent trop courte");
    EXPECT_EQ(e.back().text, "Startlist.csv : 4 autres problèmes non détaillés ici");
}

TEST(RunNotes, ResultRunsTellTheCameraFileAndTheKind) {
    struct Case {
        std::string clName;
        std::string lifPath;
        std::vector<Problem> problems;
        JournalKind kind;
        std::string text;
        bool unchanged = false;
        bool notCameraResult = false;
    };
    const std::string photo = "Photo.cl n'est pas un fichier de résultats de la caméra : rien "
                              "d'écrit";
    const std::vector<Case> cases{
        {"12F1.cl",
         "c:\\lif\\12F1.lif",
         {},
         JournalKind::Done,
         "12F1.cl : c:\\lif\\12F1.lif écrit"},
        {"12F1.cl",
         "c:\\lif\\12F1.lif",
         {{Problem::Severity::Warning, 0, "pas de copie Temp"}},
         JournalKind::Warning,
         "12F1.cl : c:\\lif\\12F1.lif écrit ; 1 problème : pas de copie Temp"},
        {"12F1.cl",
         "",
         {{Problem::Severity::Error, 0, "illisible"}},
         JournalKind::Failed,
         "12F1.cl : aucun fichier *.lif écrit : illisible"},
        {"",
         "",
         {},
         JournalKind::Information,
         "Aucun fichier *.cl choisi : cliquez d'abord sur un fichier *.cl de la caméra, puis sur « "
         "Conv. cl -> lif »"},
        {"12F1.cl",
         "c:\\lif\\12F1.lif",
         {},
         JournalKind::Done,
         "12F1.cl : c:\\lif\\12F1.lif déjà à jour",
         true},
        // The message names the file and says that nothing was written: said once.
        {"Photo.cl",
         "",
         {{Problem::Severity::Error, 0, photo}},
         JournalKind::Failed,
         photo,
         false,
         true},
    };
    for (const auto& c : cases) {
        test::FakeClock clock;
        Journal journal(clock);
        ResultRun run{};
        run.clName = c.clName;
        run.outcome.lifPath = c.lifPath;
        run.outcome.report.problems = c.problems;
        run.outcome.lifUnchanged = c.unchanged;
        run.outcome.notCameraResult = c.notCameraResult;
        noteResultRun(journal, run);
        ASSERT_EQ(journal.entries().size(), 1u);
        EXPECT_EQ(journal.entries().front().kind, c.kind) << c.text;
        EXPECT_EQ(journal.entries().front().text, c.text);
    }
}

// The line quotes one problem and the entries after it count on from there to the last,
// whichever problem the line chose to quote.
TEST(RunNotes, NumbersRunFromTheQuotedProblemToTheLast) {
    const Problem lettersLine3{Problem::Severity::Warning, 3,
                               "Ł devenu L (absent de Windows-1252)"};
    const Problem csvRefused{Problem::Severity::Error, 0,
                             "c:\\cam\\Startlist.csv non écrit : accès refusé"};
    test::FakeClock clock;
    Journal journal(clock);
    FollowedStartList f;
    f.why = FollowedStartList::Why::Saved;
    f.evtPath = "c:\\meet\\meeting.evt";
    f.cameraFolder = "c:\\cam";
    f.retrying = true;
    f.outcome = startList(4, {"c:\\work\\Temp1"}, {kShortLine, lettersLine3, csvRefused});
    f.outcome.races = {{"1F1", {}}};
    noteFollowedStartList(journal, f);
    std::vector<std::string> texts;
    for (const auto& e : journal.entries())
        texts.push_back(e.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "meeting.evt : c:\\cam\\Startlist.csv non écrit : accès refusé ; 2 autres "
                  "problèmes ; nouvel essai chaque seconde",
                  "meeting.evt, problème 2 sur 3 : ligne 9 : ligne de concurrent trop courte",
                  "meeting.evt, problème 3 sur 3 : ligne 3 : Ł devenu L (absent de "
                  "Windows-1252)"}));

    // A camera file with no result line: its line says so, the entries say the rest.
    Journal results(clock);
    ResultRun run{};
    run.clName = "12F1.cl";
    run.outcome.noResults = true;
    run.outcome.report.problems = {lettersLine3,
                                   {Problem::Severity::Warning, 0, "aucune ligne de résultat"}};
    noteResultRun(results, run);
    ASSERT_EQ(results.entries().size(), 2u);
    EXPECT_EQ(results.entries()[1].text,
              "12F1.cl, problème 2 sur 2 : ligne 3 : Ł devenu L (absent de Windows-1252)");
}

// LOGICA saves its list again and again with the same names the camera cannot show: each save
// says what is new, and in a few words that the rest is as before.
TEST(RunNotes, ASaveThatGivesTheSameWarningsAgainSaysSoInAFewWords) {
    const Problem letters3{Problem::Severity::Warning, 3, "Ł devenu L (absent de Windows-1252)"};
    const Problem letters5{Problem::Severity::Warning, 5, "ł devenu l (absent de Windows-1252)"};
    const Problem letters7{Problem::Severity::Warning, 7, "ń devenu n (absent de Windows-1252)"};
    const std::string csv = "c:\\cam\\Startlist.csv";
    struct Save {
        std::vector<Problem> problems;
        StartListChanges changes;
        JournalKind kind;
        std::vector<std::string> texts;
    };
    const std::string head =
        "meeting.evt enregistré à nouveau : Startlist.csv réécrit dans c:\\cam\\ ";
    const Save saves[] = {
        {{letters3, letters5},
         {},
         JournalKind::Warning,
         {head + "(mêmes courses, mêmes concurrents, mêmes couloirs) ; 2 problèmes, dont : "
                 "ligne 3 : Ł devenu L (absent de Windows-1252)",
          "meeting.evt, problème 2 sur 2 : ligne 5 : ł devenu l (absent de Windows-1252)"}},
        // The same two, and a third: only the third is said.
        {{letters3, letters5, letters7},
         {0, 0, 1, 0, 0, 0},
         JournalKind::Warning,
         {head + "(1 course renommée) ; 1 problème : ligne 7 : ń devenu n (absent de "
                 "Windows-1252) ; mêmes remplacements de lettres que la dernière fois"}},
        // Nothing new: said already, no warning to read again.
        {{letters3, letters5, letters7},
         {0, 0, 0, 1, 0, 0},
         JournalKind::Done,
         {head + "(1 concurrent ajouté) ; mêmes remplacements de lettres que la dernière fois"}},
        // A line moved down: another line, said again; a line too short said before, in words
        // that are not about letters.
        {{letters3, {Problem::Severity::Warning, 6, letters5.message}, kShortLine},
         {},
         JournalKind::Warning,
         {head + "(mêmes courses, mêmes concurrents, mêmes couloirs) ; 2 problèmes, dont : "
                 "ligne 6 : ł devenu l (absent de Windows-1252) ; mêmes remplacements de lettres "
                 "que la dernière fois",
          "meeting.evt, problème 2 sur 2 : ligne 9 : ligne de concurrent trop courte"}},
        {{kShortLine},
         {},
         JournalKind::Done,
         {head + "(mêmes courses, mêmes concurrents, mêmes couloirs) ; mêmes avertissements que "
                 "la dernière fois"}},
    };
    test::FakeClock clock;
    StartListWarnings given;
    for (const auto& save : saves) {
        Journal journal(clock);
        FollowedStartList f;
        f.evtPath = "c:\\meet\\meeting.evt";
        f.cameraFolder = "c:\\cam";
        f.outcome = startList(4, {"c:\\work\\Temp1", csv}, save.problems);
        f.outcome.races = {{"1F1", {}}};
        f.outcome.cameraChanges = save.changes;
        noteFollowedStartList(journal, f, {}, &given);
        std::vector<std::string> texts;
        for (const auto& e : journal.entries())
            texts.push_back(e.text);
        EXPECT_EQ(texts, save.texts);
        EXPECT_EQ(journal.entries().front().kind, save.kind) << texts.front();
    }
}

} // namespace
} // namespace passerelle
