// Results follow their start list: a race converted from an older copy of its start list is
// converted again once the list changes, the start list goes first at the switch-on, and the
// camera model changed while the mode runs reaches Startlist.csv at once.

#include "support/ProgramHarness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;

const std::string kList = "12,1,2,100m CAF\r\n"
                          ",11,3,DUPONT,Marie,ES LYON\r\n"
                          "13,4,1,200m CAM\r\n"
                          ",21,2,DURAND,Luc,US METZ\r\n";
// A late entry in the 100 m: bib 207 in lane 4.
const std::string kLateEntry = "12,1,2,100m CAF\r\n"
                               ",11,3,DUPONT,Marie,ES LYON\r\n"
                               ",207,4,CARON,\xC9mile,AC PARIS\r\n"
                               "13,4,1,200m CAM\r\n"
                               ",21,2,DURAND,Luc,US METZ\r\n";

// One result line laid out in the camera's columns.
std::string result(int rank, int lane, int bib, const std::string& last, const std::string& first,
                   const std::string& club, const std::string& time) {
    std::string line(73, ' ');
    auto place = [&line](std::size_t column, const std::string& text) {
        line.replace(column - 1, text.size(), text);
    };
    auto r = std::to_string(rank);
    auto b = std::to_string(bib);
    place(4 - r.size(), r);
    place(7, std::to_string(lane));
    place(14 - b.size(), b);
    place(15, last);
    place(32, first);
    place(47, club);
    return line + time;
}

std::string cameraFile(const std::string& race, const std::vector<std::string>& results) {
    std::string camera;
    for (const char* line : {"OMEGA", "Meeting", "", "", "", "", "", "", ""})
        camera += std::string(line) + "\r\n";
    camera +=
        race + "\r\n\r\nCourse                 100 m\r\n\r\n\r\nRang Couloir Dossard\r\n-\r\n";
    for (const auto& line : results)
        camera += line + "\r\n";
    return camera;
}

// The 100 m as the camera saves it: bib 207 finished first, spelt the camera's way.
const std::string kHundred =
    cameraFile("100m CAF", {result(1, 4, 207, "CARON", "Emile", "AC PARIS", "12.01"),
                            result(2, 3, 11, "DUPONT", "Marie", "ES LYON", "12.30")});
const std::string kTwoHundred =
    cameraFile("200m CAM", {result(1, 2, 21, "DURAND", "Luc", "US METZ", "24.01")});

// LOGICA publishes c:\meet\meeting.evt, the camera reads c:\cam\Startlist.csv and writes its
// results into c:\cl, LOGICA imports from c:\lif; the real conversions run.
struct Meeting {
    Program p;
    MainWindow* frm = nullptr;
    AutoMode* mode = nullptr;

