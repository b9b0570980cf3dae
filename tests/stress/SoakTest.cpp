// A long, messy meeting for the automatic mode, on the whole program without a front end:
// thousands of ticks of a clock that only the test moves, camera files that arrive at random
// moments (several at once, some still being written), converted files the camera operator
// deletes, races the judge corrects after their first save, a camera folder that goes away and
// comes back, and one change of the LOGICA result folder. Every camera file must be converted
// once, soon, whole, and in listing order within a tick; once more for each correction, and
// once more after the result folder changes.

#include "results/ResultConversion.h"
#include "startlist/StartListRun.h"

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#define PASSERELLE_SOAK_SMALL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PASSERELLE_SOAK_SMALL 1
#endif
#endif
#if defined(_WIN32)
#define PASSERELLE_SOAK_SMALL 1
#endif

namespace passerelle {
namespace {

using test::Program;
using Names = std::vector<std::string>;

#ifdef PASSERELLE_SOAK_SMALL
// Sanitizers and the Windows emulator run several times slower: a quarter of the meeting.
constexpr int kTicks = 1250;
constexpr int kFiles = 500;
#else
constexpr int kTicks = 5000;
constexpr int kFiles = 2000;
#endif

// The result files are flushed to the disk one by one, which a busy disk makes slow; the soak
// is about the automatic mode, so its drives live in memory where the system has that.
class DrivesInMemory {
public:
    DrivesInMemory() {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec))
            setTmpDir("/dev/shm");
    }
    ~DrivesInMemory() { setTmpDir(old_); }

private:
    static void setTmpDir(const std::string& value) {
#if defined(_WIN32)
        (void)value;
#else
        if (value.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", value.c_str(), 1);
#endif
    }
    std::string old_;
};

// A camera result file whose race-name line is `race`, with one result line per `results`.
std::string cameraFile(const std::string& race, int results) {
    std::string bytes;
    for (int n = 1; n <= 9; ++n)
        bytes += "OMEGA\r\n";
    bytes += race + "\r\n\r\n                       100 m\r\n\r\n\r\n";
    bytes += "Rang Cou Dossard Nom\r\n=====\r\n";
    for (int r = 1; r <= results; ++r)
        bytes += "  " + std::to_string(r) + " " + std::to_string(r) +
                 "     100 NOM             PRENOM          CLUB                      10.00\r\n";
    return bytes;
}

struct Conversion {
    int tick = 0;
    std::string name;
    std::string lifFolder;
    bool whole = false; // the camera file was complete when converted
};

class Meeting {
public:
    Meeting() : random_(20260613) {
        p.drives.makeFolder("d:\\cam");
        p.drives.makeFolder("d:\\lif");
        p.drives.makeFolder("d:\\lif2");
        p.drives.makeFolder("c:\\work");
        p.saveSettings(";c:\\;c:\\;d:\\cam;d:\\lif;c:\\work;0;\r\n");
        Conversions real;
        real.startList = convertStartList;
        real.result = [this](FileSystem& fs, const ResultInputs& in) {
            auto bytes = fs.readFile(in.clPath);
            auto outcome = convertResult(fs, in);
            // A file that gives no *.lif is read once more before it is judged (a writer that
            // paused in its header looks so): one conversion all the same.
            if (outcome.notCameraResult) {
                auto seen = notCameraAt_.find(in.clName);
                const bool again = seen != notCameraAt_.end() && tick - seen->second <= 12;
                notCameraAt_[in.clName] = again ? seen->second : tick;
                if (again)
                    return outcome;
            }
            conversions.push_back(
                {tick, in.clName, in.lifFolder, bytes && *bytes == finalBytes_[in.clName]});
            return outcome;
        };
        p.conversions = real;
        frm = &p.start();
    }

    Program p;
    MainWindow* frm = nullptr;
    int tick = 0;
    std::vector<Conversion> conversions;
    // The camera folder's listing after each tick that converted something.
    std::map<int, Names> listings;

    ResultPanel& panel() { return frm->resultPanel; }

    // A new name, unique with case ignored, that sorts anywhere among the others.
    std::string newName() {
        static const std::string alphabet =
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";
        for (;;) {
            std::string base;
            const auto length = 1 + random_() % 10;
            for (unsigned i = 0; i < length; ++i)
                base += alphabet[random_() % alphabet.size()];
            std::string lower = base;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (taken_.insert(lower).second)
                return base + ".cl";
        }
    }

