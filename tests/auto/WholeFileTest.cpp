/*
 * Replays scripted histories of one file against the whole-file rule and checks its verdict. run
 * feeds each step, in the listed order, to whole::looked, whole::noticed or the busy time of a
 * whole::Pending, then asks whole::judge using the case's FolderPace. A second test checks
 * whole::checkRead, which compares what was read with the size the listings approved and with the
 * file's state before and after the read. The last two tests drive one FolderPace through
 * stillAsTaken and changedAgain to show how a folder earns and loses its fast path.
 */
#include "wholefile/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace passerelle {
namespace {

using Kind = whole::Verdict::Kind;
// Converts milliseconds to nanoseconds: step times are written in ms, while looked, noticed,
// busyNs and the verdict's atNs all take nanoseconds.
constexpr std::int64_t kMs = 1'000'000;
// The steady clock of a machine up for a while: 0 means "never" to the rule.
constexpr std::int64_t kBootMs = 100'000;

// What happens to one file, in steady milliseconds: listings that find a size (0: not listed),
// notices, another program found writing it.
struct Step {
    enum class What { Listed, Missing, Written, Closed, Renamed, Busy } what;
    // Milliseconds since the history began; run adds kBootMs before use, so a step at 0 still
    // lands on a real, nonzero steady time.
    std::int64_t atMs;
    // Read only for Listed steps; the other kinds leave it at 0.
    std::uint64_t size = 0;
};
using W = Step::What;

struct Case {
    const char* name;
    std::vector<Step> steps;
    // Passed with every notice, so a whole case describes either a system that reports closes or
    // one that does not.
    bool closes = true;       // the system tells closes
    whole::FolderPace pace{}; // what the folder's writer has shown
    // Marks the pending file as ending without a line end, which the cases expect to stretch the
    // wait to 10 s.
    bool unterminated = false;
    Kind expected;
    // The expected wake-up, in ms of the history; it is compared only when both the expected and
    // the actual verdicts are WaitUntil.
    std::int64_t atMs = 0; // for WaitUntil
};

whole::Verdict run(const Case& c) {
    whole::Pending p;
    p.unterminated = c.unterminated;
    for (auto s : c.steps) {
        // s is a copy, so shifting it by kBootMs leaves the case's own table untouched.
        s.atMs += kBootMs;
        switch (s.what) {
        case W::Listed:
            // The second field of FileInfo stays constant, so listings differ only by size.
            whole::looked(p, FileInfo{s.size, 1'000}, s.atMs * kMs);
            // Set again after each listing, so the case's flag holds whatever looked does with the
            // pending state.
            if (c.unterminated)
                p.unterminated = true;
            break;
        case W::Missing:
            // No FileInfo: the file was not found in this listing.
            whole::looked(p, std::nullopt, s.atMs * kMs);
            break;
        case W::Written:
            whole::noticed(p, FolderEvent::Kind::Written, s.atMs * kMs, c.closes);
            break;
        case W::Closed:
            whole::noticed(p, FolderEvent::Kind::Closed, s.atMs * kMs, c.closes);
            break;
        case W::Renamed:
            whole::noticed(p, FolderEvent::Kind::Renamed, s.atMs * kMs, c.closes);
            break;
        case W::Busy:
            // Another program found writing the file is recorded directly as busyNs, not through
            // noticed.
            p.busyNs = s.atMs * kMs;
            break;
        }
    }
    return whole::judge(p, c.pace);
}

whole::FolderPace fastFolder() {
    whole::FolderPace pace;
    pace.fast = true;
    return pace;
}

TEST(WholeFile, TheRuleDecidesFromListingsNoticesAndTheirSteadyTimes) {
    // Worked example, from the case where a size grew: the size goes from 10 to 20 at 1500, so the
    // quiet is counted from there and the wait ends at 1500 + 2200 = 3700. In the same way, a
    // notice at 2300 after two agreeing listings moves the wake-up to 4500, and busy at 2000 moves
    // it to 4200.
    const std::vector<Case> cases = {
        {"one listing says nothing", {{W::Listed, 0, 10}}, true, {}, false, Kind::WaitUntil, 2200},
        {"two listings 2.2 s apart agree",
         {{W::Listed, 0, 10}, {W::Listed, 2200, 10}},
         true,
         {},
         false,
         Kind::Whole},
        {"two listings 800 ms apart are not enough",
         {{W::Listed, 0, 10}, {W::Listed, 800, 10}},
         true,
         {},
         false,
         Kind::WaitUntil,
         2200},
        {"nor 2 s apart: a writer may pause that long between two pieces",
         {{W::Listed, 0, 10}, {W::Listed, 2000, 10}},
         true,
         {},
         false,
         Kind::WaitUntil,
         2200},
        {"a size that grew starts the time again",
         {{W::Listed, 0, 10}, {W::Listed, 1500, 20}, {W::Listed, 2500, 20}},
         true,
         {},
         false,
         Kind::WaitUntil,
         3700},
        {"a notice alone never completes a file",
         {{W::Closed, 0}},
         true,
         fastFolder(),
         false,
         Kind::WaitUntil,
         0},
        {"a notice after the second listing calls for another",
         {{W::Listed, 0, 10}, {W::Listed, 2200, 10}, {W::Written, 2300}},
         false,
         {},
         false,
         Kind::WaitUntil,
         4500},
        {"a writer that paused and wrote the same size again waits from its notice",
         {{W::Listed, 0, 10}, {W::Written, 1500}, {W::Listed, 2500, 10}},
         false,
         {},
         false,
         Kind::WaitUntil,
         3700},
        {"a writer still holding the file open is waited for past the stability time",
         {{W::Written, 0}, {W::Listed, 100, 10}, {W::Listed, 3500, 10}},
         true,
         {},
         false,
         Kind::WaitUntil,
         30'100},
        {"where closes are not told, a written file is whole once quiet",
         {{W::Written, 0}, {W::Listed, 100, 10}, {W::Listed, 2300, 10}},
         false,
         {},
         false,
         Kind::Whole},
        {"a closed file in a new folder still needs 2.2 s",
         {{W::Written, 0}, {W::Closed, 50}, {W::Listed, 60, 10}, {W::Listed, 400, 10}},
         true,
         {},
         false,
         Kind::WaitUntil,
         2260},
        {"a closed file in a folder that earned the fast path needs a few hundred ms",
         {{W::Written, 0}, {W::Closed, 50}, {W::Listed, 60, 10}, {W::Listed, 400, 10}},
         true,
         fastFolder(),
         false,
         Kind::Whole},
        {"a file renamed into place needs a few hundred ms anywhere",
         {{W::Renamed, 0}, {W::Listed, 20, 10}, {W::Listed, 330, 10}},
         false,
         {},
         false,
         Kind::Whole},
        {"a renamed file written again loses its short time",
         {{W::Renamed, 0}, {W::Written, 10}, {W::Listed, 20, 10}, {W::Listed, 330, 10}},
         false,
         {},
         false,
         Kind::WaitUntil,
         2220},
        {"a folder that lost its fast path waits 2.2 s",
         {{W::Closed, 0}, {W::Listed, 20, 10}, {W::Listed, 400, 10}},
         true,
         {2, true, true},
         false,
         Kind::WaitUntil,
         2220},
        {"a last line without a line end waits much longer",
         {{W::Listed, 0, 10}, {W::Listed, 2000, 10}},
         true,
         {},
         true,
         Kind::WaitUntil,
         10'000},
        {"... and is whole once that long time has passed",
         {{W::Listed, 0, 10}, {W::Listed, 10'000, 10}},
         true,
         {},
         true,
         Kind::Whole},
        {"another program found writing it makes it wait again",
         {{W::Listed, 0, 10}, {W::Busy, 2000}, {W::Listed, 2050, 10}},
         true,
         {},
         false,
         Kind::WaitUntil,
         4200},
        {"gone from the listing: not a file to convert",
         {{W::Listed, 0, 10}, {W::Missing, 1000}},
         true,
         {},
         false,
         Kind::NotAFile},
        {"gone, but said to be written since: the next listing tells",
         {{W::Listed, 0, 10}, {W::Missing, 1000}, {W::Written, 1100}},
         true,
         {},
         false,
         Kind::WaitUntil,
         1100},
        {"a listing handed back late says nothing new",
         {{W::Listed, 0, 10}, {W::Listed, 2200, 10}, {W::Listed, 1000, 20}},
         true,
         {},
         false,
         Kind::Whole},
    };
    for (const auto& c : cases) {
        auto v = run(c);
        EXPECT_EQ(v.kind, c.expected) << c.name;
        if (c.expected == Kind::WaitUntil && v.kind == Kind::WaitUntil) {
            // Expected times are relative, so they are shifted like the steps: 2200 becomes (2200
            // + 100000) × 1'000'000 ns.
            EXPECT_EQ(v.atNs, (c.atMs + kBootMs) * kMs) << c.name;
        }
    }
}

TEST(WholeFile, WhatIsReadMustBeWhatTheListingsApproved) {
    // Six bytes are approved, the length of "ab\r\nc\n". Reading "ab\r\n" gives only 4 bytes and
    // counts as Changed, while "abc\r\n\r" is 6 bytes ending in a lone CR and is Fine.
    const FileInfo approved{6, 1'000};
    const std::optional<FileInfo> same = approved;
    // Nine bytes with a later time: wherever it stands as before or after, the read no longer
    // matches what was approved, even when exactly nine bytes were read.
    const std::optional<FileInfo> grown = FileInfo{9, 2'000};
    struct ReadCase {
        const char* name;
        std::optional<FileInfo> before, after;
        std::string bytes;
        bool acceptUnterminated;
        whole::ReadCheck expected;
    };
    const std::vector<ReadCase> cases = {
        {"as approved", same, same, "ab\r\nc\n", false, whole::ReadCheck::Fine},
        {"a CR alone ends a line", same, same, "abc\r\n\r", false, whole::ReadCheck::Fine},
        {"grown before the read", grown, grown, "ab\r\ncdef\n", false, whole::ReadCheck::Changed},
        {"grown during the read", same, grown, "ab\r\nc\n", false, whole::ReadCheck::Changed},
        {"fewer bytes than approved", same, same, "ab\r\n", false, whole::ReadCheck::Changed},
        {"gone meanwhile", same, std::nullopt, "ab\r\nc\n", false, whole::ReadCheck::Changed},
        {"cut in the middle of a line", same, same, "ab\r\ncd", false,
         whole::ReadCheck::Unterminated},
        {"... after the long wait", same, same, "ab\r\ncd", true, whole::ReadCheck::Fine},
    };
    // Unterminated means the last bytes lack a line end; acceptUnterminated, used once the long
    // wait is over, lets the same bytes pass.
    for (const auto& c : cases)
        EXPECT_EQ(whole::checkRead(approved, c.before, c.after, c.bytes, c.acceptUnterminated),
                  c.expected)
            << c.name;
}

TEST(WholeFile, AFolderEarnsTheFastPathByClosingForGoodAndLosesItAtTheFirstReopen) {
    whole::FolderPace pace;
    // soonNs is the boundary the checks are made at: at it or past it a file counts as kept, and
    // one nanosecond earlier is too soon.
    const auto s = whole::kTimes.soonNs;
    // Files renamed into place say nothing of a writer that closes.
    EXPECT_TRUE(whole::stillAsTaken(pace, {0, false}, s));
    // The call returns true, yet earns nothing, because its second field is false.
    EXPECT_FALSE(pace.fast);
    // Too soon to tell: kept.
    EXPECT_FALSE(whole::stillAsTaken(pace, {0, true}, s - 1));
    // One kept file is not enough: fast turns on only with the second one.
    EXPECT_TRUE(whole::stillAsTaken(pace, {0, true}, s));
    EXPECT_FALSE(pace.fast);
    EXPECT_TRUE(whole::stillAsTaken(pace, {0, true}, s));
    EXPECT_TRUE(pace.fast);

    // A correction long after says nothing of the writer.
    EXPECT_FALSE(whole::changedAgain(pace, {0, true}, s));
    EXPECT_TRUE(pace.fast);
    // A change soon after: lost, said once, for good.
    EXPECT_TRUE(whole::changedAgain(pace, {0, true}, 1));
    EXPECT_FALSE(pace.fast);
    // A second change is not reported again.
    EXPECT_FALSE(whole::changedAgain(pace, {0, true}, 1));
    // Once the fast path is lost, more files kept for good do not give it back.
    for (int i = 0; i < 5; ++i)
        whole::stillAsTaken(pace, {0, true}, s);
    EXPECT_FALSE(pace.fast);
}

TEST(WholeFile, AWriterReopeningBeforeTheFolderEarnedAnythingLeavesNothingToSay) {
    whole::FolderPace pace;
    // A change reported before the folder earned anything returns false, since there is nothing to
    // take away, yet it still sets lostForGood.
    EXPECT_FALSE(whole::changedAgain(pace, {0, true}, 1));
    EXPECT_TRUE(pace.lostForGood);
}

} // namespace
} // namespace passerelle
