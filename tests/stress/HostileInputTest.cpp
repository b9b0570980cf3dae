#include "startlist/StartListRun.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace passerelle {
namespace {

using test::TempDrives;

TEST(HostileInput, StartListLargerThanMemoryIsRefusedLikeAnUnreadableFile) {
    TempDrives drives;
    drives.put("c:\\meet\\a.evt", "");
    // Sparse: it takes no room on the disk, but no memory can hold it.
    std::filesystem::resize_file(drives.native("c:\\meet\\a.evt"), std::uintmax_t{1} << 42);
    drives.put("d:\\cam\\Startlist.csv", "previous");
    drives.makeFolder("c:\\work");
    auto out = convertStartList(drives.fs(), {"c:\\meet\\a.evt", "d:\\cam", "c:\\work", false});
    EXPECT_FALSE(out.begun);
    EXPECT_EQ(out.report.problems,
              (std::vector<Problem>{{Problem::Severity::Error, 0,
                                     "impossible de lire le fichier c:\\meet\\a.evt : trop "
                                     "volumineux (plus de 1 Go)"}}));
    EXPECT_EQ(drives.get("d:\\cam\\Startlist.csv"), "previous");
}

} // namespace
} // namespace passerelle
