/*
 * Tests how disk sets are saved, read, loaded and deleted, against a real KOLVE.SET in the home
 * directory C:\. The drives in state.slots are the source of saveDiskSet and the target of
 * loadDiskSet, which also returns the drives it had to leave empty. In the file a set is its name
 * followed by eight drive lines, below one heading line. The last test saves from two processes at
 * once and counts the sets afterwards.
 */
#include "launch/disk_sets.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/launch/launch_fixture.h"

namespace {

constexpr std::string_view Images = "C:\\IMAGES\\";
const std::string Header = "KOLVE Disk Sets\r\n";

std::string lines(std::initializer_list<std::string_view> texts) {
    std::string bytes;
    for (std::string_view text : texts) bytes.append(text).append("\r\n");
    return bytes;
}

class DiskSetsTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        setFreshStart();
        state.homeDirectory = "C:\\";
        for (const char* name : {"GAME1.ATR", "GAME2.ATR", "DOS.XFD", "SPARTA.PRO"})
            writeFile(onC(std::string("IMAGES/") + name), "image");
    }

    std::string setFile() { return readFile(onC("KOLVE.SET")); }

    // An empty label in the list stands for SlotEmpty, while paths are compared as given. The
    // status has to be blank on all eight drives, so a load must also clear what an earlier launch
    // check left there.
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
    fillSlots({"GAME1.ATR", "", "Physical!", "DOS.XFD", "", "", "", "GAME2.ATR"}, Images);
    saveDiskSet("TWO DISK GAME");
    EXPECT_EQ(setFile(), Header + lines({"TWO DISK GAME", "C:\\IMAGES\\GAME1.ATR", "Empty!",
                                         "Physical!", "C:\\IMAGES\\DOS.XFD", "Empty!", "Empty!",
                                         "Empty!", "C:\\IMAGES\\GAME2.ATR"}));
}

TEST_F(DiskSetsTest, ASetOfTheSameNameIsReplacedInItsPlaceAndANewOneGoesLast) {
    fillSlots({"GAME1.ATR"}, Images);
    saveDiskSet("FIRST");
    saveDiskSet("SECOND");
    fillSlots({"", "GAME2.ATR"}, Images);
    // Names match without regard to case: "first" takes over the place of FIRST, along with the
    // new spelling and the new drives, and SECOND stays behind it.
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
    // D5 is in lower case on purpose: it must come back as SPARTA.PRO in C:\IMAGES\.
    writeFile(onC("KOLVE.SET"), Header + lines({"WORK", "C:\\IMAGES\\GAME2.ATR", "Physical!",
                                                "Empty!", "Empty!", "c:\\images\\sparta.pro",
                                                "Empty!", "Empty!", "C:\\IMAGES\\DOS.XFD"}));
    // The old drives use another directory, so a path that survived the load would show up. D2,
    // for example, turns from an image into Physical! and must end with an empty path.
    fillSlots({"GAME1.ATR", "GAME1.ATR", "Physical!", "GAME1.ATR", "", "DOS.XFD", "", ""},
              "C:\\OTHER\\");
    state.slots[1].status = "Err!";
    const std::vector<DiskSet> sets = readDiskSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(loadDiskSet(sets[0]).empty());
    expectSlots({"GAME2.ATR", "Physical!", "", "", "SPARTA.PRO", "", "", "DOS.XFD"},
                {Images, "", "", "", Images, "", "", Images});
}

TEST_F(DiskSetsTest, ADriveWhoseImageIsGoneIsLeftEmptyAndNamed) {
    makeDirectory(onC("IMAGES/FOLDER.ATR"));
    // With the cable off, the Physical! line for D6 cannot be honoured either and gets a reason of
    // its own.
    state.cableEnabled = 0;
    // Of these lines D2 alone can be loaded. D1 names a missing file, D3 a missing directory, D4 a
    // wildcard, D5 a folder and D7 a file without a directory. D8 is empty by choice, so it is not
    // reported.
    DiskSet set{
        "OLD",
        {"C:\\IMAGES\\GONE.ATR", "C:\\IMAGES\\GAME1.ATR", "C:\\NOWHERE\\GAME1.ATR",
         "C:\\IMAGES\\*.ATR", "C:\\IMAGES\\FOLDER.ATR", "Physical!", "GAME1.ATR", "Empty!"}};
    // The first seven drives start out mounted, which shows that a drive that cannot be loaded is
    // emptied and does not keep its former image.
    fillSlots({"DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD", "DOS.XFD"},
              Images);
    const std::vector<LeftEmpty> left = loadDiskSet(set);
    expectSlots({"", "GAME1.ATR", "", "", "", "", "", ""}, {"", Images, "", "", "", "", "", ""});
    struct Expected {
        int slot;
        const char* reason;
    } const expected[] = {{1, "image gone"}, {3, "image gone"},   {4, "image gone"},
                          {5, "image gone"}, {6, "XF cable off"}, {7, "image gone"}};
    // This has to stop the test on a mismatch, because the loop below indexes expected by the size
    // of left.
    ASSERT_EQ(left.size(), std::size(expected));
    for (std::size_t i = 0; i < left.size(); ++i) {
        SCOPED_TRACE(left[i].line);
        EXPECT_EQ(left[i].slot, expected[i].slot);
        // The reported line is the full text from the set, and slots count from 1 while drives
        // counts from 0.
        EXPECT_EQ(left[i].line, set.drives[static_cast<std::size_t>(expected[i].slot - 1)]);
        EXPECT_EQ(left[i].reason, expected[i].reason);
    }
}