    // The camera starts writing a file: complete at once, or over the next ticks.
    void drop(const std::string& name) {
        const int parts = random_() % 10 == 0 ? 2 + static_cast<int>(random_() % 3) : 1;
        const int results = 3 + static_cast<int>(random_() % 6);
        finalBytes_[name] = cameraFile(name.substr(0, name.size() - 3), results);
        growing_[name] = parts;
        grow(name);
    }

    // Writes the next part of each file being written; a file is done after its last part.
    void growFiles() {
        Names names;
        for (const auto& [name, g] : growing_)
            names.push_back(name);
        for (const auto& name : names)
            grow(name);
    }

    // The judge corrects a race the camera saved whole: the file is saved again at once, with
    // other results.
    void correct(const std::string& name) {
        auto& bytes = finalBytes_[name];
        const auto before = bytes;
        while (bytes == before)
            bytes =
                cameraFile(name.substr(0, name.size() - 3), 3 + static_cast<int>(random_() % 6));
        p.put("d:\\cam\\" + name, bytes, 0);
        lastWrite_[name] = tick;
        ++corrections_[name];
    }
    bool beingWritten(const std::string& name) const { return growing_.count(name) > 0; }

    const std::map<std::string, int>& lastWrite() const { return lastWrite_; }
    int corrections(const std::string& name) const {
        auto it = corrections_.find(name);
        return it == corrections_.end() ? 0 : it->second;
    }

    std::mt19937& random() { return random_; }

private:
    void grow(const std::string& name) {
        const int partsLeft = --growing_[name];
        const auto& whole = finalBytes_[name];
        // A part stops in the middle of a result line, as a camera's buffered writes do.
        const auto size = partsLeft == 0 ? whole.size() : whole.size() * 2 / (3 + partsLeft);
        p.put("d:\\cam\\" + name, whole.substr(0, size), 0);
        lastWrite_[name] = tick;
        if (partsLeft == 0)
            growing_.erase(name);
    }

