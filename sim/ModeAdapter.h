#pragma once

// The one place that knows how the program and its automatic mode are put together: how they
// are constructed (their file system, clock, worker and watchers), which timers a front end
// drives, and what the operator's hands do. The world drives the program only through this.

#include "journal/Journal.h"
#include "platform/Clock.h"

#include "sim/SimFileSystem.h"
#include "sim/SimPlatform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace passerelle {
class MainWindow;
class Timer;
} // namespace passerelle

namespace passerelle::sim {

struct ProgramParts {
    Scheduler& world;
    SimFileSystem& fs;
    Clock& clock;
    std::string applicationFolder;
    // Each folder's notifications, or none (a share without them: the looks do the work).
    bool notifications = true;
    WatchProfile watchProfile;
    Random random;
    // Called with true while the window's thread runs the program's own reactions (a timer, a
    // completion), false when it is back in the loop.
    std::function<void(bool)> windowThread;
};

// One run of the program, from its start to its end (a quit, a crash).
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(ProgramParts parts);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // The watchers, for the world to tell them what happens in their folders.
    std::vector<SimWatcher*> watchers();

    // What the operator sees.
    bool modeOn() const;
    std::string followedStartList() const;
    std::string lifFolder() const;
    std::string cameraFolder() const;
    const Journal& journal() const;
    std::vector<std::string> cameraFilesListed() const;
    // Each entry the journal gets from now on.
    ScopedConnection onJournal(std::function<void(JournalKind, const std::string&)> entry);

    // What the operator does.
    void switchMode();
    bool chooseStartList(const std::string& name);
    bool convertResultByHand(const std::string& clName);
    void convertStartListByHand();
    void setLifFolder(const std::string& folder);
    // Every folder chosen again, as the meeting has them, then the start list followed: what an
    // operator does when the program could restore its settings only in part. False when one
    // of them cannot be chosen now (its share is away).
    struct Folders {
        std::string startLists, startList, cameraStartList, cameraResults, lifs, working;
    };
    bool chooseFolders(const Folders& folders);
    // The close box with the mode as it is (the question answered "yes, leave").
    void quit();
    // The process ends at once: a crash, a power cut.
    void kill();

    std::uint64_t ticks() const { return ticks_; }

private:
    class TimerDriver;
    void acting(const std::function<void()>& action);

    ProgramParts parts_;
    std::vector<std::unique_ptr<SimWatcher>> watchers_;
    std::vector<std::unique_ptr<SimWorker>> workers_;
    struct Fronts;
    std::unique_ptr<Fronts> fronts_;
    std::unique_ptr<MainWindow> window_;
    std::vector<std::unique_ptr<TimerDriver>> timers_;
    std::uint64_t ticks_ = 0;
};

} // namespace passerelle::sim
