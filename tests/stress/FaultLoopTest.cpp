// Failing writes through the whole program: the 1st, 2nd, 3rd ... file operation of an
// automatic-mode pass and of each settings save fails, until one runs through with nothing
// failing. Each time every output must be the previous file or the complete new one, no
// temporary file may stay behind, the program must go on, and what failed must be said.
// (The conversions' own loops, on their outputs alone, are with their tests.)

#include "MeetingScene.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::cameraFile;
using test::Scene;
using Names = std::vector<std::string>;

// Every file name on the drives that looks like a temporary sibling of an output.
Names temporaries(Scene& s) {
    Names found;
    for (const auto& path : s.everything())
        if (path.ends_with(".tmp"))
            found.push_back(path);
    return found;
}

TEST(FaultLoop, AutomaticPassLeavesEachResultFileOldOrNewAndSaysWhatFailed) {
    const Names races = {"100m CAF", "200m CAM", "400m SEM"};
    const Names lifs = {"c:\\lif\\100M CAF.lif", "c:\\lif\\200M CAM.lif", "c:\\lif\\400M SEM.lif"};
    // What each *.lif holds when its camera file converts without a StarlistTemp copy.
    Names fresh;
    {
        Scene s;
        for (std::size_t i = 0; i < races.size(); ++i)
            s.p.put("c:\\cam\\" + std::to_string(i + 1) + "S1.cl", cameraFile(races[i]));
        s.start();
        s.switchOn();
        for (const auto& lif : lifs)
            fresh.push_back(s.p.drives.get(lif));
    }

    // The same races converted before: their files are replaced when nothing fails. (One that
    // cannot be read is kept, and the results go beside it.)
    Names old;
    for (const auto& f : fresh)
        old.push_back(f.substr(0, f.find("\r\n") + 2) + "old,\r\n");

    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        Scene s;
        for (std::size_t i = 0; i < races.size(); ++i) {
            s.p.put("c:\\cam\\" + std::to_string(i + 1) + "S1.cl", cameraFile(races[i]));
            s.p.drives.put(lifs[i], old[i]);
        }
        s.start();
        std::vector<std::string> said;
        s.frm->resultPanel.converted.connect([&](const ResultRun& run) {
            for (const auto& problem : run.outcome.report.problems)
                said.push_back(problem.message);
            for (const auto& note : run.outcome.report.notes)
                said.push_back(note);
        });
        // The program's own state file, saved as the mode switches on, tells its failure in
        // the journal.
        s.frm->journal.added.connect(
            [&](const JournalEntry& entry) { said.push_back(entry.text); });

        const auto logged = s.faulty.log().size();
        s.faulty.failOperation(n);
        s.switchOn();
        const bool failed = s.faulty.failed();
        s.faulty.failOperation(0);

        for (std::size_t i = 0; i < lifs.size(); ++i) {
            auto lif = s.p.drives.get(lifs[i]);
            EXPECT_TRUE(lif == old[i] || lif == fresh[i]) << lifs[i] << ": " << lif;
        }
        EXPECT_EQ(temporaries(s), Names{});
        // Still on, and a new camera file is still converted.
        EXPECT_TRUE(s.frm->autoMode.isOn());
        s.p.put("c:\\cam\\9S1.cl", cameraFile("800m CAF"));
        s.tick();
        s.settle();
        EXPECT_TRUE(s.p.drives.exists("c:\\lif\\800M CAF.lif"));
        if (!failed) {
            for (std::size_t i = 0; i < lifs.size(); ++i)
                EXPECT_EQ(s.p.drives.get(lifs[i]), fresh[i]);
            break;
        }
        // The operation that failed is named in what the conversions said.
        const auto& what = s.faulty.log()[logged + static_cast<std::size_t>(n - 1)];
        const auto verb = what.substr(0, what.find(' '));
        auto path = what.substr(what.find(' ') + 1);
        // A failure on a temporary sibling is said under the name of the file being written.
        if (auto name = path.rfind("\\~"); name != std::string::npos && path.ends_with(".tmp")) {
            path.erase(name + 1, 1);
            path.erase(path.rfind('.', path.size() - 5));
        }
        const auto message = "échec simulé (" + verb + ") " + path;
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) {
            return m.find(message) != std::string::npos;
        })) << message;
    }
}

TEST(FaultLoop, SettingsSavesLeaveTheOldLineOrTheNewOne) {
    struct Save {
        const char* what;
        void (*prepare)(Scene&); // what comes before, with nothing failing
        void (*press)(Scene&);
        bool quitsWhenFailed; // the exit button ends the program even when the save failed
    };
    const Save saves[] = {
        {"Sortir", [](Scene&) {}, [](Scene& s) { s.frm->exitButton.click(); }, true},
        {"Validation",
         [](Scene& s) {
             s.frm->optionsMenu.click();
             s.frm->workingFolderDialog.activate();
         },
         [](Scene& s) { s.frm->workingFolderDialog.validateButton.click(); }, false},
        {"closing the window", [](Scene&) {}, [](Scene& s) { s.frm->requestClose(); }, true},
    };
    const std::string oldLine = ";c:\\meet;c:\\cam;c:\\cam;c:\\lif;d:\\work;0;\r\n";
    const std::string newLine = ";c:\\meet;c:\\cam;c:\\cam;c:\\lif;d:\\work;1;\r\n";
    for (const auto& save : saves) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(std::string(save.what) + " " + std::to_string(n));
            Scene s;
            s.start();
            s.frm->cameraModelBox.setValue(1);
            save.prepare(s);
            s.faulty.failOperation(n);
            save.press(s);
            const bool failed = s.faulty.failed();
            s.faulty.failOperation(0);

            const auto saved = s.p.savedSettings();
            EXPECT_TRUE(saved == oldLine || saved == newLine) << saved;
            // Nothing half written is left beside the files (the program's state file may
            // have been saved too).
            auto names = s.p.drives.namesIn("c:\\prog\\TmpOmega");
            std::erase(names, "Passerelle.ini");
            EXPECT_EQ(names, (Names{"Journal.txt", "TempDir.ini"}));
            if (!failed) {
                EXPECT_EQ(saved, newLine);
                break;
            }
            if (save.quitsWhenFailed) {
                EXPECT_EQ(s.p.application.quits, 1);
            } else {
                // The dialog stays open and says why; the next press saves.
                EXPECT_EQ(s.p.application.quits, 0);
                EXPECT_TRUE(s.status().starts_with("réglages non enregistrés : ")) << s.status();
                EXPECT_NE(s.status().find("échec simulé"), std::string::npos) << s.status();
                s.frm->workingFolderDialog.validateButton.click();
                EXPECT_EQ(s.p.savedSettings(), newLine);
            }
        }
    }
}

} // namespace
} // namespace passerelle
