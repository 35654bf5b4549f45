/*
 * Checks how named sets of eight drives are saved to, listed from, loaded from and deleted from
 * the text file KOLVE.SET. The tests drive the code from both ends: they fill state.slots and
 * compare the bytes a save leaves, or write the file by hand and look at the slots after a load. A
 * set is nine lines, its name and then one line for each drive, so the expected files are put
 * together from Header, lines() and Empty8. The later tests cover two processes saving at once, a
 * KOLVE.SET that is no ordinary file, a file longer than the list, and the "Last run" set written
 * on leaving.
 */
#include "launch/disk_sets.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/launch/launch_fixture.h"

namespace fs = std::filesystem;

namespace {

// The same folder that SetUp fills through onC("IMAGES/"), here as the program names it. The
// closing backslash belongs to it, because a slot's path is joined to its label with nothing added
// between them.
constexpr std::string_view Images = "C:\\IMAGES\\";
const std::string Header = "KOLVE Disk Sets\r\n";

// Ends each text with CR LF, the last one too, so that pieces can be joined with + into a whole
// file. lines({"A", "B"}) gives the six bytes A, CR, LF, B, CR, LF.
std::string lines(std::initializer_list<std::string_view> texts) {
    std::string bytes;
    for (std::string_view text : texts) bytes.append(text).append("\r\n");
    return bytes;
}

// The drive lines of a set with nothing in it. A set needs all eight lines after its name; one
// with fewer is dropped when the file is read.
const std::string Empty8 =
    lines({"Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"});

// Every set in the file, for a test to look at.
std::vector<DiskSet> readDiskSets() {
    // INT_MAX lifts the page's own limit only. The list still ends at MostListedSets, so a longer
    // file would come back cut, and the test that expects 300 sets relies on that limit being at
    // least 300.
    DiskSetPage page = readDiskSetPage(0, INT_MAX);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so works only
    // in a function returning void.
    EXPECT_EQ(page.problem, "");
    return page.sets;
}

std::vector<std::string> setNames() {
    std::vector<std::string> names;
    for (const DiskSet& set : readDiskSets()) names.push_back(set.name);
    return names;
}

class DiskSetsTest : public KolveTest {
  protected:
    // The four images have to exist on disk: loading a set looks for each image and leaves the
    // drive empty when it finds none. The base SetUp comes first, as the lines after it build on
    // what it prepares.
    void SetUp() override {
        KolveTest::SetUp();
        setFreshStart();
        // KOLVE.SET is looked for in the home directory, so this makes it the file that the tests
        // reach as onC("KOLVE.SET").
        state.homeDirectory = "C:\\";
        for (const char* name : {"GAME1.ATR", "GAME2.ATR", "DOS.XFD", "SPARTA.PRO"})
            writeFile(onC(std::string("IMAGES/") + name), "image");
    }

    // The raw bytes, so a comparison also catches a wrong line ending or a stray line at the end.
    std::string setFile() { return readFile(onC("KOLVE.SET")); }

    // An empty label in the list stands for SlotEmpty, which keeps the expectations short, and
    // entries left off the end count as empty. The lists start at 0 and state.slots at 1, so
    // labels[0] is checked against D1. Statuses must be blank too: a check result from the disks
    // before a load says nothing about the new ones.
    void expectSlots(const SlotList& labels, const SlotList& paths) {
        for (int slot = 1; slot <= 8; ++slot) {
            SCOPED_TRACE("D" + std::to_string(slot) + ":");
            std::string_view label = labels[slot - 1].empty() ? SlotEmpty : labels[slot - 1];
            EXPECT_EQ(state.slots[slot].label.view(), label);
            EXPECT_EQ(state.slots[slot].path.view(), paths[slot - 1]);
            EXPECT_EQ(state.slots[slot].status.view(), "");
        }
    }
};

}  // namespace

TEST_F(DiskSetsTest, SavingWritesTheEightDrivesUnderTheName) {
    // The folder goes only with real images. An empty name becomes an empty drive and "Physical!"
    // stands alone, which is why those lines in the expected file carry no path.
    fillSlots({"GAME1.ATR", "", "Physical!", "DOS.XFD", "", "", "", "GAME2.ATR"}, Images);
    saveDiskSet("TWO DISK GAME");
    EXPECT_EQ(setFile(), Header + lines({"TWO DISK GAME", "C:\\IMAGES\\GAME1.ATR", "Empty!",
                                         "Physical!", "C:\\IMAGES\\DOS.XFD", "Empty!", "Empty!",
                                         "Empty!", "C:\\IMAGES\\GAME2.ATR"}));
}

