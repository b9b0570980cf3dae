/*
 * Tests the controls without any GUI toolkit: how Event and Connection dispatch while a raising is
 * under way, and when Label, the lists, DriveList, CheckBox, Timer and TabStrip raise their
 * events. File and folder lists read TempDrives through drives.fs(). Counter hooks any event and
 * counts how often it is raised, which lets the tests check that an event fires only on a real
 * change. Most tests follow a state from one call to the next, so the order of the calls matters.
 */
#include "controls/CheckBox.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/PlainList.h"
#include "controls/TabStrip.h"
#include "controls/Timer.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

using test::TempDrives;
using Names = std::vector<std::string>;

// Counts the raisings of an event.
struct Counter {
    int n = 0;
    // The returned Connection is dropped by every caller here, and counting still goes on, so
    // dropping a plain Connection does not disconnect the handler.
    template <class... A> Connection watch(Event<A...>& e) {
        return e.connect([this](A...) { ++n; });
    }
};

// Trace: emit(1) runs first, which records 1 and cuts itself and second, so second never runs and
// the third handler records 201. Emit(2) reaches only the third handler (202). Inside the block,
// emit(3) gives 203 and 303, and leaving the block ends the scoped handler, so emit(4) gives only
// 204.
TEST(Event, HandlerMayDisconnectItselfAndOthersWhileRaised) {
    Event<int> e;
    std::vector<int> seen;
    // Declared before first so that first's handler can capture it by reference before it is
    // assigned.
    Connection second;
    Connection first = e.connect([&](int v) {
        seen.push_back(v);
        first.disconnect();
        second.disconnect();
    });
    second = e.connect([&](int v) { seen.push_back(100 + v); });
    e.connect([&](int v) { seen.push_back(200 + v); });
    e.emit(1);
    e.emit(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 201, 202}));
    {
        ScopedConnection scoped = e.connect([&](int v) { seen.push_back(300 + v); });
        e.emit(3);
    }
    e.emit(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 201, 202, 203, 303, 204}));
}

// Trace: emit(1) records 1 and connects a new handler, which does not run during that emission.
// Emit(2) records 2, lone leaves, and the new handler still runs (102). Emit(3) reaches only the
// new handler (103).
TEST(Event, ALoneHandlerConnectingAnotherOrLeavingDoesNotChangeTheEmissionUnderWay) {
    Event<int> e;
    std::vector<int> seen;
    Connection lone = e.connect([&](int v) {
        seen.push_back(v);
        if (v == 1)
            e.connect([&](int w) { seen.push_back(100 + w); }); // first runs at the next one
        else
            lone.disconnect();
    });
    e.emit(1);
    e.emit(2);
    e.emit(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 102, 103}));
}

// Trace: setting "c:\meet" raises changed, and the handler records it and sets "c:\meet\", which
// raises once more. Setting that same text again raises nothing, which ends the loop, and so does
// the second call at the end of the test.
TEST(Label, RaisesChangeOnlyForADifferentTextSoThatSelfSettingHandlersSettle) {
    Label label("startListPath");
    std::vector<std::string> seen;
    // A handler that rewrites the label, as the start-list panel's does: it must settle.
    label.changed.connect([&] {
        seen.push_back(label.caption());
        label.setCaption("c:\\meet\\");
    });
    label.setCaption("c:\\meet");
    label.setCaption("c:\\meet\\");
    EXPECT_EQ(seen, (Names{"c:\\meet", "c:\\meet\\"}));
    EXPECT_EQ(label.caption(), "c:\\meet\\");
}

TEST(PlainList, SortedListKeepsTheFileListOrderAndFindsExactNames) {
    // Sorting ignores case, with the uppercase name first on a tie, and keeps duplicates.
    // contains() needs the exact case, and list() returns "" for an index out of range on either
    // side.
    PlainList sorted("convertedNames", true);
    PlainList plain("List1", false);
    for (const char* n : {"b.cl", "A.cl", "a.cl", "C.cl", "a.cl"}) {
        sorted.addItem(n);
        plain.addItem(n);
    }
    EXPECT_EQ(sorted.items(), (Names{"A.cl", "a.cl", "a.cl", "b.cl", "C.cl"}));
    EXPECT_EQ(plain.items(), (Names{"b.cl", "A.cl", "a.cl", "C.cl", "a.cl"}));
    EXPECT_TRUE(sorted.contains("C.cl"));
    EXPECT_FALSE(sorted.contains("c.cl"));
    EXPECT_EQ(sorted.list(4), "C.cl");
    EXPECT_EQ(sorted.list(5), "");
    EXPECT_EQ(sorted.list(-1), "");
    sorted.clear();
    EXPECT_EQ(sorted.listCount(), 0);
}

