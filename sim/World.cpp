#include "sim/World.h"

#include "platform/ContentHash.h"
#include "platform/Pause.h"
#include "platform/WinPath.h"
#include "results/ResultConversion.h"
#include "startlist/StartListRun.h"
#include "wholefile/WholeFile.h"

#include "sim/ModeAdapter.h"
#include "sim/SimFileSystem.h"
#include "sim/SimPlatform.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace passerelle::sim {

namespace {

constexpr int kOurPc = 0;
constexpr int kCameraPc = 1;
constexpr int kLogicaPc = 2;

const std::string kApp = "c:\\prog";
const std::string kWork = "c:\\work";
const std::string kCam = "k:\\cam";
const std::string kMeet = "m:\\meet";
const std::string kLif = "m:\\lif";
const std::string kLif2 = "m:\\lif2";
const std::string kEvt = "m:\\meet\\meeting.evt";
const std::string kEvt2 = "m:\\meet\\jour2.evt";
const std::string kCsv = "k:\\cam\\Startlist.csv";

std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(bytes.substr(at));
            break;
        }
        out.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line, char separator = ',') {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        auto comma = line.find(separator, at);
        out.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return out;
        at = comma + 1;
    }
}

std::string clock(std::int64_t ns) {
    auto ms = ns / kMs;
    char text[32];
    std::snprintf(text, sizeof text, "%03lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(ms / 3'600'000), static_cast<long long>(ms / 60'000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// --- the meeting ------------------------------------------------------------------------------

struct Competitor {
    int bib = 0;
    int lane = 0;
    std::string last, first, club;
};

struct Race {
    int number = 0;
    int round = 1;
    int heat = 1;
    std::string name;
    std::vector<Competitor> competitors;
};

const char* const kLastNames[] = {"DUPONT", "MARTIN", "BERNARD", "PETIT",  "DURAND", "LEROY",
                                  "MOREAU", "SIMON",  "LAURENT", "MICHEL", "GARCIA", "ROUX"};
const char* const kFirstNames[] = {"Marie", "Paul", "Léa",   "Hugo", "Chloé",
                                   "Louis", "Emma", "Jules", "Inès", "Noah"};
const char* const kClubs[] = {"ES LYON",        "AC PARIS", "US TALENCE",
                              "SA MONTPELLIER", "EA CERGY", "CA MONTREUIL"};
const char* const kEvents[] = {"100m", "200m", "400m", "100m haies", "800m", "1500m", "4x100m"};
const char* const kCategories[] = {"CAF", "CAM", "JUF", "JUM", "SEF", "SEM"};

std::string windows1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size()) {
            out += static_cast<char>(static_cast<unsigned char>(utf8[i + 1]) + 0x40);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string evtBytes(const std::vector<Race>& races) {
    std::string out;
    for (const auto& r : races) {
        out += std::to_string(r.number) + "," + std::to_string(r.round) + "," +
               std::to_string(r.heat) + "," + r.name + "\r\n";
        for (const auto& c : r.competitors)
            out += "," + std::to_string(c.bib) + "," + std::to_string(c.lane) + "," + c.last + "," +
                   windows1252(c.first) + "," + c.club + "\r\n";
    }
    return out;
}

// A race as the camera knows it from its start list.
struct CameraRace {
    std::string raceId;
    std::string name;
    std::vector<Competitor> competitors;
};

// Lays `text` out from column `col` (counted from 1), as the camera prints its columns.
void place(std::string& line, std::size_t col, const std::string& text) {
    if (line.size() < col - 1 + text.size())
        line.resize(col - 1 + text.size(), ' ');
    line.replace(col - 1, text.size(), text);
}

std::string resultLine(int rank, const Competitor& c, const std::string& time) {
    std::string line(73, ' ');
    auto r = std::to_string(rank);
    place(line, 4 - r.size(), r);
    place(line, 7, std::to_string(c.lane % 10));
    auto bib = std::to_string(c.bib);
    place(line, 14 - bib.size(), bib);
    place(line, 15, c.last.substr(0, 16));
    place(line, 32, c.first.substr(0, 14));
    place(line, 47, c.club.substr(0, 26));
    place(line, 74, time);
    return line;
}

std::string cameraFile(const CameraRace& race, const std::vector<Competitor>& finishers,
                       const std::string& time) {
    std::string bytes;
    for (int n = 1; n <= 9; ++n)
        bytes += "OMEGA\r\n";
    bytes += race.name + "\r\n\r\n                       100 m\r\n\r\n\r\nRang Cou Dossard Nom\r\n"
                         "=====\r\n";
    int rank = 1;
    for (const auto& c : finishers)
        bytes += resultLine(rank++, c, time) + "\r\n";
    return bytes;
}

// A time unique to one saved version of a camera file: every result line of it carries this
// time, so that a *.lif tells which version it came from.
std::string markerTime(long version) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", (10 + version / 100) % 1000000, version % 100);
    return text;
}

// --- what whole inputs convert to -------------------------------------------------------------

// A file system for the oracle's own conversions: no time, no faults.
class QuietHost final : public FileSystemHost {
public:
    std::int64_t callTimeNs() override { return 0; }
    void waitUntil(std::int64_t) override {}
    void charge(std::int64_t) override {}
    std::int64_t wallOf(int, std::int64_t) override { return PcClock::kEpochNs; }
    void blockingCall(const std::string&) override {}
    void folderChanged(const std::string&, const FolderEvent&, bool) override {}
    void fileVersion(const std::string&, const std::string&) override {}
};

// How an input version came to be one a reader may take as whole.
enum class Excuse {
    None,     // its writer finished it
    Paused,   // its writer left it alone longer than the stability time, then went on
    ByHand,   // the operator converted it by hand while its writer was at it
    Reopened, // its writer closed it, left it past the short time, then opened it again
};

// What every whole input version converts to, by the real conversions on a quiet file system.
// A file its writer left alone long enough, or closed for a moment, is whole for every reader
// as it was then: its conversion is allowed, under the excuse that says how it came about.
class Oracle {
public:
    Oracle() {
        fs_.addVolume({"c:", kOurPc});
        fs_.addVolume({"k:", kCameraPc});
        fs_.addVolume({"m:", kLogicaPc});
        for (const auto& f : {kWork, kCam, kMeet, kLif})
            fs_.makeFolder(f);
    }

    struct StartListVersion {
        std::string csv;                           // Startlist.csv
        std::map<std::string, std::string> copies; // "Temp<RaceId>" -> bytes
        std::vector<CameraRace> races;
    };

    // A start list saved whole: what it converts to.
    const StartListVersion& startList(const std::string& bytes, Excuse excuse = Excuse::None) {
        auto h = contentHash(bytes);
        if (auto it = startLists_.find(h); it != startLists_.end()) {
            excuse_(it->second.csv, excuse);
            for (const auto& [name, copy] : it->second.copies)
                excuse_(copy, excuse);
            return it->second;
        }
        const std::string evt = kMeet + "\\x.evt";
        fs_.put(evt, kLogicaPc, bytes);
        for (const auto& name : fs_.namesIn(kWork))
            fs_.removeActor(kWork + "\\" + name);
        fs_.removeActor(kCsv);
        StartListInputs in;
        in.evtPath = evt;
        in.cameraFolder = kCam;
        in.workFolder = kWork;
        convertStartList(fs_, in);
        StartListVersion v;
        v.csv = fs_.bytesOf(kCsv).value_or("");
        for (const auto& name : fs_.namesIn(kWork)) {
            auto copy = fs_.bytesOf(kWork + "\\" + name).value_or("");
            v.copies[name] = copy;
            copyHashes_[name].insert(contentHash(copy));
            copies_[name.substr(4)].insert(copy);
            excuse_(copy, excuse);
        }
        if (fs_.bytesOf(kCsv)) {
            csvHashes_.insert(contentHash(v.csv));
            excuse_(v.csv, excuse);
        }
        // The races as the camera reads them from Startlist.csv.
        for (const auto& line : lines(v.csv)) {
            auto f = fields(line, ';');
            if (f.size() < 8)
                continue;
            if (!f[0].empty()) {
                v.races.push_back({f[0], f.back(), {}});
            } else if (!v.races.empty()) {
                Competitor c;
                c.lane = std::atoi(f[3].c_str());
                c.bib = std::atoi(f[4].c_str());
                c.first = f[5];
                c.last = f[6];
                c.club = f[7];
                v.races.back().competitors.push_back(c);
            }
        }
        return startLists_.emplace(h, std::move(v)).first->second;
    }

    // None: not allowed at all; else the best excuse of the versions it converts.
    std::optional<Excuse> csvAllowed(const std::string& bytes) const {
        if (!csvHashes_.count(contentHash(bytes)))
            return std::nullopt;
        return excuseOf(bytes);
    }
    std::optional<Excuse> copyAllowed(const std::string& name, const std::string& bytes) const {
        auto it = copyHashes_.find(name);
        if (it == copyHashes_.end() || !it->second.count(contentHash(bytes)))
            return std::nullopt;
        return excuseOf(bytes);
    }

    // A camera file saved whole (or left as whole, under an excuse).
    void cameraFile(const std::string& name, const std::string& bytes, const std::string& marker,
                    Excuse excuse = Excuse::None) {
        // Cut short, its *.lif may hold no result, or a last one without the time: no marker.
        if (excuse != Excuse::None && !marker.empty())
            cameraFile(name, bytes, "", excuse);
        cl_.push_back({name, bytes, excuse});
        if (marker.empty())
            unmarked_.push_back(cl_.size() - 1);
        else
            byMarker_[marker].push_back(cl_.size() - 1);
    }

    // Whether `lif` is what one camera file version gives with one of its race's copies,
    // converted by hand or by the automatic mode (which keeps a renamed race's own number), and
    // the best excuse among those versions (None when one was finished by its writer).
    std::optional<Excuse> lifAllowed(const std::string& lif) {
        auto marker = markerOf(lif);
        const auto& candidates = marker.empty() ? unmarked_ : byMarker_[marker];
        std::optional<Excuse> best;
        for (auto i : candidates) {
            if (best && cl_[i].excuse >= *best)
                continue;
            auto raceId = winpath::baseName(cl_[i].name);
            std::vector<const std::string*> temps{nullptr};
            for (const auto& t : copies_[raceId])
                temps.push_back(&t);
            for (const auto* t : temps)
                for (bool ownRace : {false, true})
                    if (auto got = lifOf(i, t, ownRace); got && *got == lif) {
                        best = cl_[i].excuse;
                        break;
                    }
        }
        return best;
    }

    // The time every result line of a *.lif carries when they all carry the same; "" if not.
    static std::string markerOf(const std::string& lif) {
        auto ls = lines(lif);
        std::string marker;
        for (std::size_t i = 1; i < ls.size(); ++i) {
            auto f = fields(ls[i]);
            if (f.size() < 7)
                return {};
            if (i > 1 && f[6] != marker)
                return {};
            marker = f[6];
        }
        return marker;
    }

private:
    std::optional<std::string> lifOf(std::size_t clIndex, const std::string* temp, bool ownRace) {
        auto key = std::tuple{clIndex, temp ? contentHash(*temp) : 0, ownRace};
        if (auto it = lifs_.find(key); it != lifs_.end())
            return it->second;
        const auto& cl = cl_[clIndex];
        auto raceId = winpath::baseName(cl.name);
        for (const auto& name : fs_.namesIn(kWork))
            fs_.removeActor(kWork + "\\" + name);
        for (const auto& name : fs_.namesIn(kLif))
            fs_.removeActor(kLif + "\\" + name);
        if (temp)
            fs_.put(kWork + "\\Temp" + raceId, kOurPc, *temp);
        fs_.put(kCam + "\\" + cl.name, kCameraPc, cl.bytes);
        ResultInputs in;
        in.clPath = kCam + "\\" + cl.name;
        in.clName = cl.name;
        in.lifFolder = kLif + "\\";
        in.workFolder = kWork;
        in.ownRace = ownRace;
        auto out = convertResult(fs_, in);
        std::optional<std::string> lif;
        if (!out.lifPath.empty())
            lif = fs_.bytesOf(out.lifPath);
        fs_.removeActor(in.clPath);
        lifs_[key] = lif;
        return lif;
    }

    QuietHost host_;
    SimFileSystem fs_{host_};
    std::map<std::uint64_t, StartListVersion> startLists_;
    std::set<std::uint64_t> csvHashes_;
    std::map<std::string, std::set<std::uint64_t>> copyHashes_;
    std::map<std::string, std::set<std::string>> copies_; // by RaceId
    void excuse_(const std::string& output, Excuse excuse) {
        auto h = contentHash(output);
        auto it = excuses_.find(h);
        if (it == excuses_.end() || excuse < it->second)
            excuses_[h] = excuse;
    }
    Excuse excuseOf(const std::string& output) const {
        auto it = excuses_.find(contentHash(output));
        return it == excuses_.end() ? Excuse::None : it->second;
    }

    std::map<std::uint64_t, Excuse> excuses_; // start-list outputs, by hash
    struct Cl {
        std::string name, bytes;
        Excuse excuse = Excuse::None;
    };
    std::vector<Cl> cl_;
    std::map<std::string, std::vector<std::size_t>> byMarker_;
    std::vector<std::size_t> unmarked_;
    std::map<std::tuple<std::size_t, std::uint64_t, bool>, std::optional<std::string>> lifs_;
};

// --- the world --------------------------------------------------------------------------------

class World final : public FileSystemHost {
public:
    explicit World(const SimOptions& options)
        : options_(options), random_(options.seed), logica_(random_.split()),
          camera_(random_.split()), operator_(random_.split()), faults_(random_.split()),
          watchRandom_(random_.split()) {}

    SimOutcome run();

    // --- the file system's host ---
    std::int64_t callTimeNs() override { return world_.callTime(); }
    void waitUntil(std::int64_t ns) override {
        if (world_.running)
            world_.running->elapsed = std::max(world_.running->elapsed, ns - world_.now());
    }
    void charge(std::int64_t ns) override {
        if (world_.running)
            world_.running->elapsed += ns;
    }
    std::int64_t wallOf(int pc, std::int64_t ns) override { return pcs_[pc].wallAt(ns); }
    void blockingCall(const std::string& what) override {
        if (!world_.running && reacting_)
            fail("le fil de la fenêtre fait un appel qui peut bloquer : " + what);
    }
    void folderChanged(const std::string& folder, const FolderEvent& event, bool close) override {
        if (program_)
            for (auto* w : program_->watchers())
                w->heard(folder, event, close);
    }
    void fileVersion(const std::string& path, const std::string& bytes) override;

private:
    void note(const std::string& what) {
        char head[64];
        std::snprintf(head, sizeof head, "[%s #%llu] ", clock(world_.now()).c_str(),
                      static_cast<unsigned long long>(world_.steps()));
        trace_.push_back(head + what);
        if (trace_.size() > traceLines_)
            trace_.pop_front();
    }
    void fail(const std::string& what) {
        if (out_.failed)
            return;
        out_.failed = true;
        char head[96];
        std::snprintf(head, sizeof head, "graine %llu, étape %llu, t=%s : ",
                      static_cast<unsigned long long>(options_.seed),
                      static_cast<unsigned long long>(world_.steps()), clock(world_.now()).c_str());
        out_.failure = head + what;
        out_.step = world_.steps();
        note("ÉCHEC " + what);
        dump();
    }
    // A version published from a file its writer had only paused in. A pause past the
    // stability time cannot be told from the end of a file: the rest comes as a correction. A
    // writer that closes its file and opens it again fools the short stability time of its
    // folder once; after that the folder must wait the full time until the program restarts.
    void excused(Excuse excuse, const std::string& folder, const std::string& path) {
        if (excuse == Excuse::Paused)
            note("  (" + path +
                 " : de ce que l'écrivain avait laissé plus longtemps que le "
                 "temps de stabilité ; le reste suit)");
        if (excuse == Excuse::ByHand)
            note("  (" + path + " : converti à la main pendant que l'écrivain l'écrivait)");
        if (excuse != Excuse::Reopened)
            return;
        note("  (" + path + " : de ce que l'écrivain avait fermé avant de le rouvrir)");
        if (++reopenedTaken_[{out_.programRuns, folder}] > 1)
            fail(path + " : une deuxième version partielle d'un fichier fermé puis rouvert dans " +
                 folder + " pendant la même session : le temps court aurait dû être perdu");
    }
    // Every file as the failure found it, into the folder PASSERELLE_SIM_DUMP names.
    void dump() {
        const char* to = std::getenv("PASSERELLE_SIM_DUMP");
        if (!to)
            return;
        for (const auto& path : fs_.allFiles()) {
            auto name = path;
            for (auto& c : name)
                if (c == '\\' || c == ':')
                    c = '_';
            std::ofstream(std::string(to) + "/" + name, std::ios::binary)
                << fs_.bytesOf(path).value_or("");
        }
    }

    void setUp();
    void startProgram();
    void day(int index);
    void endOfDay(int index, std::int64_t end);
    void checkQuiet(int index);

    // A writer saves `bytes` under `path` in one of the ways real writers do; `whole` runs once
    // the last byte is in and the file closed.
    // `paused`, when given, hears of each moment the writer leaves a part of the file long
    // enough for a reader to take it as whole (what the file held then, and how).
    using Paused = std::function<void(const std::string&, Excuse)>;
    void save(Random& r, const std::string& path, int pc, const std::string& bytes,
              std::function<void()> whole, Paused paused = {});
    void logicaExport();
    void logicaChange();
    void cameraRace();
    void cameraCorrection(const std::string& name, CameraRace race);
    void cameraJunk();
    void operatorAct();
    void fault();
    void restart(bool crash);
    // After a start that left the folders other than the meeting's (a share away while the
    // settings were restored), the operator reads the journal, chooses them again and puts the
    // mode back on; while a share is still away, he tries again a little later.
    void operatorChecksFolders();
    bool foldersAsTheMeetingHasThem() const {
        return program_->cameraFolder() == kCam &&
               (program_->lifFolder() == kLif || program_->lifFolder() == kLif2) &&
               program_->followedStartList() == startListChosen_;
    }
    bool programUses(const std::string& drive) const {
        for (const auto& path :
             {program_->cameraFolder(), program_->lifFolder(), program_->followedStartList()})
            if (lower(path).rfind(lower(drive) + "\\", 0) == 0)
                return true;
        return false;
    }
    // The operator must know that a share stopped answering, and that it answers again: with
    // the mode on the whole time, both are said of a hang long enough to be noticed.
    void expectSaidOfHang(const std::string& drive, std::int64_t from, std::int64_t until);
    bool saidBetween(const std::string& words, const std::string& drive, std::int64_t from,
                     std::int64_t until) const {
        // The journal names the folder or the file the held-up work was on, capitalised at
        // the start of its line.
        for (const auto& [at, text] : said_)
            if (at >= from && at <= until && text.find(words) != std::string::npos &&
                lower(text).find(lower(drive) + "\\") != std::string::npos)
                return true;
        return false;
    }

    std::string versionText(const std::string& bytes) const {
        return std::to_string(bytes.size()) + " octets, empreinte " +
               std::to_string(contentHash(bytes) % 100000);
    }

    SimOptions options_;
    Random random_;
    Random logica_, camera_, operator_, faults_, watchRandom_;
    Scheduler world_;
    PcClock pcs_[3];
    SimFileSystem fs_{*this};
    SimClock ourClock_{world_, pcs_[kOurPc]};
    std::unique_ptr<ProgramUnderTest> program_;
    bool notifications_ = true;
    WatchProfile profile_;
    Oracle oracle_;
    std::deque<std::string> trace_;
    std::string worldLine_;
    std::size_t traceLines_ = std::getenv("PASSERELLE_SIM_TRACE")
                                  ? std::strtoul(std::getenv("PASSERELLE_SIM_TRACE"), nullptr, 10)
                                  : 400;
    SimOutcome out_;
    bool reacting_ = false;

    bool active_ = false; // the actors are at work
    std::set<std::string> writing_;
    std::int64_t faultsUntil_ = 0;

    // LOGICA
    std::vector<Race> meeting_;
    int nextRaceNumber_ = 1;
    std::map<std::string, std::string> latestWhole_; // input path -> bytes of its last whole save
    // The camera
    std::vector<CameraRace> cameraRaces_;
    std::size_t nextRace_ = 0;
    long nextMarker_ = 1;
    std::set<std::string> markedNames_; // camera files whose latest whole version has results
    // The checks
    std::map<std::string, std::uint64_t> published_; // output path -> hash of what it holds
    std::string startListChosen_ = kEvt;             // the start list the operator last chose
    int byHand_ = 0; // publications the operator asked for, which may repeat what is there
    // A file the operator converted by hand: until when its writer's pauses are his race.
    std::map<std::string, std::int64_t> byHandUntil_;
    std::map<std::string, std::deque<std::int64_t>> warnings_;
    std::map<std::pair<long, std::string>, int> reopenedTaken_; // by program run and folder
    std::deque<std::pair<std::int64_t, std::string>> said_;     // the journal's lines, lately
    ScopedConnection journal_;
};

void World::fileVersion(const std::string& path, const std::string& bytes) {
    if (!world_.running && !reacting_ && !program_)
        return;
    const auto name = winpath::fileName(path);
    const auto folder = winpath::parentOf(path);
    const bool lif = (folder == kLif || folder == kLif2) && endsWith(lower(name), ".lif");
    const bool csv = path == kCsv;
    const bool copy = folder == kWork && name.rfind("Temp", 0) == 0;
    if (!lif && !csv && !copy)
        return;
    const auto h = contentHash(bytes);
    if (lif) {
        ++out_.lifVersions;
        auto marker = Oracle::markerOf(bytes);
        note("publié " + path + " (temps " + (marker.empty() ? "-" : marker) + ", " +
             versionText(bytes) + ")");
        auto allowed = oracle_.lifAllowed(bytes);
        if (!allowed)
            fail(path + " n'est la conversion d'aucune version entière d'un fichier caméra (" +
                 versionText(bytes) + ")");
        else
            excused(*allowed, kCam, path);
        // LOGICA imports what it sees, holding the file while it reads.
        if (logica_.chance(600)) {
            auto at = world_.callTime() + logica_.between(50, 2000) * kMs;
            auto until = at + logica_.between(50, 1500) * kMs;
            world_.at(at, [this, path, until] { fs_.hold(path, until); });
        }
    } else if (csv) {
        ++out_.csvVersions;
        note("publié " + path + " (" + versionText(bytes) + ")");
        auto allowed = oracle_.csvAllowed(bytes);
        if (!allowed)
            fail(path + " n'est la conversion d'aucune version entière d'une liste de départ (" +
                 versionText(bytes) + ")");
        else
            excused(*allowed, kMeet, path);
        if (camera_.chance(300)) {
            auto at = world_.callTime() + camera_.between(50, 3000) * kMs;
            auto until = at + camera_.between(50, 800) * kMs;
            world_.at(at, [this, path, until] { fs_.hold(path, until); });
        }
    } else if (auto allowed = oracle_.copyAllowed(name, bytes); !allowed) {
        fail(path + " n'est la copie d'aucune version entière d'une liste de départ (" +
             versionText(bytes) + ")");
    }
    auto before = published_.find(path);
    if (before != published_.end() && before->second == h && !bytes.empty() && (lif || csv)) {
        if (byHand_ > 0)
            --byHand_;
        else
            fail(path + " publié de nouveau avec les mêmes octets (un doublon pour " +
                 (lif ? std::string("LOGICA") : std::string("la caméra")) + ")");
    }
    published_[path] = h;
}

void World::setUp() {
    auto& r = random_;
    // Clocks: the other PCs are off by up to five minutes either way.
    pcs_[kCameraPc].offsetNs = r.between(-300, 300) * kSecond + r.between(0, 999) * kMs;
    pcs_[kLogicaPc].offsetNs = r.between(-300, 300) * kSecond + r.between(0, 999) * kMs;
    const std::int64_t grains[] = {2 * kSecond, kSecond, 100};
    const std::int64_t caches[] = {0, 0, 2 * kSecond, 10 * kSecond};
    fs_.addVolume({"c:", kOurPc, 100, 0, false});
    const bool mild = options_.mild;
    fs_.addVolume({"k:", kCameraPc, grains[r.below(3)], mild ? 0 : caches[r.below(4)], true});
    fs_.addVolume({"m:", kLogicaPc, grains[r.below(3)], mild ? 0 : caches[r.below(4)], true});
    for (const auto& f : {kApp + "\\TmpOmega", kWork, kCam, kMeet, kLif, kLif2})
        fs_.makeFolder(f);
    notifications_ = r.chance(700);
    // Mild: a system that tells closes, or none at all (the looks do the work).
    profile_.reportsClose = mild || r.chance(500);
    profile_.maxDelayNs = r.between(1, 400) * kMs;
    profile_.duplicatePerThousand = static_cast<int>(r.below(100));
    profile_.reorderPerThousand = static_cast<int>(r.below(100));
    // Systems say when they dropped notices (an overflow): none is lost without a word.
    profile_.lossPerThousand = 0;
    // Mild: no overflow (a watch set up anew forgets to compare the bytes of what it converted:
    // a correction of the same size and time is lost, a known fault).
    profile_.overflowPerThousand = mild ? 0 : static_cast<int>(r.below(5));
    worldLine_ = std::string("monde : notifications ") + (notifications_ ? "oui" : "non") +
                 (profile_.reportsClose ? " (fermetures dites)" : " (sans fermetures)") +
                 ", caméra k: grain " + std::to_string(fs_.volumeOf("k:")->granularityNs / kMs) +
                 " ms, cache " + std::to_string(fs_.volumeOf("k:")->cacheNs / kMs) +
                 " ms ; LOGICA m: grain " +
                 std::to_string(fs_.volumeOf("m:")->granularityNs / kMs) + " ms, cache " +
                 std::to_string(fs_.volumeOf("m:")->cacheNs / kMs) + " ms" + ", horloges caméra " +
                 std::to_string(pcs_[kCameraPc].offsetNs / kMs) + " ms, LOGICA " +
                 std::to_string(pcs_[kLogicaPc].offsetNs / kMs) + " ms";

    // The meeting: races of 4 to 8, two heats of some events under one name.
    for (int i = 0; i < 24; ++i) {
        Race race;
        race.number = nextRaceNumber_++;
        race.round = 1 + static_cast<int>(logica_.below(2));
        race.heat = 1;
        race.name = std::string(kEvents[logica_.below(7)]) + " " + kCategories[logica_.below(6)];
        if (!meeting_.empty() && logica_.chance(200)) {
            race.name = meeting_.back().name;
            race.heat = meeting_.back().heat + 1;
        }
        const int n = static_cast<int>(logica_.between(4, 8));
        for (int lane = 1; lane <= n; ++lane)
            race.competitors.push_back({static_cast<int>(100 + race.number * 10 + lane), lane,
                                        kLastNames[logica_.below(12)],
                                        kFirstNames[logica_.below(10)], kClubs[logica_.below(6)]});
        meeting_.push_back(race);
    }
    auto first = evtBytes(meeting_);
    fs_.put(kEvt, kLogicaPc, first);
    latestWhole_[kEvt] = first;
    cameraRaces_ = oracle_.startList(first).races;
    std::vector<Race> other(meeting_.begin(), meeting_.begin() + 6);
    auto second = evtBytes(other);
    fs_.put(kEvt2, kLogicaPc, second);
    latestWhole_[kEvt2] = second;
    oracle_.startList(second);
    // The settings as the operator left them: the start lists' folder, the camera's folder
    // for Startlist.csv and for its results, LOGICA's results, the working folder.
    fs_.put(kApp + "\\TmpOmega\\TempDir.ini", kOurPc,
            ";" + kMeet + ";" + kCam + ";" + kCam + ";" + kLif + ";" + kWork + ";0;\r\n");
}

void World::startProgram() {
    ++out_.programRuns;
    note("le programme démarre");
    ProgramParts parts{world_,
                       fs_,
                       ourClock_,
                       kApp,
                       notifications_,
                       profile_,
                       watchRandom_.split(),
                       [this](bool on) {
                           reacting_ = on;
                       }};
    program_ = std::make_unique<ProgramUnderTest>(std::move(parts));
    journal_ = program_->onJournal([this](JournalKind kind, const std::string& text) {
        note("journal : " + text);
        said_.emplace_back(world_.now(), text);
        while (said_.size() > 2000)
            said_.pop_front();
        if (kind != JournalKind::Warning && kind != JournalKind::Failed)
            return;
        // The same warning again and again is no news to the operator: it hides the next one.
        auto& times = warnings_[text];
        times.push_back(world_.now());
        while (!times.empty() && times.front() < world_.now() - 120 * kSecond)
            times.pop_front();
        if (times.size() > 5)
            fail("le journal répète « " + text + " » " + std::to_string(times.size()) +
                 " fois en deux minutes");
    });
}

void World::save(Random& r, const std::string& path, int pc, const std::string& bytes,
                 std::function<void()> whole, Paused paused) {
    writing_.insert(path);
    auto done = [this, path, whole = std::move(whole)] {
        writing_.erase(path);
        whole();
    };
    // Mild: in one go, aside then renamed, or in pieces kept open with short pauses.
    const auto style =
        options_.mild ? std::array<std::uint64_t, 3>{0, 1, 3}[r.below(3)] : r.below(5);
    static const char* const ways[] = {"d'un coup", "à côté puis renommé", "vidé puis écrit",
                                       "en morceaux, gardé ouvert",
                                       "en morceaux, fermé et rouvert entre eux"};
    note("  " + winpath::fileName(path) + " écrit " + ways[bytes.size() < 8 ? 0 : style]);
    if (style == 0 || bytes.size() < 8) {
        fs_.put(path, pc, bytes);
        done();
        return;
    }
    if (style == 1) { // aside, then renamed into place
        auto aside = winpath::parentOf(path) + "\\~" + winpath::fileName(path) + ".tmp";
        fs_.put(aside, pc, bytes);
        world_.after(r.between(1, 300) * kMs, [this, aside, path, done] {
            fs_.moveActor(aside, path);
            done();
        });
        return;
    }
    if (style == 2) { // emptied first, written a moment later
        fs_.open(path, pc, false);
        fs_.close(path);
        world_.after(r.between(50, 2500) * kMs, [this, path, pc, bytes, done] {
            fs_.put(path, pc, bytes);
            done();
        });
        return;
    }
    // In pieces with pauses, kept open (3) or closed and opened again between pieces (4).
    const bool reopen = style == 4;
    const bool denyRead = r.chance(300);
    std::vector<std::size_t> cuts;
    const int pieces = static_cast<int>(r.between(2, 4));
    for (int i = 1; i < pieces; ++i)
        cuts.push_back(static_cast<std::size_t>(r.below(bytes.size())));
    cuts.push_back(bytes.size());
    std::sort(cuts.begin(), cuts.end());
    fs_.open(path, pc, denyRead);
    auto step = std::make_shared<std::function<void(std::size_t, std::size_t)>>();
    std::int64_t pauseMax = options_.mild ? 400 : r.chance(200) ? 5000 : 2000;
    // The step holds itself only weakly: the event of its next piece owns it, so that a run
    // stopped with the write under way frees it with its events.
    *step = [this, path, pc, bytes, cuts, reopen, denyRead, done, self = std::weak_ptr(step),
             pauseMax, paused, &r](std::size_t i, std::size_t from) {
        if (reopen && i > 0)
            fs_.reopen(path, pc, denyRead);
        fs_.append(path, pc, bytes.substr(from, cuts[i] - from));
        if (i + 1 == cuts.size()) {
            fs_.close(path);
            done();
            return;
        }
        if (reopen)
            fs_.close(path);
        const auto pause = r.between(std::min<std::int64_t>(200, pauseMax / 2), pauseMax) * kMs;
        note("  " + winpath::fileName(path) + " : " + std::to_string(cuts[i]) + " octets, pause " +
             std::to_string(pause / kMs) + " ms" + (reopen ? ", fermé" : ""));
        // A conversion by hand reads what is there when it runs: the operator's click may meet
        // a save just begun, and nothing tells the program to wait.
        if (auto until = byHandUntil_.find(path);
            paused && cuts[i] > 0 && until != byHandUntil_.end() && world_.now() < until->second)
            paused(bytes.substr(0, cuts[i]), Excuse::ByHand);
        if (paused && cuts[i] > 0) {
            // What a reader cannot tell from a finished file: left alone past the stability
            // time (the long one when cut inside a line), or closed past the short one.
            const auto& times = whole::kTimes;
            const bool lineEnded = bytes[cuts[i] - 1] == '\n' || bytes[cuts[i] - 1] == '\r';
            const bool pastStable = pause >= (lineEnded ? times.stableNs : times.unterminatedNs);
            if (pastStable)
                paused(bytes.substr(0, cuts[i]), Excuse::Paused);
            else if (reopen && lineEnded && pause >= times.fastNs)
                paused(bytes.substr(0, cuts[i]), Excuse::Reopened);
        }
        world_.after(pause, [next = self.lock(), i, from = cuts[i]] { (*next)(i + 1, from); });
    };
    (*step)(0, 0);
}

void World::logicaExport() {
    if (!active_)
        return;
    if (!writing_.count(kEvt)) {
        if (logica_.chance(600))
            logicaChange();
        auto bytes = evtBytes(meeting_);
        ++out_.startListSaves;
        note("LOGICA enregistre " + kEvt + " (" + std::to_string(meeting_.size()) + " courses, " +
             versionText(bytes) + ")");
        save(
            logica_, kEvt, kLogicaPc, bytes,
            [this, bytes] {
                latestWhole_[kEvt] = bytes;
                const auto& v = oracle_.startList(bytes);
                cameraRaces_ = v.races;
                note("LOGICA a fini " + kEvt);
            },
            [this](const std::string& soFar, Excuse excuse) { oracle_.startList(soFar, excuse); });
    }
    world_.after(logica_.between(60, 900) * kSecond, [this] { logicaExport(); });
}

void World::logicaChange() {
    auto& r = logica_;
    switch (r.below(5)) {
    case 0: { // a race added
        Race race = meeting_.empty() ? Race{} : meeting_[r.below(meeting_.size())];
        race.number = nextRaceNumber_++;
        race.heat = 1;
        for (auto& c : race.competitors)
            c.bib += 1000 + race.number;
        meeting_.push_back(race);
        break;
    }
    case 1: // a race removed
        if (meeting_.size() > 4)
            meeting_.erase(meeting_.begin() + static_cast<long>(r.below(meeting_.size())));
        break;
    case 2: // renamed
        if (!meeting_.empty())
            meeting_[r.below(meeting_.size())].name =
                std::string(kEvents[r.below(7)]) + " " + kCategories[r.below(6)];
        break;
    case 3: // lanes changed
        if (!meeting_.empty()) {
            auto& race = meeting_[r.below(meeting_.size())];
            if (race.competitors.size() > 1)
                std::swap(race.competitors[0].lane, race.competitors[1].lane);
        }
        break;
    default: // a competitor added or withdrawn
        if (!meeting_.empty()) {
            auto& race = meeting_[r.below(meeting_.size())];
            if (race.competitors.size() > 3 && r.chance(500))
                race.competitors.pop_back();
            else if (race.competitors.size() < 8)
                race.competitors.push_back({9000 + static_cast<int>(r.below(900)),
                                            static_cast<int>(race.competitors.size()) + 1,
                                            kLastNames[r.below(12)], kFirstNames[r.below(10)],
                                            kClubs[r.below(6)]});
        }
        break;
    }
}

void World::cameraRace() {
    if (!active_)
        return;
    if (!cameraRaces_.empty()) {
        auto race = cameraRaces_[nextRace_++ % cameraRaces_.size()];
        const auto name = race.raceId + ".cl";
        if (!writing_.count(kCam + "\\" + name)) {
            std::vector<Competitor> finishers = race.competitors;
            if (finishers.size() > 2 && camera_.chance(200))
                finishers.pop_back(); // one did not start
            if (!finishers.empty() && camera_.chance(100))
                finishers.back().bib = 99999; // a bib the start list does not know
            const auto marker = markerTime(nextMarker_++);
            auto bytes = cameraFile(race, finishers, marker);
            ++out_.cameraSaves;
            note("caméra enregistre " + name + " (temps " + marker + ", " + versionText(bytes) +
                 ")");
            save(
                camera_, kCam + "\\" + name, kCameraPc, bytes,
                [this, name, bytes, marker, race] {
                    oracle_.cameraFile(name, bytes, marker);
                    latestWhole_[kCam + "\\" + name] = bytes;
                    markedNames_.insert(name);
                    note("caméra a fini " + name);
                    if (camera_.chance(250))
                        world_.after(camera_.between(5, 120) * kSecond,
                                     [this, name, race] { cameraCorrection(name, race); });
                },
                [this, name, marker](const std::string& soFar, Excuse excuse) {
                    oracle_.cameraFile(name, soFar, marker, excuse);
                });
        }
    }
    if (camera_.chance(30))
        cameraJunk();
    world_.after(camera_.between(30, 360) * kSecond, [this] { cameraRace(); });
}

void World::cameraCorrection(const std::string& name, CameraRace race) {
    const auto path = kCam + "\\" + name;
    if (!active_ || writing_.count(path))
        return;
    auto before = fs_.infoOf(path);
    // The judge changes a time: the same number of characters, often the same size and time.
    auto marker = markerTime(nextMarker_++);
    auto bytes = cameraFile(race, race.competitors, marker);
    // Kept at the same time by a tool that keeps times: only the system's notice can tell it
    // was written, so only where notices come.
    const bool sameTime = notifications_ && camera_.chance(500);
    ++out_.cameraSaves;
    note("caméra corrige " + name + " (temps " + marker + ", " + versionText(bytes) +
         (sameTime ? ", même date" : "") + ")");
    save(
        camera_, path, kCameraPc, bytes,
        [this, name, path, bytes, marker, sameTime, before] {
            if (sameTime && before && fs_.infoOf(path) && fs_.infoOf(path)->size == before->size)
                fs_.setTime(path, before->modifiedNs);
            oracle_.cameraFile(name, bytes, marker);
            latestWhole_[path] = bytes;
            note("caméra a fini " + name);
        },
        [this, name, marker](const std::string& soFar, Excuse excuse) {
            oracle_.cameraFile(name, soFar, marker, excuse);
        });
}

void World::cameraJunk() {
    static const char* const names[] = {"notes.cl", "photo.cl", "essai.cl"};
    const std::string name = names[camera_.below(3)];
    const auto path = kCam + "\\" + name;
    if (writing_.count(path))
        return;
    std::string bytes;
    if (name == "photo.cl")
        for (int i = 0; i < 300; ++i)
            bytes += static_cast<char>(camera_.below(256));
    else
        bytes = "Notes du juge\r\nrien à signaler " + std::to_string(camera_.below(1000)) + "\r\n";
    note("caméra écrit un fichier qui n'est pas un résultat : " + name);
    save(camera_, path, kCameraPc, bytes, [this, name, bytes, path] {
        oracle_.cameraFile(name, bytes, "");
        latestWhole_[path] = bytes;
        markedNames_.erase(name);
    });
}

void World::operatorAct() {
    if (!active_)
        return;
    auto& r = operator_;
    world_.after(r.between(5, 60) * 60 * kSecond, [this] { operatorAct(); });
    if (!program_)
        return;
    auto act = r.below(7);
    // Mild: the program is not closed during the day (it writes Startlist.csv again when it
    // comes back, the same bytes: a known duplicate).
    if (options_.mild && act >= 5)
        act = 0;
    // Mild: the list followed stays the one the camera runs (races of another list have no
    // copy, and two such races under one name share a "(n)" file: a known fault).
    if (options_.mild && act == 1)
        act = 2;
    switch (act) {
    case 0:
        note("l'opérateur arrête le mode automatique et le remet");
        if (program_->modeOn())
            program_->switchMode();
        world_.after(r.between(2, 120) * kSecond, [this] {
            if (program_ && !program_->modeOn())
                program_->switchMode();
        });
        break;
    case 1: {
        const bool other = program_->followedStartList() == kEvt;
        const auto name = other ? "jour2.evt" : "meeting.evt";
        note(std::string("l'opérateur choisit ") + name + " et remet le mode");
        if (program_->chooseStartList(name))
            startListChosen_ = other ? kEvt2 : kEvt;
        if (!program_->modeOn())
            program_->switchMode();
        break;
    }
    case 2: {
        // By hand, a camera file the camera has finished.
        auto names = program_->cameraFilesListed();
        if (names.empty())
            break;
        auto name = names[r.below(names.size())];
        if (writing_.count(kCam + "\\" + name) || !latestWhole_.count(kCam + "\\" + name))
            break;
        note("l'opérateur convertit " + name + " à la main");
        ++byHand_;
        byHandUntil_[kCam + "\\" + name] = world_.now() + 60 * kSecond;
        program_->convertResultByHand(name);
        world_.after(r.between(2, 30) * kSecond, [this] {
            if (program_ && !program_->modeOn())
                program_->switchMode();
        });
        break;
    }
    case 3:
        if (writing_.count(program_->followedStartList()) || program_->followedStartList().empty())
            break;
        note("l'opérateur convertit la liste de départ à la main");
        ++byHand_;
        byHandUntil_[program_->followedStartList()] = world_.now() + 60 * kSecond;
        program_->convertStartListByHand();
        break;
    case 4: {
        const bool away = program_->lifFolder() == kLif;
        note(std::string("l'opérateur change le dossier LOGICA pour ") + (away ? kLif2 : kLif));
        program_->setLifFolder(away ? kLif2 : kLif);
        if (away)
            world_.after(r.between(30, 600) * kSecond, [this] {
                if (program_ && program_->lifFolder() != kLif) {
                    note("l'opérateur revient au dossier " + kLif);
                    program_->setLifFolder(kLif);
                }
            });
        break;
    }
    case 5:
        restart(false);
        break;
    default:
        restart(true);
        break;
    }
}

void World::expectSaidOfHang(const std::string& drive, std::int64_t from, std::int64_t until) {
    // Noticed after 5 s of a piece of work held up; a look every second or so when the mode
    // is on; said again once the work goes on. A margin for the look under way.
    if (until - from < 12 * kSecond || !program_ || !program_->modeOn() || !programUses(drive))
        return;
    const auto runs = out_.programRuns;
    world_.at(until + 10 * kSecond, [this, drive, from, until, runs] {
        if (!program_ || out_.programRuns != runs || !program_->modeOn())
            return; // quit, restarted or switched off meanwhile: nothing to expect
        if (!saidBetween("ne répond pas", drive, from, until))
            fail("le journal n'a pas dit que " + drive + " ne répondait plus (" +
                 std::to_string((until - from) / kSecond) + " s)");
        else if (!saidBetween("répond de nouveau", drive, until, until + 10 * kSecond))
            fail("le journal n'a pas dit que " + drive + " répondait de nouveau");
    });
}

void World::restart(bool crash) {
    note(crash ? "le PC s'arrête net (le programme ne sauve rien)"
               : "l'opérateur quitte le programme");
    journal_ = {};
    if (crash)
        program_->kill();
    else
        program_->quit();
    program_.reset();
    world_.after(operator_.between(2, 60) * kSecond, [this] {
        startProgram();
        world_.after(operator_.between(5, 60) * kSecond, [this] { operatorChecksFolders(); });
    });
}

void World::operatorChecksFolders() {
    if (!program_ || foldersAsTheMeetingHasThem())
        return;
    note("l'opérateur choisit de nouveau les dossiers");
    auto lifs = program_->lifFolder() == kLif2 ? kLif2 : kLif;
    if (!program_->chooseFolders({kMeet, startListChosen_, kCam, kCam, lifs, kWork})) {
        world_.after(30 * kSecond, [this] { operatorChecksFolders(); });
        return;
    }
    if (!program_->modeOn())
        program_->switchMode();
}

void World::fault() {
    if (!active_)
        return;
    auto& r = faults_;
    world_.after(r.between(2, 25) * 60 * kSecond, [this] { fault(); });
    ++out_.faults;
    const auto now = world_.now();
    const char* drive = r.chance(500) ? "k:" : "m:";
    auto* v = fs_.volumeOf(drive);
    auto kind = r.below(8);
    // Mild: no folder replaced under its path, no read that fails once (a race lost: a known
    // fault).
    if (options_.mild && (kind == 2 || kind == 3))
        kind = 4;
    switch (kind) {
    case 0: {
        auto d = r.between(1, 40) * kSecond;
        v->hungUntilNs = now + d;
        faultsUntil_ = std::max(faultsUntil_, now + d);
        note(std::string("panne : ") + drive + " ne répond plus pendant " +
             std::to_string(d / kSecond) + " s");
        expectSaidOfHang(drive, now, now + d);
        break;
    }
    case 1: {
        auto d = r.between(3, 40) * kSecond;
        v->goneUntilNs = now + d;
        faultsUntil_ = std::max(faultsUntil_, now + d);
        note(std::string("panne : ") + drive + " disparaît pendant " + std::to_string(d / kSecond) +
             " s");
        if (program_)
            for (auto* w : program_->watchers())
                for (const auto& f : {kCam, kMeet, kLif})
                    if (winpath::equalDrive(winpath::driveOf(f), drive))
                        w->folderLost(f);
        break;
    }
    case 2: {
        auto folder = std::string(drive) == "k:" ? kCam : kMeet;
        note("panne : le dossier " + folder + " est remplacé sous son chemin");
        fs_.replaceFolder(folder);
        break;
    }
    case 3: {
        auto names = fs_.namesIn(kCam);
        if (names.empty())
            break;
        auto path = kCam + "\\" + names[r.below(names.size())];
        note("panne : la prochaine lecture de " + path + " échoue");
        fs_.failNextRead(path);
        break;
    }
    case 4: {
        const std::string folders[] = {kLif, kCam, kWork};
        auto folder = folders[r.below(3)];
        note("panne : la prochaine écriture dans " + folder + " échoue");
        fs_.failNextCreateIn(folder);
        break;
    }
    case 5: {
        auto d = r.between(5, 60) * kSecond;
        v->full = true;
        faultsUntil_ = std::max(faultsUntil_, now + d);
        note(std::string("panne : ") + drive + " est plein pendant " + std::to_string(d / kSecond) +
             " s");
        world_.after(d, [v] { v->full = false; });
        break;
    }
    case 6: {
        int pc = static_cast<int>(r.below(3));
        auto step = r.between(-120, 120) * kSecond + r.between(0, 999) * kMs;
        pcs_[pc].offsetNs += step;
        note("l'horloge du PC " + std::to_string(pc) + " fait un saut de " +
             std::to_string(step / kMs) + " ms");
        break;
    }
    default: {
        const std::string folders[] = {kCam, kMeet, kLif};
        auto folder = folders[r.below(3)];
        auto names = fs_.namesIn(folder);
        if (names.empty())
            break;
        auto path = folder + "\\" + names[r.below(names.size())];
        auto d = r.between(100, 3000) * kMs;
        note("un autre programme tient " + path + " pendant " + std::to_string(d / kMs) + " ms");
        fs_.hold(path, now + d);
        break;
    }
    }
}

void World::day(int index) {
    const auto start = world_.now();
    const auto end = start + std::int64_t{options_.hoursPerDay} * 3600 * kSecond;
    active_ = true;
    note("jour " + std::to_string(index + 1) + " : début");
    if (!program_)
        startProgram();
    if (program_->followedStartList() != kEvt && !program_->followedStartList().empty() &&
        program_->followedStartList() != kEvt2)
        program_->chooseStartList("meeting.evt");
    if (program_->followedStartList().empty())
        program_->chooseStartList("meeting.evt");
    if (!program_->modeOn())
        program_->switchMode();
    world_.after(logica_.between(1, 120) * kSecond, [this] { logicaExport(); });
    world_.after(camera_.between(30, 300) * kSecond, [this] { cameraRace(); });
    world_.after(operator_.between(5, 60) * 60 * kSecond, [this] { operatorAct(); });
    world_.after(faults_.between(1, 20) * 60 * kSecond, [this] { fault(); });
    // The program must not spin: a look every few hundred milliseconds is plenty.
    std::int64_t minuteStart = world_.now();
    std::uint64_t minuteSteps = world_.steps();
    while (!out_.failed && world_.step(end)) {
        if (world_.now() - minuteStart >= 60 * kSecond) {
            minuteStart = world_.now();
            minuteSteps = world_.steps();
        } else if (world_.steps() - minuteSteps > 20000) {
            fail("le programme tourne à vide : plus de 20000 événements en une minute");
        }
    }
    if (out_.failed)
        return;
    world_.runUntil(end);
    active_ = false;
    endOfDay(index, end);
}

void World::endOfDay(int index, std::int64_t end) {
    (void)end;
    // The writers finish, the faults pass; then the operator makes sure the mode runs.
    for (int guard = 0; guard < 600 && !out_.failed; ++guard) {
        if (writing_.empty() && world_.now() >= faultsUntil_ && program_)
            break;
        world_.runUntil(world_.now() + kSecond);
    }
    if (!writing_.empty())
        fail("un écrivain n'a jamais fini : " + *writing_.begin());
    if (out_.failed)
        return;
    for (auto* v : {fs_.volumeOf("k:"), fs_.volumeOf("m:")})
        v->full = false;
    note("jour " + std::to_string(index + 1) + " : tout est calme");
    if (!foldersAsTheMeetingHasThem() &&
        !program_->chooseFolders({kMeet, startListChosen_, kCam, kCam, kLif, kWork}))
        fail("l'opérateur ne peut pas choisir les dossiers du meeting, les partages répondant");
    if (program_->lifFolder() != kLif)
        program_->setLifFolder(kLif);
    if (!program_->modeOn())
        program_->switchMode();
    world_.runUntil(world_.now() + kQuietBoundSeconds * kSecond);
    if (!out_.failed)
        checkQuiet(index);
}

void World::checkQuiet(int index) {
    const auto bound = " " + std::to_string(kQuietBoundSeconds) + " s après le calme";
    auto followed = program_->followedStartList();
    if (!followed.empty() && latestWhole_.count(followed)) {
        const auto& v = oracle_.startList(latestWhole_[followed]);
        if (!v.csv.empty()) {
            auto csv = fs_.bytesOf(kCsv);
            if (!csv || *csv != v.csv)
                return fail(kCsv + " n'est pas la conversion de la dernière version de " +
                            followed + bound);
            for (const auto& [name, bytes] : v.copies)
                if (fs_.bytesOf(kWork + "\\" + name) != bytes)
                    return fail(kWork + "\\" + name +
                                " n'est pas la copie de la dernière version de " + followed +
                                bound);
        }
    }
    std::set<std::string> markers;
    for (const auto& name : fs_.namesIn(kLif))
        if (endsWith(lower(name), ".lif"))
            markers.insert(Oracle::markerOf(fs_.bytesOf(kLif + "\\" + name).value_or("")));
    for (const auto& name : markedNames_) {
        auto bytes = latestWhole_[kCam + "\\" + name];
        auto ls = lines(bytes);
        if (ls.empty())
            continue;
        auto last = ls.back();
        auto marker = last.size() > 73 ? last.substr(73) : std::string{};
        if (!markers.count(marker))
            return fail("la dernière version de " + name + " (temps " + marker +
                        ") n'est dans aucun *.lif de " + kLif + bound);
    }
    note("jour " + std::to_string(index + 1) + " : tout est à jour");
}

SimOutcome World::run() {
    // Waits of the program (a file held for a moment) take simulated time.
    ScopedPause pause([this](std::chrono::milliseconds ms) {
        if (world_.running)
            world_.running->elapsed += ms.count() * kMs;
    });
    setUp();
    for (int d = 0; d < options_.days && !out_.failed; ++d) {
        day(d);
        if (out_.failed)
            break;
        // The night: the program is left running, or closed until the morning.
        if (!options_.mild && operator_.chance(500)) {
            restart(false);
            world_.runUntil(world_.now() + 12 * 3600 * kSecond);
        } else {
            world_.runUntil(world_.now() + 600 * kSecond);
        }
    }
    program_.reset();
    out_.simulatedNs = world_.now();
    if (!out_.failed)
        out_.step = world_.steps();
    out_.trace.assign(trace_.begin(), trace_.end());
    out_.trace.insert(out_.trace.begin(), worldLine_);
    return out_;
}

} // namespace