// Names match without regard to case when saving: "first" overwrites "FIRST" at place 0 and brings
// its own spelling along. "SECOND" must still hold the drives of its own save, which shows that
// the rewrite changed one set and left its neighbour as it was.
TEST_F(DiskSetsTest, ASetOfTheSameNameIsReplacedInItsPlaceAndANewOneGoesLast) {
    fillSlots({"GAME1.ATR"}, Images);
    saveDiskSet("FIRST");
    saveDiskSet("SECOND");
    fillSlots({"", "GAME2.ATR"}, Images);
    saveDiskSet("first");
    saveDiskSet("THIRD");
    const std::vector<DiskSet> sets = readDiskSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "first");
    EXPECT_EQ(sets[0].drives[0], "Empty!");
    EXPECT_EQ(sets[0].drives[1], "C:\\IMAGES\\GAME2.ATR");
    EXPECT_EQ(sets[1].name, "SECOND");
    EXPECT_EQ(sets[1].drives[0], "C:\\IMAGES\\GAME1.ATR");
    EXPECT_EQ(sets[2].name, "THIRD");
}

TEST_F(DiskSetsTest, LoadingReplacesAllEightDrives) {
    // D5 is written in small letters, as a hand-edited file may have it. It must still find the
    // image and appear in the slot in capitals, both folder and name.
    writeFile(onC("KOLVE.SET"), Header + lines({"WORK", "C:\\IMAGES\\GAME2.ATR", "Physical!",
                                                "Empty!", "Empty!", "c:\\images\\sparta.pro",
                                                "Empty!", "Empty!", "C:\\IMAGES\\DOS.XFD"}));
    // The slots start with other images from another folder, and with drives filled where the set
    // has none, such as D4 and D6. Anything that a load fails to overwrite or empty therefore
    // shows up in expectSlots.
    fillSlots({"GAME1.ATR", "GAME1.ATR", "Physical!", "GAME1.ATR", "", "DOS.XFD", "", ""},
              "C:\\OTHER\\");
    // A leftover status that the load has to clear; expectSlots wants it blank.
    state.slots[1].status = "Err!";
    const std::vector<DiskSet> sets = readDiskSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(loadDiskSet(sets[0]).empty());
    expectSlots({"GAME2.ATR", "Physical!", "", "", "SPARTA.PRO", "", "", "DOS.XFD"},
                {Images, "", "", "", Images, "", "", Images});
}

TEST_F(DiskSetsTest, ADriveWhoseImageIsGoneIsLeftEmptyAndNamed) {
    // A folder with the name of an image: it exists, but must be treated as no image, so a bare
    // test for existence would not be enough.
    makeDirectory(onC("IMAGES/FOLDER.ATR"));
    // With the cable off, the set's "Physical!" for D6 cannot be honoured. It is reported with a
    // reason of its own instead of "image gone".
    state.cableEnabled = 0;
    // One kind of failure for each drive: no such file, no such folder, a wildcard that would
    // match real files, a directory, a physical drive without the cable, and a name without a
    // folder. D2 is the one good image, and D8 is meant to be empty, so neither may be reported.
    DiskSet set{
        "OLD",
        {"C:\\IMAGES\\GONE.ATR", "C:\\IMAGES\\GAME1.ATR", "C:\\NOWHERE\\GAME1.ATR",
         "C:\\IMAGES\\*.ATR", "C:\\IMAGES\\FOLDER.ATR", "Physical!", "GAME1.ATR", "Empty!"}};
    // D1 to D7 hold an image beforehand, so a refused drive has to be emptied. Keeping the old
    // disk there would mix two sets.
    fillSlots({"DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD"},
              Images);
    const std::vector<LeftEmpty> left = loadDiskSet(set);
    expectSlots({"", "GAME1.ATR", "", "", "", "", "", ""}, {"", Images, "", "", "", "", "", ""});
    struct Expected {
        int slot;
        const char* reason;
    } const expected[] = {{1, "image gone"}, {3, "image gone"},   {4, "image gone"},
                          {5, "image gone"}, {6, "XF cable off"}, {7, "image gone"}};
    // Fatal, because the loop below indexes expected with the positions of left and would run past
    // its end if more drives were reported.
    ASSERT_EQ(left.size(), std::size(expected));
    for (std::size_t i = 0; i < left.size(); ++i) {
        SCOPED_TRACE(left[i].line);
        EXPECT_EQ(left[i].slot, expected[i].slot);
        // The report repeats the set's own line word for word. Slots count from 1 and drives from
        // 0, hence the - 1: slot 3 is drives[2].
        EXPECT_EQ(left[i].line, set.drives[static_cast<std::size_t>(expected[i].slot - 1)]);
        EXPECT_EQ(left[i].reason, expected[i].reason);
    }
}