TEST(FileList, ListsMatchingNamesSortedIgnoringCase) {
    TempDrives drives;
    // The pattern ignores case (b.CL is listed); "~a.cl.1.tmp", "cl" and the folder sub.cl are not
    // listed.
    for (const char* n : {"b.CL", "a.cl", "C.cl", "x.lif", "~a.cl.1.tmp", "cl"})
        drives.put(std::string("c:\\cam\\") + n, "");
    drives.makeFolder("c:\\cam\\sub.cl");
    FileList list("cameraFiles", drives.fs(), "*.cl");
    ASSERT_TRUE(list.setPath("c:\\cam\\"));
    // A trailing backslash is dropped, but a bare drive becomes its root with one.
    EXPECT_EQ(list.path(), "c:\\cam");
    EXPECT_EQ(list.names(), (Names{"a.cl", "b.CL", "C.cl"}));
    EXPECT_EQ(list.list(3), "");
    ASSERT_TRUE(list.setPath("d:"));
    EXPECT_EQ(list.path(), "d:\\");
}

TEST(FileList, PathChangeOnlyWhenTheFolderChangesAndSelectionFollowsTheName) {
    TempDrives drives;
    drives.put("c:\\cam\\b.cl", "");
    drives.put("c:\\cam\\c.cl", "");
    drives.makeFolder("c:\\other");
    FileList list("cameraFiles", drives.fs(), "*.cl");
    Counter pathChanges, clicks;
    pathChanges.watch(list.pathChanged);
    clicks.watch(list.clicked);

    // Given a folder, setFileName moves the list there, which is the one path change; setPath to
    // the same folder then raises nothing.
    ASSERT_TRUE(list.setFileName("c:\\cam"));
    ASSERT_TRUE(list.setPath("c:\\cam"));
    EXPECT_EQ(pathChanges.n, 1);

    // Choosing the same index again still raises clicked.
    ASSERT_TRUE(list.setListIndex(0));
    ASSERT_TRUE(list.setListIndex(0));
    EXPECT_EQ(clicks.n, 2);
    EXPECT_EQ(list.fileName(), "b.cl");

    // A new name that sorts first: the selection stays on its name, not its index.
    drives.put("c:\\cam\\a.cl", "");
    ASSERT_TRUE(list.refresh());
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(list.fileName(), "b.cl");

    // A new folder clears the chosen name; in an empty folder setListIndex fails with a message
    // and raises no click.
    ASSERT_TRUE(list.setPath("c:\\other"));
    EXPECT_EQ(pathChanges.n, 2);
    EXPECT_EQ(list.fileName(), "");
    auto empty = list.setListIndex(0);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.message(), "aucun fichier *.cl dans c:\\other");
    EXPECT_EQ(clicks.n, 2);
}

TEST(FileList, FolderThatCannotBeReadIsReported) {
    TempDrives drives;
    drives.put("c:\\cam\\a.cl", "");
    FileList list("cameraFiles", drives.fs(), "*.cl");
    ASSERT_TRUE(list.setPath("c:\\cam"));

    // A failed setPath keeps the previous folder and its names, and so does a missing drive or a
    // relative path.
    auto missing = list.setPath("c:\\gone");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.message(), "impossible de lire le dossier c:\\gone : introuvable");
    EXPECT_EQ(list.path(), "c:\\cam");
    EXPECT_EQ(list.names(), (Names{"a.cl"}));
    EXPECT_FALSE(list.setPath("e:\\cam"));
    EXPECT_FALSE(list.setPath("cam"));

    // The folder removed under the list: the listing empties, the folder stays.
    std::filesystem::remove_all(drives.native("c:\\cam"));
    EXPECT_FALSE(list.refresh());
    EXPECT_EQ(list.path(), "c:\\cam");
    EXPECT_EQ(list.listCount(), 0);
}

TEST(FolderList, ShowsThePathFromTheRootThenSubfoldersAndClickKeepsThePath) {
    TempDrives drives;
    drives.makeFolder("c:\\meet\\2019\\b");
    drives.makeFolder("c:\\meet\\2019\\A");
    FolderList list("startListFolder", drives.fs());
    Counter changes, clicks;
    changes.watch(list.changed);
    clicks.watch(list.clicked);
    ASSERT_TRUE(list.setPath("c:\\meet\\2019"));
    // The folders on the path come first, one per depth from the root, with true as the last
    // field; the sub-folders follow one level deeper with false, sorted ignoring case.
    std::vector<FolderEntry> expected{{"c:\\", "c:\\", 0, true},
                                      {"meet", "c:\\meet", 1, true},
                                      {"2019", "c:\\meet\\2019", 2, true},
                                      {"A", "c:\\meet\\2019\\A", 3, false},
                                      {"b", "c:\\meet\\2019\\b", 3, false}};
    EXPECT_EQ(list.entries(), expected);
    // The highlighted row is the current folder itself.
    EXPECT_EQ(list.listIndex(), 2);

    // A click on a sub-folder raises clicked but keeps the path; only open() moves, which is the
    // second change.
    ASSERT_TRUE(list.click(4));
    EXPECT_EQ(list.path(), "c:\\meet\\2019");
    EXPECT_EQ(changes.n, 1);
    EXPECT_EQ(clicks.n, 1);

    ASSERT_TRUE(list.open(1));
    EXPECT_EQ(list.path(), "c:\\meet");
    EXPECT_EQ(changes.n, 2);

    // A folder that does not exist leaves the path as it is and raises no change.
    EXPECT_FALSE(list.setPath("c:\\meet\\gone"));
    EXPECT_EQ(list.path(), "c:\\meet");
    EXPECT_EQ(changes.n, 2);
}