const char* ruleName(BrokenRule rule) {
    switch (rule) {
    case BrokenRule::StabilityTime:
        return "stability";
    case BrokenRule::Retry:
        return "retry";
    case BrokenRule::HashCheck:
        return "hash";
    case BrokenRule::None:
        break;
    }
    return "none";
}

bool parseRule(const std::string& name, BrokenRule& rule) {
    for (auto r :
         {BrokenRule::None, BrokenRule::StabilityTime, BrokenRule::Retry, BrokenRule::HashCheck})
        if (name == ruleName(r)) {
            rule = r;
            return true;
        }
    return false;
}

std::string seedFileText(const SimOptions& options, const std::string& why) {
    std::string text =
        "seed=" + std::to_string(options.seed) + "\ndays=" + std::to_string(options.days) +
        "\nmild=" + (options.mild ? "1" : "0") + "\nbreak=" + ruleName(options.broken) + "\n";
    for (const auto& line : lines(why))
        text += "# " + line + "\n";
    return text;
}

bool parseSeedFile(const std::string& text, SimOptions& options) {
    bool seen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        auto line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("seed=", 0) == 0) {
            options.seed = std::strtoull(line.c_str() + 5, nullptr, 10);
            seen = true;
        } else if (line.rfind("days=", 0) == 0) {
            options.days = std::atoi(line.c_str() + 5);
        } else if (line.rfind("mild=", 0) == 0) {
            options.mild = line == "mild=1";
        } else if (line.rfind("break=", 0) == 0) {
            parseRule(line.substr(6), options.broken);
        }
    }
    return seen;
}

SimOutcome simulate(const SimOptions& options) {
    auto saved = brokenRule();
    brokenRule() = options.broken;
    auto world = std::make_unique<World>(options);
    auto out = world->run();
    world.reset();
    brokenRule() = saved;
    return out;
}

} // namespace passerelle::sim
