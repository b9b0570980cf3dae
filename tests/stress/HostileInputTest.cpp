// Bad input and a hostile machine, one row each, through the whole program without a front
// end: every row must end with a clear line under the window, nothing written outside the
// folders the user chose, and a program that still converts a good start list afterwards.

#include "startlist/StartListRun.h"
#include "ui/Conversions.h"

#include "MeetingScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace passerelle {

void PrintTo(const Problem& p, std::ostream* os) {
    *os << (p.severity == Problem::Severity::Error ? "error" : "warning") << " line " << p.line
        << ": " << p.message;
}

namespace {

// What the system answers for a file name past its limit: wine's file system says the path
// is not found where Linux says the name is too long.
#ifdef _WIN32
const std::string kNameTooLong = "introuvable";
#else
const std::string kNameTooLong = "nom trop long";
#endif

namespace fs = std::filesystem;

using test::cameraFile;
using test::kGoodStartList;
using test::Scene;

// Whether taking a file's read permission away keeps this process from reading it: not for
// root, and not on Windows, where it only makes the file read-only.
bool permissionsStopReads() {
#ifdef _WIN32
    return false;
#else
    return geteuid() != 0;
#endif
}

// What a conversion says of a camera file whose race has no StarlistTemp copy.
const std::string kNoCopy =
    "1S1.cl : c:\\lif\\100M CAF.lif écrit ; 1 problème : pas de liste de départ pour cette course "
    "(impossible d'ouvrir le fichier d:\\work\\Temp1S1 : introuvable) : numéro, tour et série "
    "tirés du nom du fichier, noms et clubs tels que la caméra les donne";

TEST(HostileInput, EachEndsWithAClearLineAndAProgramThatStillWorks) {
    const bool simulate = !permissionsStopReads();
    const std::string name300(300, 'N');
    struct Row {
        const char* what;
        std::function<void(Scene&)> beforeStart; // may be empty
        std::function<void(Scene&)> act;
        std::string status; // the line under the window afterwards, without its time
    };
    const Row rows[] = {
        {"a start list that is a folder",
         {},
         [](Scene& s) {
             s.chooseStartList("a.evt");
             fs::remove(s.p.drives.native("c:\\meet\\a.evt"));
             s.p.drives.makeFolder("c:\\meet\\a.evt");
             s.frm->startListPanel.convertStartListButton.click();
         },
         "Startlist.csv non écrit : impossible d'ouvrir le fichier c:\\meet\\a.evt : c'est un "
         "dossier"},
        {"a start list that cannot be read",
         {},
         [simulate](Scene& s) {
             s.chooseStartList("a.evt");
             if (simulate)
                 s.faulty.failPathsContaining("a.evt");
             else
                 fs::permissions(s.p.drives.native("c:\\meet\\a.evt"), fs::perms::none);
             s.frm->startListPanel.convertStartListButton.click();
             s.faulty.failPathsContaining("");
         },
         simulate ? "Startlist.csv non écrit : échec simulé (read) c:\\meet\\a.evt"
                  : "Startlist.csv non écrit : impossible d'ouvrir le fichier c:\\meet\\a.evt : "
                    "accès refusé"},
        {"a start list larger than memory",
         {},
         [](Scene& s) {
             // Sparse: no room on the disk, but more memory than a meeting's PC has.
             fs::resize_file(s.p.drives.native("c:\\meet\\a.evt"), std::uintmax_t{1} << 33);
             s.convertStartList("a.evt");
         },
         "Startlist.csv non écrit : impossible de lire le fichier c:\\meet\\a.evt : trop "
         "volumineux (plus de 1 Go)"},
        {"the camera folder removed while the automatic mode is on",
         {},
         [](Scene& s) {
             s.switchOn();
             fs::remove_all(s.p.drives.native("c:\\cam"));
             s.tick();
             s.tick();
             EXPECT_TRUE(s.frm->autoMode.isOn());
         },
         "impossible de lire le dossier c:\\cam : introuvable"},
        {"a working folder on a drive that is gone",
         {},
         [](Scene& s) {
             fs::remove_all(s.p.drives.root('d'));
             s.convertStartList("a.evt");
         },
         "Startlist.csv écrit dans c:\\cam (4 lignes, 0 fichier Temp) ; 1 problème : ligne 1 : "
         "d:\\work\\Temp12S2CAF non écrit : impossible de créer le fichier "
         "d:\\work\\Temp12S2CAF : dossier introuvable"},
        {"a settings file of 10 MB",
         [](Scene& s) {
             std::string line = ";c:\\meet;c:\\cam;c:\\cam;c:\\lif;d:\\work;0;\r\n";
             std::string bytes;
             while (bytes.size() < (10u << 20))
                 bytes += line;
             s.p.saveSettings(bytes);
         },
         [](Scene& s) {
             EXPECT_EQ(s.status(), "réglages rétablis en partie : fichier de réglages ignoré : "
                                   "c:\\prog\\TmpOmega\\TempDir.ini fait 10485762 octets, bien "
                                   "plus qu'une ligne");
             // The working-folder dialog reads the same file at each activation.
             s.frm->optionsMenu.click();
             s.frm->workingFolderDialog.activate();
             EXPECT_EQ(s.p.savedSettings(), ";c:\\;c:\\;c:\\;c:\\;c:\\;;\r\n");
         },
         "réglages rétablis en partie : fichier de réglages ignoré : "
         "c:\\prog\\TmpOmega\\TempDir.ini "
         "fait 10485762 octets, bien plus qu'une ligne"},
        {"a settings file of binary bytes",
         [](Scene& s) {
             std::mt19937 random(11);
             std::string bytes(64 << 10, '\0');
             for (auto& c : bytes)
                 c = static_cast<char>(random());
             s.p.saveSettings(bytes);
         },
         {},
         "réglages rétablis en partie : réglages incomplets : la ligne « ™¿P[Q· » s'arrête avant "
         "le champ 1"},
        {"a settings line with \";\" inside a path",
         [](Scene& s) {
             s.p.drives.makeFolder("c:\\a;b");
             s.p.saveSettings(";c:\\meet;c:\\a;b;c:\\cam;c:\\lif;d:\\work;0;\r\n");
         },
         {},
         "réglages rétablis en partie : impossible de lire le dossier c:\\a : introuvable"},
        {"a settings line with a NUL inside a path",
         [](Scene& s) {
             s.p.saveSettings(
                 std::string(";c:\\meet;c:\\cam\0x;c:\\cam;c:\\lif;d:\\work;0;\r\n", 43));
         },
         {},
         "réglages rétablis en partie : chemin inaccessible c:\\cam… : caractère nul dans le "
         "chemin"},
        {"race numbers and names built to leave their folder",
         [&name300](Scene& s) {
             s.p.drives.put("c:\\meet\\a.evt", "1,1,..\\..\\x,100m\r\n,1,1,A,b,C\r\n"
                                               "2,1,/etc/x,100m\r\n,2,2,A,b,C\r\n"
                                               "3,1,C:\\x,100m\r\n,3,3,A,b,C\r\n"
                                               "CON,,,100m\r\n,4,4,A,b,C\r\n"
                                               "5,1,a:b,100m\r\n,5,5,A,b,C\r\n"
                                               "6,1," +
                                                   name300 + ",100m\r\n,6,6,A,b,C\r\n");
             for (const char* race : {"..\\..\\x", "/etc/x", "C:\\x", "CON", "a:b"})
                 s.p.put("c:\\cam\\" + std::to_string(race[0]) + ".cl", cameraFile(race));
             s.p.put("c:\\cam\\long.cl", cameraFile(name300));
         },
         [](Scene& s) {
             s.convertStartList("a.evt");
             s.switchOn();
         },
         "long.cl : aucun fichier *.lif écrit : impossible de remplacer le fichier c:\\lif\\" +
             name300 + ".lif : " + kNameTooLong + " ; nouvel essai chaque seconde"},
        {"a camera file locked by the camera",
         {},
         [](Scene& s) {
             s.p.put("c:\\cam\\1S1.cl", cameraFile("100m CAF"));
             s.p.fs.locked.insert("c:\\cam\\1S1.cl");
             s.switchOn();
             s.tick();
             s.tick();
             EXPECT_FALSE(s.p.drives.exists("c:\\lif\\100M CAF.lif"));
             s.p.fs.locked.clear();
             s.tick();
             s.tick();
             EXPECT_TRUE(s.p.drives.exists("c:\\lif\\100M CAF.lif"));
         },
         kNoCopy},
        {"a camera file still growing",
         {},
         [](Scene& s) {
             s.switchOn();
             s.tick(); // from now on a tick each second
             const auto whole = cameraFile("100m CAF");
             for (std::size_t part = 1; part <= 4; ++part) {
                 s.p.put("c:\\cam\\1S1.cl", whole.substr(0, whole.size() * part / 4), 0);
                 s.tick();
                 EXPECT_EQ(s.p.drives.exists("c:\\lif\\100M CAF.lif"), false) << part;
             }
             // Whole once two looks 2.2 s apart agree: the third tick's.
             s.tick();
             s.tick();
             EXPECT_FALSE(s.p.drives.exists("c:\\lif\\100M CAF.lif"));
             s.tick();
             auto lif = s.p.drives.get("c:\\lif\\100M CAF.lif");
             EXPECT_TRUE(lif.ends_with("12.34,\r\n")) << lif;
         },
         kNoCopy},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Scene s;
        if (row.beforeStart)
            row.beforeStart(s);
        s.start();
        if (row.act)
            row.act(s);
        EXPECT_EQ(s.status(), row.status);

        // Nothing outside the folders of the meeting and the program's own.
        for (const auto& path : s.everything()) {
            bool inside = false;
            for (const char* folder :
                 {"c:\\meet", "c:\\cam", "c:\\lif", "d:\\work", "c:\\prog", "c:\\a;b"})
                inside = inside || path == folder || path.starts_with(std::string(folder) + "\\");
            EXPECT_TRUE(inside) << path;
        }

        // Still running, and a good start list still converts.
        EXPECT_EQ(s.p.application.quits, 0);
        s.p.drives.makeFolder("c:\\cam");
        ASSERT_TRUE(s.frm->startListPanel.startListFolder.setPath("c:\\meet"));
        ASSERT_TRUE(s.frm->startListPanel.csvFolder.setPath("c:\\cam"));
        s.convertStartList("good.evt");
        EXPECT_TRUE(s.status().starts_with("Startlist.csv écrit dans c:\\cam (4 lignes, "))
            << s.status();
        EXPECT_EQ(s.p.drives.get("c:\\cam\\Startlist.csv"),
                  "\r\n\r\n12S2CAF;;;;;;;;100;100m CAF\r\n;;;4;123;Marie;DUPONT;ES LYON\r\n");
    }
}

} // namespace
} // namespace passerelle