TEST_F(DiskSetsTest, DeletingRemovesOnlyThatSet) {
    saveDiskSet("A");
    saveDiskSet("B");
    saveDiskSet("C");
    // The lower case b still finds B, and a name that is not in the file changes nothing.
    deleteDiskSet("b");
    deleteDiskSet("NOT THERE");
    const std::string empty8 =
        lines({"Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!"});
    EXPECT_EQ(setFile(), Header + "A\r\n" + empty8 + "C\r\n" + empty8);
}

TEST_F(DiskSetsTest, ASetCutShortIsLeftOutAndNoFileIsNoSets) {
    EXPECT_TRUE(readDiskSets().empty());
    // CUT has two of its eight drive lines, so it is dropped, while the complete set before it is
    // kept.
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
    // The barrier must lie in shared memory: after fork each child would otherwise wait on a
    // private copy and the two would not meet.
    void* shared = mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* meet = static_cast<pthread_barrier_t*>(shared);
    pthread_barrierattr_t shareable;
    pthread_barrierattr_init(&shareable);
    // A barrier is private to one process by default, and using it from two requires this
    // attribute.
    pthread_barrierattr_setpshared(&shareable, PTHREAD_PROCESS_SHARED);
    ASSERT_EQ(pthread_barrier_init(meet, &shareable, 2), 0);
    const char names[2] = {'A', 'B'};
    pid_t launchers[2];
    for (int i = 0; i < 2; ++i) {
        launchers[i] = fork();
        ASSERT_GE(launchers[i], 0);
        // The parent goes on to start the next child; the code below runs in the children alone.
        if (launchers[i] != 0) continue;
        // An exception must not leave the child's branch, or the child would carry on as a second
        // copy of the test program. Exit code 2 reports it to the parent.
        try {
            // Done after fork, so it changes this child's own copy of the state: sets named A hold
            // GAME1.ATR and sets named B hold GAME2.ATR.
            fillSlots({i == 0 ? "GAME1.ATR" : "GAME2.ATR"}, Images);
            pthread_barrier_wait(meet);
            for (int round = 0; round < Rounds; ++round)
                saveDiskSet(std::string(1, names[i]) + std::to_string(round));
        } catch (...) {
            _exit(2);
        }
        // _exit ends the child without the fixture's TearDown and without flushing output buffers
        // inherited from the parent, both of which belong to the parent.
        _exit(0);
    }
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        // Both children must have ended before the barrier is destroyed and the file is read.
        ASSERT_EQ(waitpid(launchers[i], &status, 0), launchers[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << names[i] << " " << status;
    }
    pthread_barrier_destroy(meet);
    munmap(shared, sizeof(pthread_barrier_t));

    const std::vector<DiskSet> sets = readDiskSets();
    ASSERT_EQ(sets.size(), 2u * Rounds);
    for (int i = 0; i < 2; ++i)
        for (int round = 0; round < Rounds; ++round) {
            const std::string name = std::string(1, names[i]) + std::to_string(round);
            SCOPED_TRACE(name);
            // The total of 300 could hide one lost set behind one stored twice, so each name is
            // counted and must occur exactly once, with its own launcher's image.
            int found = 0;
            for (const DiskSet& set : sets) {
                if (set.name != name) continue;
                ++found;
                EXPECT_EQ(set.drives[0],
                          i == 0 ? "C:\\IMAGES\\GAME1.ATR" : "C:\\IMAGES\\GAME2.ATR");
            }
            EXPECT_EQ(found, 1);
        }
}