// A drive keeps 100 characters of its folder. A hand-edited set may name a
// folder of 104, which cut there is its parent, holding another GAME1.ATR:
// that drive is left empty and says why; the parent itself loads.
TEST_F(DiskSetsTest, ADriveWhosePathDoesNotFitIsLeftEmptyAndNamed) {
    // The lengths are exact: "C:\" is 3 characters, the name 96 and the closing backslash 1, which
    // makes 100. "SUB\" adds 4 more, and a path of 104 cut to 100 is precisely the parent.
    const std::string parent = std::string(96, 'F');
    // Both files exist, so a load that cut the path would find a disk and mount the wrong one
    // without any error. The test would have nothing to catch if the parent held no GAME1.ATR.
    writeFile(onC(parent + "/GAME1.ATR"), "the parent's disk");
    writeFile(onC(parent + "/SUB/GAME1.ATR"), "the disk of the set");
    const std::string parentDos = "C:\\" + parent + "\\";
    ASSERT_EQ(parentDos.size(), 100u);
    writeFile(onC("KOLVE.SET"),
              Header + lines({"DEEP", parentDos + "SUB\\GAME1.ATR", parentDos + "GAME1.ATR",
                              "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"}));
    fillSlots({"DOS.XFD"}, Images);
    const std::vector<DiskSet> sets = readDiskSets();
    ASSERT_EQ(sets.size(), 1u);
    const std::vector<LeftEmpty> left = loadDiskSet(sets[0]);
    // D1 held DOS.XFD before the load and must be empty now, while D2 takes the full 100
    // characters.
    expectSlots({"", "GAME1.ATR"}, {"", parentDos});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].slot, 1);
    EXPECT_EQ(left[0].line, parentDos + "SUB\\GAME1.ATR");
    EXPECT_EQ(left[0].reason, "path over 100 characters");
}

TEST_F(DiskSetsTest, DeletingRemovesOnlyThatSet) {
    saveDiskSet("A");
    saveDiskSet("B");
    saveDiskSet("C");
    // A set is named by its place, counted from 0, together with its name, and both must agree
    // before anything is removed. Here B is at place 1.
    EXPECT_EQ(deleteDiskSet(1, "B"), "");
    EXPECT_EQ(setFile(), Header + "A\r\n" + Empty8 + "C\r\n" + Empty8);
    // The file changed since the list was read: the set at that place is
    // another, and stays.
    EXPECT_EQ(deleteDiskSet(1, "B"), "KOLVE.SET changed meanwhile: nothing was deleted");
    // Unlike saving, deleting compares the name exactly: "a" does not match the "A" at place 0.
    EXPECT_EQ(deleteDiskSet(0, "a"), "KOLVE.SET changed meanwhile: nothing was deleted");
    EXPECT_EQ(setFile(), Header + "A\r\n" + Empty8 + "C\r\n" + Empty8);
}

TEST_F(DiskSetsTest, ASetCutShortIsLeftOutAndNoFileIsNoSets) {
    // With no KOLVE.SET the list is empty and, as readDiskSets checks, there is no problem to
    // report either.
    EXPECT_TRUE(readDiskSets().empty());
    // CUT has two of its eight drive lines, as if the end of the file were lost. It is dropped
    // alone; the whole set ahead of it is still listed.
    writeFile(onC("KOLVE.SET"),
              Header + lines({"WHOLE", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!",
                              "Empty!", "Empty!", "CUT", "Empty!", "Empty!"}));
    const std::vector<DiskSet> sets = readDiskSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "WHOLE");
}