    std::mt19937 random_;
    std::set<std::string> taken_;
    std::map<std::string, std::string> finalBytes_;
    std::map<std::string, int> notCameraAt_; // first read of a file that gives no *.lif
    std::map<std::string, int> growing_;     // parts still to write
    std::map<std::string, int> lastWrite_;
    std::map<std::string, int> corrections_;
};

TEST(Soak, EveryCameraFileIsConvertedOnceAndAgainPerCorrectionSoonWholeAndInListingOrder) {
    DrivesInMemory memory;
    Meeting m;
    auto& panel = m.panel();
    auto& random = m.random();

    // A few files wait in the camera folder before the mode is switched on.
    std::set<std::string> present; // files in the camera folder, converted or not
    for (int i = 0; i < 5; ++i) {
        auto name = m.newName();
        m.drop(name);
        present.insert(name);
    }
    m.frm->autoMode.autoModeButton.click();
    ASSERT_TRUE(m.frm->autoMode.isOn());

    // When each file arrives: spread over the meeting, often several in one tick, and none in
    // the last tenth so that the last ones are converted too.
    std::multimap<int, int> arrivals;
    for (int f = 5; f < kFiles; ++f) {
        int at = 1 + static_cast<int>(random() % (kTicks * 9 / 10));
        if (random() % 4 == 0)
            at = std::max(1, at - at % 25); // a burst: a whole heat's files at once
        arrivals.emplace(at, f);
    }
    // The camera folder is away for 20 ticks; the camera writes nothing meanwhile, and what
    // it would have written comes when the folder is back.
    const int awayFrom = kTicks * 2 / 5, awayUntil = awayFrom + 20;
    auto awayBetween = [&](int from, int to) {
        return std::max(0, std::min(to, awayUntil) - std::max(from, awayFrom));
    };
    const int lifChange = kTicks * 3 / 5;
    std::set<std::string> presentAtLifChange;
    std::set<std::string> convertedBeforeChange;
    std::string awayStatus;

    for (m.tick = 1; m.tick <= kTicks + 10; ++m.tick) {
        if (m.tick == awayFrom)
            std::filesystem::rename(m.p.drives.native("d:\\cam"), m.p.drives.native("d:\\away"));
        if (m.tick == awayUntil)
            std::filesystem::rename(m.p.drives.native("d:\\away"), m.p.drives.native("d:\\cam"));
        if (m.tick < awayFrom || m.tick >= awayUntil) {
            m.growFiles();
            auto from =
                m.tick == awayUntil ? arrivals.lower_bound(awayFrom) : arrivals.lower_bound(m.tick);
            for (auto it = from; it != arrivals.upper_bound(m.tick); ++it) {
                auto name = m.newName();
                m.drop(name);
                present.insert(name);
            }
            // The judge corrects a converted race now and then; not around the moment the
            // result folder changes, where the correction and the change make one conversion
            // (the file waits to be whole again either way), nor in the last ticks, like the
            // arrivals.
            const bool nearLifChange = m.tick > lifChange - 4 && m.tick <= lifChange + 3;
            if (random() % 6 == 0 && !m.conversions.empty() && !nearLifChange && m.tick <= kTicks) {
                auto race = m.conversions[random() % m.conversions.size()].name;
                // Only a race whose last save was converted already: a correction of one still
                // waited for is one conversion with it.
                int lastConverted = -1;
                for (const auto& c : m.conversions)
                    if (c.name == race)
                        lastConverted = c.tick;
                if (present.count(race) && !m.beingWritten(race) &&
                    m.tick - m.lastWrite().at(race) > 3 && lastConverted >= m.lastWrite().at(race))
                    m.correct(race);
            }
            // The operator tidies up now and then: a converted file is deleted (not one the
            // camera has just saved again).
            if (random() % 8 == 0 && !m.conversions.empty()) {
                auto victim = m.conversions[random() % m.conversions.size()].name;
                // Nor a file the new result folder still waits for.
                if (present.count(victim) && m.tick - m.lastWrite().at(victim) > 3 &&
                    !nearLifChange) {
                    std::filesystem::remove(m.p.drives.native("d:\\cam\\" + victim));
                    present.erase(victim);
                }
            }
        }
        if (m.tick == lifChange) {
            presentAtLifChange = present;
            for (const auto& c : m.conversions)
                convertedBeforeChange.insert(c.name);
            ASSERT_TRUE(panel.lifFolder.setPath("d:\\lif2"));
        }

        const auto before = m.conversions.size();
        m.p.clock.advanceMs(m.frm->autoMode.pollTimer.interval());
        ASSERT_TRUE(m.frm->autoMode.pollTimer.fire()) << m.tick;
        if (m.conversions.size() > before)
            m.listings[m.tick] = panel.cameraFiles.names();
        if (m.tick == awayFrom)
            awayStatus = test::lastJournalLine(*m.frm);
    }

    // Exactly once; once more for each correction, and for each file still there when the
    // result folder changed.
    std::map<std::string, int> count;
    for (const auto& c : m.conversions)
        ++count[c.name];
    EXPECT_EQ(count.size(), m.lastWrite().size()) << "files never converted";
    for (const auto& [name, lastWrite] : m.lastWrite()) {
        const bool again = presentAtLifChange.count(name) && convertedBeforeChange.count(name);
        EXPECT_EQ(count[name], 1 + m.corrections(name) + (again ? 1 : 0)) << name << [&] {
            std::string ticks;
            for (const auto& c : m.conversions)
                if (c.name == name)
                    ticks += " " + std::to_string(c.tick);
            return ticks + " last " + std::to_string(lastWrite) + " lifChange " +
                   std::to_string(lifChange);
        }();
    }

    long previousIndex = -1;
    int previousTick = -1;
    for (const auto& c : m.conversions) {
        // Whole: never while the camera was still writing it.
        EXPECT_TRUE(c.whole) << c.name << " at tick " << c.tick;
        EXPECT_EQ(c.lifFolder, c.tick < lifChange ? "d:\\lif\\" : "d:\\lif2\\") << c.name;
        // Soon: within three ticks of the camera's last write (the stability time, a little
        // over two seconds, rounded up to ticks), the folder's absence aside.
        const int last = m.lastWrite().at(c.name);
        if (!(c.tick >= lifChange && last < lifChange)) {
            EXPECT_LE(c.tick - last - awayBetween(last, c.tick), 3) << c.name;
        }
        // Within one tick, in the order the listing shows.
        if (c.tick == 0)
            continue; // the switch-on's own pass
        const auto& listing = m.listings.at(c.tick);
        auto at = std::find(listing.begin(), listing.end(), c.name);
        ASSERT_NE(at, listing.end()) << c.name;
        const long index = at - listing.begin();
        if (c.tick == previousTick) {
            EXPECT_GT(index, previousIndex) << "tick " << c.tick;
        }
        previousTick = c.tick;
        previousIndex = index;
    }

    // The folder's absence was said, and did not stop the mode.
    EXPECT_TRUE(awayStatus.ends_with("  impossible de lire le dossier d:\\cam : introuvable"))
        << awayStatus;
    // Still running, with nothing left waiting.
    EXPECT_TRUE(m.frm->autoMode.isOn());
    EXPECT_TRUE(m.frm->autoMode.pollTimer.enabled());
    EXPECT_TRUE(m.frm->autoMode.waitingFiles().empty());
}

} // namespace
} // namespace passerelle
