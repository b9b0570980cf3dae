// The camera model changed while the mode runs reaches Startlist.csv at once.

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::Program;

const std::string kList = "12,1,2,100m CAF\r\n"
                          ",11,3,DUPONT,Marie,ES LYON\r\n"
                          "13,4,1,200m CAM\r\n"
                          ",21,2,DURAND,Luc,US METZ\r\n";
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
};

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

} // namespace
} // namespace passerelle