// Two launchers on one home directory, saving sets at the same moment:
// each is a child process. They meet once and then run freely, so that one
// also opens the file while the other is replacing it.
TEST_F(DiskSetsTest, TwoLaunchersSavingAtOnceLoseNeithersSets) {
    constexpr int Rounds = 150;
    // The barrier has to lie in shared memory. Ordinary memory is copied at fork, and each child
    // would then wait for ever on a barrier of its own.
    void* shared = mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* meet = static_cast<pthread_barrier_t*>(shared);
    pthread_barrierattr_t shareable;
    pthread_barrierattr_init(&shareable);
    // A barrier serves the threads of one process by default; this attribute lets two processes
    // meet at it. The count of 2 below is the two children, as the parent does not wait there.
    pthread_barrierattr_setpshared(&shareable, PTHREAD_PROCESS_SHARED);
    ASSERT_EQ(pthread_barrier_init(meet, &shareable, 2), 0);
    const char names[2] = {'A', 'B'};
    pid_t launchers[2];
    for (int i = 0; i < 2; ++i) {
        launchers[i] = fork();
        ASSERT_GE(launchers[i], 0);
        // The parent goes on to start the next child. What follows in the loop body runs in a
        // child alone and ends in _exit, so a child never gets to the second fork or the checks
        // below.
        if (launchers[i] != 0) continue;
        try {
            // Each child has its own copy of state from the fork, so filling the slots here does
            // not disturb the other. The different images tell later whose save wrote a set.
            fillSlots({i == 0 ? "GAME1.ATR" : "GAME2.ATR"}, Images);
            pthread_barrier_wait(meet);
            for (int round = 0; round < Rounds; ++round)
                saveDiskSet(std::string(1, names[i]) + std::to_string(round));
        } catch (...) {
            // An exception must not climb out of the child into the test framework, which would
            // carry on running tests there. _exit also skips the exit handlers and buffered output
            // inherited from the parent. The parent sees the 2 as a failed child.
            _exit(2);
        }
        _exit(0);
    }
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        // Both children must have ended before the barrier is destroyed and the file is read;
        // otherwise the count below could be taken in the middle of a save.
        ASSERT_EQ(waitpid(launchers[i], &status, 0), launchers[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << names[i] << " " << status;
    }
    pthread_barrier_destroy(meet);
    munmap(shared, sizeof(pthread_barrier_t));

    const std::vector<DiskSet> sets = readDiskSets();
    // Two launchers with 150 names each make 300 sets. A save that worked from a stale copy of the
    // file would wipe out sets of the other launcher and leave fewer.
    ASSERT_EQ(sets.size(), 2u * Rounds);
    for (int i = 0; i < 2; ++i)
        for (int round = 0; round < Rounds; ++round) {
            const std::string name = std::string(1, names[i]) + std::to_string(round);
            SCOPED_TRACE(name);
            int found = 0;
            for (const DiskSet& set : sets) {
                if (set.name != name) continue;
                ++found;
                EXPECT_EQ(set.drives[0],
                          i == 0 ? "C:\\IMAGES\\GAME1.ATR" : "C:\\IMAGES\\GAME2.ATR");
            }
            // Exactly one: 0 would be a lost set and 2 a set written twice. The total alone would
            // not tell these apart if one of each happened.
            EXPECT_EQ(found, 1);
        }
}

// A hand-made KOLVE.SET may lack its header line: its first line is then
// the name of the first set, which a save keeps.
TEST_F(DiskSetsTest, AFileWithoutItsHeaderLosesNoSetOnSave) {
    // One whole set of eight drive lines: an image, six empty drives and a physical one.
    const std::string byHand =
        lines({"BY HAND", "C:\\IMAGES\\GAME1.ATR"}) +
        lines({"Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Physical!"});
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> sets;
        std::string kept;  // what a save keeps ahead of the new set
    };
    // Only the first line can be the header, so the same words on the second line are a set's
    // name. In the last case the lines end in LF, except that a lone CR stands before "Physical!";
    // both must count as line ends, or the set would come up short of eight drives.
    const Case cases[] = {
        {"no header", byHand, {"BY HAND"}, byHand},
        {"the header", Header + byHand, {"BY HAND"}, byHand},
        {"a set named as the header, after it",
         Header + "KOLVE Disk Sets\r\n" + Empty8,
         {"KOLVE Disk Sets"},
         "KOLVE Disk Sets\r\n" + Empty8},
        {"LF alone",
         "KOLVE Disk Sets\nBY "
         "HAND\nC:\\IMAGES\\GAME1.ATR\nEmpty!\nEmpty!\nEmpty!\nEmpty!\nEmpty!\nEmpty!\rPhysical!\n",
         {"BY HAND"},
         byHand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(onC("KOLVE.SET"), c.file);
        EXPECT_EQ(setNames(), c.sets);
        fillSlots({"GAME2.ATR"}, Images);
        EXPECT_EQ(saveDiskSet("NEW"), "");
        // A save puts the file in order: the header is there once, whether or not it was before,
        // and every line ends in CR LF. The sets that were there stay ahead of the new one.
        EXPECT_EQ(setFile(), Header + c.kept + lines({"NEW", "C:\\IMAGES\\GAME2.ATR"}) +
                                 lines({"Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!",
                                        "Empty!"}));
    }
}

// Something at KOLVE.SET that is no ordinary file is refused with a line
// that says so, never waited on nor replaced, and the launcher goes on.
TEST_F(DiskSetsTest, WhatIsNoOrdinaryFileIsReportedAndKept) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* why;
        fs::file_type kind;
    };
    // Opening a pipe for reading normally blocks until someone writes, so code that simply opened
    // it would hang here. The link shows that its target is what counts: it is reported as a
    // device.
    const Case cases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "not a file but a pipe", fs::file_type::fifo},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a file but a folder",
         fs::file_type::directory},
        {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "not a file but a device", fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path set = onC("KOLVE.SET");
        c.make(set);
        // An image must be mounted for the keepLastRunDrives check below, because with none it
        // returns "" and writes nothing, and so would not reach the refusal.
        fillSlots({"GAME1.ATR"}, Images);
        DiskSetPage page = readDiskSetPage(0, 12);
        EXPECT_EQ(page.problem, std::string("KOLVE.SET cannot be read: ") + c.why);
        EXPECT_TRUE(page.sets.empty());
        const std::string cannot = std::string("KOLVE.SET cannot be written: ") + c.why;
        EXPECT_EQ(saveDiskSet("NEW"), cannot);
        EXPECT_EQ(deleteDiskSet(0, "NEW"), cannot);
        EXPECT_EQ(keepLastRunDrives(), cannot);
        // fs::status follows links, so for the third case the kind is that of /dev/null. Had a
        // save replaced the link by a file, this would read as a regular file.
        EXPECT_EQ(fs::status(set).type(), c.kind);
        // A refused write must not leave a dot file behind next to KOLVE.SET.
        for (const fs::directory_entry& entry : fs::directory_iterator(driveC()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
        // Clears the place for the next case. For the link it removes the link itself and not its
        // target.
        fs::remove_all(set);
    }
}

// A file of more sets than K lists: a page holds only what it asked for,
// the count stops at the most K lists, and every save still keeps every
// set of the file, the ones past the list too.
TEST_F(DiskSetsTest, AFileOfMoreSetsThanKListsIsReadPageByPageAndKeptWhole) {
    // Two more than the list holds, so the places run from 0 to MostListedSets + 1 and the last
    // two are beyond the list.
    constexpr int Sets = MostListedSets + 2;
    std::string file = Header;
    auto nameOf = [](int i) { return "SET " + std::to_string(i); };
    for (int i = 0; i < Sets; ++i) file += nameOf(i) + "\r\n" + Empty8;
    writeFile(onC("KOLVE.SET"), file);

    // Asks for 12 sets from three before the limit, so only three come back although the file has
    // five from there on. The name passed along is the file's last set; being past the list, it
    // gives found as -1, and more tells that the file goes on.
    DiskSetPage page = readDiskSetPage(MostListedSets - 3, 12, nameOf(MostListedSets + 1));
    EXPECT_EQ(page.problem, "");
    EXPECT_EQ(page.total, MostListedSets);
    EXPECT_TRUE(page.more);
    EXPECT_EQ(page.found, -1) << "a set past the list is not listed";
    ASSERT_EQ(page.sets.size(), 3u);
    EXPECT_EQ(page.sets[0].name, nameOf(MostListedSets - 3));
    EXPECT_EQ(page.sets[2].name, nameOf(MostListedSets - 1));

    // A set past the list is replaced in its place; a new one goes last.
    fillSlots({"GAME1.ATR"}, Images);
    EXPECT_EQ(saveDiskSet(nameOf(MostListedSets + 1)), "");
    EXPECT_EQ(saveDiskSet("NEW"), "");
    const std::string drives = lines({"C:\\IMAGES\\GAME1.ATR", "Empty!", "Empty!", "Empty!",
                                      "Empty!", "Empty!", "Empty!", "Empty!"});
    std::string expected = Header;
    // All sets are unchanged but the last, which took the new drives without moving.
    for (int i = 0; i < Sets; ++i)
        expected += nameOf(i) + "\r\n" + (i == MostListedSets + 1 ? drives : Empty8);
    expected += "NEW\r\n" + drives;
    EXPECT_EQ(setFile(), expected);
}

// On leaving, the drives become the set "Last run", first in the file and
// replaced at every exit; a user's set of that name in capitals is another
// set, and neither a save nor an exit takes one for the other.
TEST_F(DiskSetsTest, LeavingKeepsTheDrivesAsTheLastRunsSetFirstInTheFile) {
    // The user's set differs from "Last run" only in case. Saves ignore case between ordinary
    // names, so this is the pair most easily confused.
    const std::string users =
        lines({"LAST RUN", "C:\\IMAGES\\DOS.XFD"}) +
        lines({"Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"});
    const std::string other = "OTHER\r\n" + Empty8;
    writeFile(onC("KOLVE.SET"), Header + users + other);

    fillSlots({"GAME1.ATR", "", "Physical!"}, Images);
    EXPECT_EQ(keepLastRunDrives(), "");
    const std::string first = lines({"Last run", "C:\\IMAGES\\GAME1.ATR", "Empty!", "Physical!",
                                     "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"});
    EXPECT_EQ(setFile(), Header + first + users + other);

    fillSlots({"", "GAME2.ATR"}, Images);
    EXPECT_EQ(keepLastRunDrives(), "");
    const std::string second = lines({"Last run", "Empty!", "C:\\IMAGES\\GAME2.ATR", "Empty!",
                                      "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"});
    EXPECT_EQ(setFile(), Header + second + users + other);

    // No image mounted: the drives of the run before stay to be had.
    fillSlots({}, "");
    // An exit with nothing mounted reports success but leaves the file alone, so the second run's
    // set stays.
    EXPECT_EQ(keepLastRunDrives(), "");
    EXPECT_EQ(setFile(), Header + second + users + other);

    fillSlots({"GAME1.ATR"}, Images);
    EXPECT_EQ(saveDiskSet("Last run"),
              "Last run is the drives of the last run: choose another name");
    // The capitals are allowed and replace the user's set at place 1. The "Last run" set ahead of
    // it must not be taken for a match.
    EXPECT_EQ(saveDiskSet("LAST RUN"), "");
    const std::string usersNow =
        lines({"LAST RUN", "C:\\IMAGES\\GAME1.ATR"}) +
        lines({"Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"});
    EXPECT_EQ(setFile(), Header + second + usersNow + other);
    // Place 1, as "Last run" holds place 0.
    EXPECT_EQ(deleteDiskSet(1, "LAST RUN"), "");
    EXPECT_EQ(setFile(), Header + second + other);

    // A set of that name that is not first was made by hand, and is kept.
    writeFile(onC("KOLVE.SET"), Header + other + second);
    fillSlots({"GAME1.ATR", "", "Physical!"}, Images);
    EXPECT_EQ(keepLastRunDrives(), "");
    // Only a "Last run" in first place is replaced. Here OTHER is first, so a new one goes in
    // ahead of it and the old one stays at the end.
    EXPECT_EQ(setFile(), Header + first + other + second);
}

TEST_F(DiskSetsTest, LeavingWithEveryDriveEmptyWritesNothing) {
    fillSlots({}, "");
    EXPECT_EQ(keepLastRunDrives(), "");
    // Not even a file with a bare header may appear when there is nothing to keep.
    EXPECT_FALSE(fs::exists(onC("KOLVE.SET")));
}