// Folders deleted or renamed under the list: a sub-folder leaves it at the next click (or when
// opened), the current folder is left for the nearest one above that exists, and said.
TEST(FolderList, AFolderThatHasGoneLeavesTheList) {
    TempDrives drives;
    drives.makeFolder("c:\\meet\\2019\\day1");
    drives.makeFolder("c:\\meet\\2019\\day2");
    FolderList list("cameraFolder", drives.fs());
    ASSERT_TRUE(list.setPath("c:\\meet\\2019"));
    std::vector<std::string> gone;
    list.folderGone.connect([&](const std::string& folder) { gone.push_back(folder); });
    Counter changes;
    changes.watch(list.changed);

    // A click re-reads: the sub-folder removed meanwhile goes, the one clicked stays highlighted.
    std::filesystem::remove_all(drives.native("c:\\meet\\2019\\day1"));
    // The click re-reads the folder: day1 is gone, so day2 moves up to row 3 and stays
    // highlighted.
    ASSERT_TRUE(list.click(4));
    ASSERT_EQ(list.entries().size(), 4u);
    EXPECT_EQ(list.entries()[3].name, "day2");
    EXPECT_EQ(list.listIndex(), 3);

    // Opened after it went: it leaves the list, the list stays where it was.
    std::filesystem::remove_all(drives.native("c:\\meet\\2019\\day2"));
    // Opening a removed sub-folder fails and drops it from the list; folderGone and changed are
    // raised only when the current folder itself is lost.
    auto opened = list.open(3);
    EXPECT_FALSE(opened);
    EXPECT_EQ(list.path(), "c:\\meet\\2019");
    EXPECT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(changes.n, 0);
    EXPECT_TRUE(gone.empty());

    // The current folder and its parent gone: the nearest that exists, said once.
    std::filesystem::remove_all(drives.native("c:\\meet"));
    // With c:\meet removed, refresh walks up to c:\, raises changed once and names the lost folder
    // once; leaveIfGone then finds nothing to leave and says so with false.
    EXPECT_TRUE(list.refresh());
    EXPECT_EQ(list.path(), "c:\\");
    EXPECT_EQ(changes.n, 1);
    EXPECT_EQ(gone, (Names{"c:\\meet\\2019"}));
    EXPECT_FALSE(list.leaveIfGone());
    EXPECT_EQ(gone.size(), 1u);
}

// Why a listing failed tells a folder that has gone from a drive that does not answer.
TEST(FolderList, OnlyAFolderNotFoundIsTakenAsGone) {
    // Only a folder that cannot be found counts as gone: a network error, a missing drive or a
    // success do not.
    EXPECT_TRUE(
        saysFolderGone(Status::failure("impossible de lire le dossier c:\\x : introuvable")));
    EXPECT_TRUE(saysFolderGone(
        Status::failure("impossible de lire le dossier c:\\x : dossier introuvable")));
    EXPECT_FALSE(saysFolderGone(
        Status::failure("impossible de lire le dossier z:\\x : réseau inaccessible")));
    EXPECT_FALSE(saysFolderGone(
        Status::failure("impossible de lire le dossier q:\\ : lecteur introuvable")));
    EXPECT_FALSE(saysFolderGone(Status::success()));
}

// A click on the empty space below the names keeps the chosen file chosen, and redraws it.
TEST(FileList, AClickBesideTheNamesKeepsTheChosenFile) {
    TempDrives drives;
    drives.put("c:\\logica\\meeting.evt", "");
    drives.put("c:\\logica\\other.evt", "");
    FileList list("startListFiles", drives.fs(), "*.evt");
    ASSERT_TRUE(list.setPath("c:\\logica"));
    ASSERT_TRUE(list.click(0));
    Counter clicks, redraws;
    clicks.watch(list.clicked);
    redraws.watch(list.contentChanged);
    // -1 lies before the first name, and 2 and 40 lie past the two names. Each such click keeps
    // meeting.evt, raises no click, and raises one redraw, three in all.
    for (long beside : {-1L, 2L, 40L}) {
        EXPECT_TRUE(list.click(beside)) << beside;
        EXPECT_EQ(list.fileName(), "meeting.evt") << beside;
    }
    EXPECT_EQ(clicks.n, 0);
    EXPECT_EQ(redraws.n, 3);
}