    explicit Meeting(const std::string& list = kList) {
        p.conversions = realConversions();
        for (const char* folder : {"c:\\cam", "c:\\cl", "c:\\lif", "c:\\work"})
            p.drives.makeFolder(folder);
        p.put("c:\\meet\\meeting.evt", list);
        p.saveSettings(";c:\\meet;c:\\cam;c:\\cl;c:\\lif;c:\\work;0;\r\n");
        frm = &p.start();
        mode = &frm->autoMode;
        auto& files = frm->startListPanel.startListFiles;
        EXPECT_TRUE(files.click(0));
    }
    void tick() {
        p.clock.advanceMs(mode->pollTimer.interval());
        mode->pollTimer.fire();
    }
    void switchOn() {
        mode->autoModeButton.click();
        p.settle();
    }
    // Every line the journal got since `from`.
    std::vector<std::string> linesSince(std::size_t from) const {
        std::vector<std::string> out;
        const auto& entries = frm->journal.entries();
        for (auto i = from; i < entries.size(); ++i)
            out.push_back(entries[i].text);
        return out;
    }
    std::string lif(const std::string& name) const { return p.drives.get("c:\\lif\\" + name); }
    // The operator picks the camera file and presses the button.
    bool convertByHand(const std::string& clName) {
        auto& panel = frm->resultPanel;
        panel.cameraFiles.refresh();
        const auto& names = panel.cameraFiles.names();
        const auto at = std::find(names.begin(), names.end(), clName) - names.begin();
        if (!panel.cameraFiles.click(static_cast<long>(at)))
            return false;
        panel.convertResultButton.click();
        p.settle();
        return true;
    }
    // What the mode converted reaches its memory file within a second.
    void keepMemory() {
        p.clock.advanceMs(1000);
        mode->lookTimer.fire();
    }
    // The PC restarts under the program; it starts again as it was left (mode on).
    void restart() {
        p.clock.advanceMs(60'000);
        frm = &p.start();
        mode = &frm->autoMode;
        p.settle();
    }
    std::filesystem::file_time_type timeOf(const std::string& path) const {
        return std::filesystem::last_write_time(p.drives.native(path));
    }
};

// The day: LOGICA adds bib 207 while the mode is off, the camera saves the race with
// it, and « Marche » converts the start list before the race, which gets the start list's names
// at once.
TEST(ResultsFollow, AtTheSwitchOnTheStartListGoesFirst) {
    Meeting m;
    m.frm->startListPanel.convertStartListButton.click();
    m.p.put("c:\\meet\\meeting.evt", kLateEntry);
    m.p.put("c:\\cl\\12S2CAF.cl", kHundred);
    const auto from = m.frm->journal.entries().size();
    m.switchOn();
    EXPECT_EQ(m.lif("100M CAF.lif"), "12,S,2,100m CAF,,,,,,,,\r\n"
                                     "1,207,4,CARON,\xC9mile,AC PARIS,12.01,\r\n"
                                     "2,11,3,DUPONT,Marie,ES LYON,12.30,\r\n");
    auto lines = m.linesSince(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "12S2CAF.cl : c:\\lif\\100M CAF.lif écrit");
    for (const auto& line : lines)
        EXPECT_EQ(line.find("reconverti"), std::string::npos) << line;
}

// A late entry published while the mode runs reaches the race already converted, once, said;
// the race whose copy changed without changing its *.lif goes without a word.
TEST(ResultsFollow, ARaceConvertedBeforeALateEntryIsConvertedAgainOnce) {
    Meeting m;
    m.p.put("c:\\cl\\12S2CAF.cl", kHundred);
    m.p.put("c:\\cl\\13F1CAM.cl", kTwoHundred);
    m.switchOn();
    // Not in the start list yet: as the camera printed it.
    EXPECT_NE(m.lif("100M CAF.lif").find("1,207,4,Emile,CARON,AC PARIS,12.01,"), std::string::npos)
        << m.lif("100M CAF.lif");
    const auto twoHundred =
        std::filesystem::last_write_time(m.p.drives.native("c:\\lif\\200M CAM.lif"));

    const auto from = m.frm->journal.entries().size();
    m.p.put("c:\\meet\\meeting.evt", kLateEntry, 0);
    m.tick();
    m.p.settle();
    m.tick();
    m.tick();
    EXPECT_NE(m.lif("100M CAF.lif").find("1,207,4,CARON,\xC9mile,AC PARIS,12.01,"),
              std::string::npos);
    EXPECT_EQ(m.linesSince(from),
              (std::vector<std::string>{
                  "meeting.evt enregistré à nouveau : Startlist.csv réécrit dans c:\\cam\\ (1 "
                  "concurrent ajouté)",
                  "12S2CAF.cl : c:\\lif\\100M CAF.lif reconverti : liste de départ modifiée"}));
    EXPECT_EQ(std::filesystem::last_write_time(m.p.drives.native("c:\\lif\\200M CAM.lif")),
              twoHundred);
}

// Only whole files reach LOGICA: a start list converted while the camera rewrites a race in
// place (its share still showing the old size and time) leaves it to wait its time.
TEST(ResultsFollow, ARaceConvertedAgainForItsStartListAloneIsConvertedFromWholeBytesOnly) {
    Meeting m;
    m.p.put("c:\\cl\\12S2CAF.cl", kHundred);
    m.switchOn();
    const auto time = m.timeOf("c:\\cl\\12S2CAF.cl");
    auto rewritten = kHundred;
    rewritten.replace(rewritten.find("12.01"), 5, "12.09");
    m.p.drives.put("c:\\cl\\12S2CAF.cl", rewritten);
    std::filesystem::last_write_time(m.p.drives.native("c:\\cl\\12S2CAF.cl"), time);

    const auto from = m.frm->journal.entries().size();
    m.p.put("c:\\meet\\meeting.evt", kLateEntry, 0);
    for (int i = 0; i < 4; ++i)
        m.tick();
    EXPECT_EQ(m.linesSince(from),
              (std::vector<std::string>{"meeting.evt enregistré à nouveau : Startlist.csv réécrit "
                                        "dans c:\\cam\\ (1 concurrent ajouté)"}));
    m.p.settle();
    m.tick();
    m.p.settle();
    EXPECT_EQ(m.linesSince(from).back(),
              "12S2CAF.cl modifié, reconverti : c:\\lif\\100M CAF.lif écrit");
}

// Renamed in LOGICA after the camera saved it, a race whose old name is another race's would
// take that race's number and file: it keeps its own, and says why.
TEST(ResultsFollow, ARaceRenamedSinceTheCameraSavedItKeepsItsOwnNumber) {
    Meeting m("12,1,1,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n"
              "12,1,2,100m CAF\r\n,207,4,CARON,Emile,AC PARIS\r\n");
    m.p.put("c:\\cl\\12S1CAF.cl",
            cameraFile("100m CAF", {result(1, 3, 11, "DUPONT", "Marie", "ES LYON", "12.30")}));
    m.p.put("c:\\cl\\12S2CAF.cl",
            cameraFile("100m CAF", {result(1, 4, 207, "CARON", "Emile", "AC PARIS", "12.01")}));
    m.switchOn();
    ASSERT_EQ(m.lif("100M CAF (2).lif").substr(0, 7), "12,S,2,");

    // The second heat becomes a 200 m in LOGICA; the camera corrects it under its old name.
    m.p.put("c:\\meet\\meeting.evt",
            "12,1,1,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n"
            "12,1,2,200m CAF\r\n,207,4,CARON,Emile,AC PARIS\r\n",
            0);
    m.tick();
    m.p.settle();
    m.p.put("c:\\cl\\12S2CAF.cl",
            cameraFile("100m CAF", {result(1, 4, 207, "CARON", "Emile", "AC PARIS", "12.02")}), 0);
    m.tick();
    m.p.settle();
    EXPECT_EQ(m.lif("100M CAF.lif"),
              "12,S,1,100m CAF,,,,,,,,\r\n1,11,3,DUPONT,Marie,ES LYON,12.30,\r\n");
    EXPECT_EQ(m.lif("100M CAF (2).lif"),
              "12,S,2,100m CAF,,,,,,,,\r\n1,207,4,CARON,Emile,AC PARIS,12.02,\r\n");
    EXPECT_NE(test::lastJournalLine(*m.frm).find(
                  "la liste de départ donne à cette course un autre nom (200m CAF) : numéro, tour "
                  "et série pris de sa propre ligne"),
              std::string::npos)
        << test::lastJournalLine(*m.frm);

    // By hand, the mode off: the same.
    m.mode->autoModeButton.click();
    m.p.put("c:\\cl\\12S2CAF.cl",
            cameraFile("100m CAF", {result(1, 4, 207, "CARON", "Emile", "AC PARIS", "12.03")}), 0);
    ASSERT_TRUE(m.convertByHand("12S2CAF.cl"));
    EXPECT_EQ(m.lif("100M CAF.lif"),
              "12,S,1,100m CAF,,,,,,,,\r\n1,11,3,DUPONT,Marie,ES LYON,12.30,\r\n");
    EXPECT_EQ(m.lif("100M CAF (2).lif"),
              "12,S,2,100m CAF,,,,,,,,\r\n1,207,4,CARON,Emile,AC PARIS,12.03,\r\n");
}

TEST(ResultsFollow, TheCameraModelChangedWhileTheModeRunsReachesStartlistCsvAtOnce) {
    Meeting m;
    m.switchOn();
    const auto from = m.frm->journal.entries().size();
    m.frm->cameraModelBox.click();
    m.p.settle();
    EXPECT_EQ(m.linesSince(from),
              (std::vector<std::string>{"meeting.evt converti pour la caméra OSV STAR : "
                                        "Startlist.csv réécrit dans c:\\cam\\ (mêmes courses, "
                                        "mêmes concurrents, mêmes couloirs)"}));
    test::TempDrives other;
    other.put("c:\\meet\\x.evt", kList);
    other.makeFolder("c:\\cam");
    other.makeFolder("c:\\work");
    convertStartList(other.fs(), {"c:\\meet\\x.evt", "c:\\cam", "c:\\work", true});
    EXPECT_EQ(m.p.drives.get("c:\\cam\\Startlist.csv"), other.get("c:\\cam\\Startlist.csv"));

    // Off, the next switch-on takes it.
    m.mode->autoModeButton.click();
    m.frm->cameraModelBox.click();
    EXPECT_EQ(m.p.drives.get("c:\\cam\\Startlist.csv"), other.get("c:\\cam\\Startlist.csv"));
}

const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Restarted on what it converted, the program converts only what changed while it was down:
// a *.lif LOGICA took away is not written again, an old failure not said again, Startlist.csv
// not handed to the camera again; the files up to date are summed up in one line.
// Two races of a list the camera does not run have no copy: their number comes from their file
// name alone and looks alike, so only what wrote each file tells them apart, after a restart too.
TEST(ResultsMemory, ARaceWithoutCopyNeverTakesTheFileAnotherWroteBeforeARestartOrByHand) {
    Meeting m;
    const auto first =
        cameraFile("200m SEM", {result(1, 2, 21, "DURAND", "Luc", "US METZ", "24.01")});
    const auto second =
        cameraFile("200m SEM", {result(1, 3, 11, "DUPONT", "Marie", "ES LYON", "25.01")});
    m.p.put("c:\\cl\\30S1SEM.cl", first);
    m.switchOn();
    m.keepMemory();
    const auto written = m.lif("200M SEM.lif");
    ASSERT_NE(written.find("DURAND"), std::string::npos);

    m.restart();
    m.p.put("c:\\cl\\33S1SEM.cl", second, 0);
    for (int i = 0; i < 4; ++i)
        m.tick();
    m.p.settle();
    EXPECT_EQ(m.lif("200M SEM.lif"), written);
    EXPECT_NE(m.lif("200M SEM (2).lif").find("DUPONT"), std::string::npos);

    // By hand, a third: neither of theirs.
    m.p.put("c:\\cl\\36S1SEM.cl",
            cameraFile("200m SEM", {result(1, 5, 31, "PETIT", "Ana", "EA CAEN", "26.01")}));
    m.mode->autoModeButton.click();
    ASSERT_TRUE(m.convertByHand("36S1SEM.cl"));
    EXPECT_EQ(m.lif("200M SEM.lif"), written);
    EXPECT_NE(m.lif("200M SEM (2).lif").find("DUPONT"), std::string::npos);
    EXPECT_NE(m.lif("200M SEM (3).lif").find("PETIT"), std::string::npos);
}

TEST(ResultsMemory, ARestartConvertsOnlyWhatChangedSince) {
    Meeting m;
    m.p.put("c:\\cl\\12S2CAF.cl", kHundred);
    m.p.put("c:\\cl\\13F1CAM.cl", kTwoHundred);
    m.p.put("c:\\cl\\Photo.cl", kPicture);
    m.switchOn();
    m.keepMemory();
    std::filesystem::remove(m.p.drives.native("c:\\lif\\200M CAM.lif")); // imported
    const auto csv = m.timeOf("c:\\cam\\Startlist.csv");
    const auto hundred = m.timeOf("c:\\lif\\100M CAF.lif");

    m.restart();
    EXPECT_EQ(m.linesSince(0),
              (std::vector<std::string>{
                  "Démarrage : réglages lus dans c:\\prog\\TmpOmega\\TempDir.ini",
                  "Mode automatique remis en marche : il l'était quand Passerelle s'est arrêté",
                  "Mode automatique en marche : chaque nouveau fichier *.cl de c:\\cl est converti "
                  "dans c:\\lif ; la liste de départ c:\\meet\\meeting.evt est suivie",
                  "3 fichiers *.cl de c:\\cl déjà traités, inchangés depuis : rien à refaire"}));
    EXPECT_FALSE(m.p.drives.exists("c:\\lif\\200M CAM.lif"));
    EXPECT_EQ(m.timeOf("c:\\cam\\Startlist.csv"), csv);
    EXPECT_EQ(m.timeOf("c:\\lif\\100M CAF.lif"), hundred);

    // Down again: LOGICA adds bib 207, the camera corrects the 200 m.
    m.p.put("c:\\meet\\meeting.evt", kLateEntry);
    m.p.put("c:\\cl\\13F1CAM.cl",
            cameraFile("200m CAM", {result(1, 2, 21, "DURAND", "Luc", "US METZ", "24.02")}));
    m.restart();
    EXPECT_EQ(m.linesSince(3),
              (std::vector<std::string>{
                  // Told against what the camera held before the restart.
                  "meeting.evt suivi : Startlist.csv écrit dans c:\\cam\\ (1 concurrent ajouté)",
                  "12S2CAF.cl : c:\\lif\\100M CAF.lif reconverti : liste de départ modifiée",
                  "13F1CAM.cl modifié, reconverti : c:\\lif\\200M CAM.lif écrit",
                  "1 fichier *.cl de c:\\cl déjà traité, inchangé depuis : rien à refaire"}));
}

// The summary is of what was found as it was converted: a file the camera is still writing at
// the start does not hold it back.
TEST(ResultsMemory, TheSummaryDoesNotWaitForAFileTheCameraIsStillWriting) {
    Meeting m;
    m.p.put("c:\\cl\\12S2CAF.cl", kHundred);
    m.switchOn();
    m.keepMemory();
    m.p.clock.advanceMs(60'000);
    std::string race = cameraFile("200m CAM", {});
    m.p.put("c:\\cl\\13F1CAM.cl", race, 0);
    m.frm = &m.p.start();
    m.mode = &m.frm->autoMode;
    for (int second = 0; second < 6; ++second) {
        race += result(second + 1, 2, 21, "DURAND", "Luc", "US METZ", "24.01") + "\r\n";
        m.p.put("c:\\cl\\13F1CAM.cl", race, 0);
        m.tick();
    }
    EXPECT_EQ(m.linesSince(3), (std::vector<std::string>{"1 fichier *.cl de c:\\cl déjà traité, "
                                                         "inchangé depuis : rien à refaire"}));
}

// A memory file cut short or garbled is said once and replaced; meanwhile every camera file is
// converted again, and a *.lif that holds the same bytes already is not written.
TEST(ResultsMemory, AMemoryThatCannotBeReadIsSaidAndReplaced) {
    Meeting m;
    m.p.put("c:\\cl\\12S2CAF.cl", kHundred);
    m.p.put("c:\\cl\\13F1CAM.cl", kTwoHundred);
    m.switchOn();
    m.keepMemory();
    const auto memory = m.p.drives.get("c:\\prog\\TmpOmega\\Conversions.txt");
    m.p.drives.put("c:\\prog\\TmpOmega\\Conversions.txt", memory.substr(0, memory.size() - 9));
    const auto hundred = m.timeOf("c:\\lif\\100M CAF.lif");

    m.restart();
    const auto lines = m.linesSince(0);
    EXPECT_EQ(
        lines.at(1),
        "Mémoire des conversions illisible, ignorée : c:\\prog\\TmpOmega\\Conversions.txt "
        ": fichier coupé avant sa fin ; les fichiers *.cl sont convertis de nouveau, un *.lif "
        "qui tient déjà les mêmes octets n'est pas réécrit");
    EXPECT_EQ(lines.back(),
              "2 fichiers *.cl de c:\\cl déjà traités, inchangés depuis : rien à refaire");
    EXPECT_EQ(m.timeOf("c:\\lif\\100M CAF.lif"), hundred);
    m.keepMemory();
    EXPECT_EQ(m.p.drives.get("c:\\prog\\TmpOmega\\Conversions.txt"), memory);
}

} // namespace
} // namespace passerelle
