#include "platform/FolderWatcher.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

namespace passerelle {
namespace {

using Kind = FolderEvent::Kind;

// Waits on the watcher's handle and takes what it says, until `enough` holds or `within` has
// passed.
template <class Enough>
FolderEvents gather(FolderWatcher& watcher, Enough enough,
                    std::chrono::milliseconds within = std::chrono::seconds(3)) {
    FolderEvents all;
    auto until = std::chrono::steady_clock::now() + within;
    while (!enough(all) && std::chrono::steady_clock::now() < until) {
#ifdef _WIN32
        WaitForSingleObject(reinterpret_cast<HANDLE>(watcher.waitHandle()), 100);
#else
        pollfd fd{static_cast<int>(watcher.waitHandle()), POLLIN, 0};
        ::poll(&fd, 1, 100);
#endif
        auto more = watcher.takeEvents();
        all.lost = all.lost || more.lost;
        all.events.insert(all.events.end(), more.events.begin(), more.events.end());
    }
    return all;
}

bool has(const FolderEvents& e, const std::string& name, Kind kind) {
    for (const auto& event : e.events)
        if (event.name == name && event.kind == kind)
            return true;
    return false;
}

// The system's own watcher on a real folder: a file written in pieces, one moved in, one
// removed, and the folder itself removed.
TEST(FolderWatcher, TellsWhatHappensInTheWatchedFolder) {
    test::TempDrives drives;
    drives.makeFolder("c:\\cam");
    drives.put("c:\\cam\\old.cl", "x");
    drives.put("c:\\elsewhere.cl", "y");
    auto watcher = makeSystemFolderWatcher([&](const std::string& p) { return drives.native(p); });
    ASSERT_TRUE(watcher);
    auto handle = watcher->waitHandle();
    EXPECT_FALSE(watcher->watch("c:\\missing"));
    EXPECT_EQ(watcher->folder(), "");
    ASSERT_TRUE(watcher->watch("c:\\cam"));
    EXPECT_EQ(watcher->folder(), "c:\\cam");
    EXPECT_EQ(watcher->waitHandle(), handle);

    {
        std::ofstream camera(drives.native("c:\\cam\\1F1.cl"), std::ios::binary);
        camera << "first half" << std::flush;
        auto heard = gather(*watcher, [](const FolderEvents& e) { return !e.events.empty(); });
        EXPECT_TRUE(has(heard, "1F1.cl", Kind::Written));
        EXPECT_FALSE(has(heard, "1F1.cl", Kind::Closed));
        camera << ", second half";
    }
    std::filesystem::rename(drives.native("c:\\elsewhere.cl"), drives.native("c:\\cam\\2F1.cl"));
    std::filesystem::remove(drives.native("c:\\cam\\old.cl"));
    auto heard = gather(*watcher, [](const FolderEvents& e) {
        return (has(e, "2F1.cl", Kind::Renamed) || has(e, "2F1.cl", Kind::Written)) &&
               has(e, "old.cl", Kind::Removed);
    });
    EXPECT_TRUE(has(heard, "1F1.cl", Kind::Written));
    if (watcher->reportsClose()) {
        EXPECT_TRUE(has(heard, "1F1.cl", Kind::Closed));
    }
    // A file renamed into place is whole: said so, for it needs only a short wait. Windows
    // tells of a file moved in from another folder as of one created.
    EXPECT_TRUE(has(heard, "2F1.cl", Kind::Renamed) || !watcher->reportsClose());
    EXPECT_TRUE(has(heard, "2F1.cl", Kind::Renamed) || has(heard, "2F1.cl", Kind::Written));
    EXPECT_FALSE(has(heard, "2F1.cl", Kind::Closed));
    EXPECT_TRUE(has(heard, "old.cl", Kind::Removed));
    EXPECT_FALSE(heard.lost);

    // Reading a file says nothing: the conversion's own reads must not wake the mode.
    EXPECT_EQ(drives.get("c:\\cam\\1F1.cl"), "first half, second half");
    auto never = [](const FolderEvents&) {
        return false;
    };
    EXPECT_TRUE(gather(*watcher, never, std::chrono::milliseconds(300)).events.empty());

#ifndef _WIN32
    // Windows (and wine) may say nothing when the watched folder goes: the automatic mode
    // watches again when a listing fails.
    std::filesystem::remove_all(drives.native("c:\\cam"));
    heard = gather(*watcher, [](const FolderEvents& e) { return e.lost; });
    EXPECT_TRUE(heard.lost);
    EXPECT_EQ(watcher->folder(), "");
#endif
    watcher->stop();
}

} // namespace
} // namespace passerelle