TEST(FolderList, ADriveMovesToItsCurrentFolderUnlessTheListIsAlreadyOnIt) {
    TempDrives drives;
    drives.makeFolder("d:\\results");
    drives.makeFolder("c:\\meet");
    FolderList list("lifFolder", drives.fs());
    ASSERT_TRUE(list.setPath("c:\\meet"));
    // A bare drive goes to that drive's current folder, its root here; "D:" while the list is
    // already on d:\results leaves it there, so the letter's case does not matter.
    ASSERT_TRUE(list.setPath("d:"));
    EXPECT_EQ(list.path(), "d:\\");
    ASSERT_TRUE(list.setPath("d:\\results"));
    ASSERT_TRUE(list.setPath("D:"));
    EXPECT_EQ(list.path(), "d:\\results");
}

TEST(DriveList, SelectsAvailableDrivesOnlyAndRaisesChangeForANewOne) {
    TempDrives drives;
    DriveList list("startListDrive", drives.fs());
    Counter changes;
    changes.watch(list.changed);
    EXPECT_EQ(list.drive(), "c:");
    EXPECT_EQ(list.drives(), (Names{"c:", "d:"}));
    // Only the drive part of the path counts, and c: is already the drive, so nothing is raised.
    ASSERT_TRUE(list.setDrive("C:\\meet"));
    EXPECT_EQ(changes.n, 0);
    ASSERT_TRUE(list.setDrive("D:"));
    EXPECT_EQ(list.drive(), "d:");
    EXPECT_EQ(changes.n, 1);
    // An unavailable or invalid drive gives a message and keeps d:, with no change raised.
    auto gone = list.setDrive("e:");
    EXPECT_EQ(gone.message(), "lecteur e: indisponible");
    EXPECT_EQ(list.setDrive("").message(), "lecteur invalide : «  »");
    EXPECT_EQ(list.drive(), "d:");
    EXPECT_EQ(changes.n, 1);
    // By its place in the list, as a front end's list reports a choice; nothing chosen, no change.
    ASSERT_TRUE(list.chooseAt(0));
    EXPECT_EQ(list.drive(), "c:");
    // -1 and 2 are outside the two drives, yet both succeed and change nothing; the two changes
    // come from "D:" and chooseAt(0).
    ASSERT_TRUE(list.chooseAt(-1));
    ASSERT_TRUE(list.chooseAt(2));
    EXPECT_EQ(list.drive(), "c:");
    EXPECT_EQ(changes.n, 2);
}

TEST(CheckBox, AcceptsTheThreeStatesAndAClickTicksOrClears) {
    CheckBox box("cameraModelBox", {}, "x");
    // Values 0 to 2 are accepted; 3 is refused and the value stays 2. Each click below then goes
    // from 2 to 1 and from 1 to 0.
    EXPECT_TRUE(box.setValue(2));
    EXPECT_FALSE(box.setValue(3));
    EXPECT_EQ(box.value(), 2);
    box.click();
    EXPECT_EQ(box.value(), 1);
    box.click();
    EXPECT_EQ(box.value(), 0);
}

TEST(Timer, TicksOnlyWhileEnabledAndTellsItsDriverOfNewSettings) {
    Timer timer("pollTimer", 4000);
    Counter ticks, settings;
    ticks.watch(timer.ticked);
    settings.watch(timer.settingsChanged);
    // fire() ticks and returns true only while enabled.
    EXPECT_FALSE(timer.fire());
    timer.setEnabled(true);
    timer.setInterval(1000);
    timer.setInterval(1000);
    EXPECT_TRUE(timer.fire());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.fire());
    EXPECT_EQ(ticks.n, 1);
    // Three setting changes: enabling, the first interval of 1000, and disabling; setting the same
    // interval a second time raised nothing.
    EXPECT_EQ(settings.n, 3);
}

TEST(TabStrip, UserClickAlwaysSwitchesCodeOnlyOnChange) {
    TabStrip tabs("tabs", {}, {{"a", ""}, {"b", ""}});
    Counter clicks;
    clicks.watch(tabs.clicked);
    tabs.select(0);
    tabs.click(0);
    tabs.select(1);
    EXPECT_FALSE(tabs.select(2));
    // click(0) and select(1) give the two clicks; select(0) on the tab already chosen raised
    // nothing, and select(2) is past the two tabs.
    EXPECT_EQ(clicks.n, 2);
    EXPECT_EQ(tabs.selectedIndex(), 1);
}

} // namespace
} // namespace passerelle
