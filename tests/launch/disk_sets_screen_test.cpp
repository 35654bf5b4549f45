/*
 * Runs the disk set screen on queued keys and checks the text it draws, the drives in state.slots
 * and the sets read back from disk. fillSlots or a load sets the drives, saveDiskSet or the S key
 * stores them under a name, and each later run of the screen starts from what the earlier steps
 * stored.
 */
#include <string>

#include "launch/disk_sets.h"
#include "platform/keyboard.h"
#include "tests/launch/launch_fixture.h"

namespace {

constexpr std::string_view Images = "C:\\IMAGES\\";
constexpr int MessageRow = 20;

class DiskSetsScreenTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        setFreshStart();
        state.homeDirectory = "C:\\";
        for (const char* name : {"GAME1.ATR", "GAME2.ATR"})
            writeFile(onC(std::string("IMAGES/") + name), "image");
    }

    // Keys are queued before the screen starts, because runDiskSets returns when it has read its
    // closing Esc. A key still queued means that the screen closed too early.
    void run(std::string_view keys) {
        type(keys);
        runDiskSets();
        EXPECT_TRUE(console().keys.empty()) << "keys left over";
    }

    std::string message() { return screenText(5, MessageRow, 60); }
};

// Fills up to the 60 cells that message() reads, so the rest of an older, longer message on that
// row would fail the comparison.
std::string padded(std::string text, std::size_t width = 60) {
    text.resize(width, ' ');
    return text;
}

}  // namespace

TEST_F(DiskSetsScreenTest, SSavesTheDrivesAndEnterLoadsThemBack) {
    run("\x1B");
    EXPECT_CELLS(6, 4, "Disk Sets:", Yellow, Black);
    EXPECT_EQ(message(), padded("No sets yet: S saves the eight drives as one"));

    fillSlots({"GAME1.ATR", "", "", "", "", "", "", "GAME2.ATR"}, Images);
    run("Sfirst game\r\x1B");
    EXPECT_EQ(message(), padded("Saved the eight drives as FIRST GAME"));
    EXPECT_CELLS(5, 6,
                 "\xAF\xAF"
                 "FIRST GAME",
                 Cyan, Black);
    EXPECT_EQ(screenText(33, 6, 25), "D1: C:\\IMAGES\\GAME1.ATR  ");
    EXPECT_EQ(screenText(33, 13, 25), "D8: C:\\IMAGES\\GAME2.ATR  ");

    // Empties all the drives first, so the labels checked below can come from the load alone.
    fillSlots({}, "");
    run("\r\x1B");
    EXPECT_EQ(message(), padded("Loaded FIRST GAME into the eight drives"));
    EXPECT_EQ(state.slots[1].label.view(), "GAME1.ATR");
    EXPECT_EQ(state.slots[8].label.view(), "GAME2.ATR");
    EXPECT_EQ(state.slots[8].path.view(), Images);
}

TEST_F(DiskSetsScreenTest, ALoadNamesTheDriveWhoseImageIsGone) {
    // SetUp writes no GONE.ATR, so the set names an image that does not exist.
    fillSlots({"GAME1.ATR", "GONE.ATR"}, Images);
    saveDiskSet("OLD");
    fillSlots({}, "");
    run("\r\x1B");
    EXPECT_EQ(state.slots[1].label.view(), "GAME1.ATR");
    EXPECT_EQ(state.slots[2].label.view(), SlotEmpty);
    EXPECT_CELLS(5, MessageRow, "Loaded OLD; the drives in red are left empty", LightRed, Black);
    EXPECT_CELLS(33, 7, "D2: C:\\IMAGES\\GONE.ATR (image gone)", LightRed, Black);
    EXPECT_CELLS(33, 6, "D1: C:\\IMAGES\\GAME1.ATR", White, Black);
}

TEST_F(DiskSetsScreenTest, DDeletesTheHighlightedSetOnlyAfterY) {
    saveDiskSet("A");
    saveDiskSet("B");
    saveDiskSet("C");
    press(ScanDown);
    // N keeps B, and the second D, this time with Y, deletes it.
    type("DN");
    type("DY\x1B");
    runDiskSets();
    EXPECT_EQ(message(), padded("Deleted B"));
    std::vector<std::string> names;
    for (const DiskSet& set : readDiskSets()) names.push_back(set.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
}
