#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>

#include "launch/disk_sets.h"
#include "platform/console/keyboard.h"
#include "platform/dospath/dos_path.h"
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
    type("DN");
    type("DY\x1B");
    runDiskSets();
    EXPECT_EQ(message(), padded("Deleted B"));
    std::vector<std::string> names;
    for (const DiskSet& set : readDiskSetPage(0, INT_MAX).sets) names.push_back(set.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
}

// As N says what keeps it from making a disk: one red line, and K goes on.
TEST_F(DiskSetsScreenTest, APipeAtKolveSetIsOneRedLineAndTheScreenGoesOn) {
    ASSERT_EQ(::mkfifo(onC("KOLVE.SET").c_str(), 0644), 0);
    fillSlots({"GAME1.ATR"}, Images);
    type("\x1B");
    runDiskSets();
    EXPECT_CELLS(5, MessageRow, "KOLVE.SET cannot be read: not a file but a pipe", LightRed, Black);
    run("Snew\r\x1B");
    EXPECT_CELLS(5, MessageRow, "KOLVE.SET cannot be written: not a file but a pipe", LightRed,
                 Black);
    EXPECT_EQ(screenText(5, 6, 26), std::string(26, ' ')) << "no set is listed";
    EXPECT_TRUE(std::filesystem::is_fifo(onC("KOLVE.SET")));
}

// The list scrolls through a file it never holds whole: the highlighted
// set's drives are those of the set at that place in the file.
TEST_F(DiskSetsScreenTest, TheListScrollsThroughTheFileAScreenfulAtATime) {
    std::string file = "KOLVE Disk Sets\r\n";
    for (int i = 0; i < 30; ++i) {
        file += "SET " + std::to_string(i) + "\r\nC:\\IMAGES\\G" + std::to_string(i) + ".ATR\r\n";
        for (int d = 2; d <= 8; ++d) file += "Empty!\r\n";
    }
    writeFile(onC("KOLVE.SET"), file);
    for (int i = 0; i < 15; ++i) press(ScanDown);
    run("\x1B");
    EXPECT_CELLS(5, 17, "\xAF\xAFSET 15", Cyan, Black);
    EXPECT_EQ(screenText(7, 6, 6), "SET 4 ");
    EXPECT_EQ(screenText(33, 6, 21), "D1: C:\\IMAGES\\G15.ATR");
    press(ScanEnd);
    run("\x1B");
    EXPECT_CELLS(5, 17, "\xAF\xAFSET 29", Cyan, Black);
    press(ScanEnd);
    press(ScanHome);
    run("\x1B");
    EXPECT_CELLS(5, 6, "\xAF\xAFSET 0", Cyan, Black);
}

TEST_F(DiskSetsScreenTest, AFileOfMoreSetsThanKListsSaysSo) {
    std::string file = "KOLVE Disk Sets\r\n";
    for (int i = 0; i <= MostListedSets; ++i) {
        file += "S" + std::to_string(i) + "\r\n";
        for (int d = 1; d <= 8; ++d) file += "Empty!\r\n";
    }
    writeFile(onC("KOLVE.SET"), file);
    press(ScanEnd);
    run("\x1B");
    EXPECT_CELLS(5, MessageRow,
                 "KOLVE.SET holds more sets than K lists: the first " +
                     std::to_string(MostListedSets) + " are shown",
                 Yellow, Black);
    EXPECT_CELLS(5, 17, "\xAF\xAFS" + std::to_string(MostListedSets - 1), Cyan, Black);
}

// A set name longer than its 24 cells is refused at the 25th character,
// never cut in silence, and so is a character the field cannot take.
TEST_F(DiskSetsScreenTest, TheSetNameRingsForWhatItCannotTake) {
    fillSlots({"GAME1.ATR"}, Images);
    const int bellsBefore = console().bells;
    run("S" + std::string(24, 'a') + "bc\r\x1B");
    EXPECT_EQ(console().bells - bellsBefore, 2);
    EXPECT_EQ(message(), padded("Saved the eight drives as " + std::string(24, 'A')));

    run("Sone+two;\x9C\r\x1B");
    EXPECT_EQ(console().bells - bellsBefore, 5);
    EXPECT_EQ(message(), padded("Saved the eight drives as ONETWO"));
    std::vector<std::string> names;
    for (const DiskSet& set : readDiskSetPage(0, INT_MAX).sets) names.push_back(set.name);
    EXPECT_EQ(names, (std::vector<std::string>{std::string(24, 'A'), "ONETWO"}));
}

// Esc in the name field goes back to the list, as the line of keys says,
// and saves nothing; the next Esc leaves the screen.
TEST_F(DiskSetsScreenTest, EscInTheNameFieldSavesNothing) {
    fillSlots({"GAME1.ATR"}, Images);
    saveDiskSet("KEPT");
    run("Snew set\x1B\x1B");
    std::vector<std::string> names;
    for (const DiskSet& set : readDiskSetPage(0, INT_MAX).sets) names.push_back(set.name);
    EXPECT_EQ(names, std::vector<std::string>{"KEPT"});
    EXPECT_EQ(message(), padded("")) << "nothing of the name stays";
    EXPECT_CELLS(5, 6, "\xAF\xAFKEPT", Cyan, Black);
}

// A set's images are named as the user knows them: the host name where
// the DOS name is an alias, cut in the middle where the line is short, so
// that Side A and Side B still read apart.
TEST_F(DiskSetsScreenTest, ASetsDrivesShowTheHostNamesOfTheirAliases) {
    const std::string sideA =
        "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 1 of 2 Side A).atr";
    const std::string sideB =
        "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 1 of 2 Side B).atr";
    const std::string zaxxon = "Zaxxon (1984).atr";
    for (const std::string& name : {sideA, sideB, zaxxon})
        writeFile(onC("IMAGES/" + name), "image");
    std::string file = "KOLVE Disk Sets\r\nULTIMA\r\n";
    std::vector<std::string> aliases;
    for (const std::string& host : {sideA, sideB, zaxxon}) {
        auto listing = dospath::listingOf(onC("IMAGES").string());
        ASSERT_TRUE(listing && listing->findHost(host)) << host;
        aliases.push_back(std::string(listing->findHost(host)->dos));
        file += "C:\\IMAGES\\" + aliases.back() + "\r\n";
    }
    file +=
        "C:\\IMAGES\\GAME1.ATR\r\nC:\\IMAGES\\GONE~XYZ.ATR\r\nEmpty!\r\nPhysical!\r\nEmpty!\r\n";
    writeFile(onC("KOLVE.SET"), file);
    run("\x1B");
    // The host name takes the room, the DOS folder what is left of it.
    EXPECT_EQ(screenText(33, 6, 44), "D1: C:\\...ES\\Ultima IV...1 of 2 Side A).atr ");
    EXPECT_EQ(screenText(33, 7, 44), "D2: C:\\...ES\\Ultima IV...1 of 2 Side B).atr ");
    EXPECT_EQ(screenText(33, 8, 44), padded("D3: C:\\IMAGES\\" + zaxxon, 44));
    EXPECT_EQ(screenText(33, 9, 44), padded("D4: C:\\IMAGES\\GAME1.ATR", 44));
    EXPECT_EQ(screenText(33, 10, 44), padded("D5: C:\\IMAGES\\GONE~XYZ.ATR", 44))
        << "an image that is gone keeps its DOS name";
    EXPECT_EQ(screenText(33, 12, 44), padded("D7: Physical!", 44));
}

// The box covers the main screen's frame down to its last row: nothing of
// the list, the panels or the frame stays beside or below it. On a wider
// terminal it takes the width, as far from the last column as at 80.
TEST_F(DiskSetsScreenTest, TheBoxLeavesNothingOfTheMainScreenAroundIt) {
    for (int columns : {80, 160}) {
        SCOPED_TRACE(columns);
        useScreenWidth(columns);
        for (int row = 4; row <= 22; ++row) put(1, row, std::string(80, '#'), Green);
        put(100, 10, "WIDE", White);
        run("\x1B");
        const int right = columns - 3;
        EXPECT_EQ(screenText(3, 22, right - 2),
                  "\xC0" + std::string(static_cast<std::size_t>(right - 4), '\xC4') + "\xD9");
        for (int row = 5; row <= 21; ++row) {
            EXPECT_EQ(screenText(3, row, 1), "\xB3") << row;
            EXPECT_EQ(screenText(right, row, 1), "\xB3") << row;
        }
        if (columns > 80) {
            EXPECT_EQ(screenText(78, 10, 3), "   ") << "inside the box";
            EXPECT_EQ(screenText(100, 10, 4), "    ");
            EXPECT_EQ(screenText(right + 1, 10, 3), "   ");
        }
    }
}

// A new width while the screen is shown draws the box again for it, and
// nothing of the box drawn before stays.
TEST_F(DiskSetsScreenTest, ANewWidthDrawsTheBoxAgainForIt) {
    for (const auto& [from, to] : {std::pair{80, 160}, std::pair{160, 80}}) {
        SCOPED_TRACE(to);
        useScreenWidth(from);
        console().resizeTo(to);
        run("\x1B");
        ASSERT_EQ(screenWidth(), to);
        const int right = to - 3;
        for (int row = 5; row <= 21; ++row) {
            EXPECT_EQ(screenText(right, row, 1), "\xB3") << row;
            EXPECT_EQ(screenText(right + 1, row, to - right), std::string(to - right, ' ')) << row;
        }
        EXPECT_EQ(screenText(right + 1, 22, to - right), std::string(to - right, ' '));
    }
}

// The drives' lines take the width of a wide terminal: a whole path where
// it fits; where it does not, the folder is cut first and the name only
// where even alone it is too long, keeping more of its end.
TEST_F(DiskSetsScreenTest, ADrivesLineGivesTheNameTheRoomBeforeTheFolder) {
    const std::string deep = "C:\\COLLECT\\TOSEC\\ATARI\\8BIT\\GAMES\\EUROPE\\1985\\";
    const std::string disk2 =
        "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 2 of 2 Side B).atr";
    makeDirectory(onC("COLLECT/TOSEC/ATARI/8BIT/GAMES/EUROPE/1985"));
    writeFile(onC("COLLECT/TOSEC/ATARI/8BIT/GAMES/EUROPE/1985/GAME.ATR"), "image");
    writeFile(onC("IMAGES/" + disk2), "image");
    auto listing = dospath::listingOf(onC("IMAGES").string());
    ASSERT_TRUE(listing && listing->findHost(disk2));
    const std::string alias(listing->findHost(disk2)->dos);
    writeFile(onC("KOLVE.SET"),
              "KOLVE Disk Sets\r\nTWO\r\n" + deep + "GAME.ATR\r\nC:\\IMAGES\\" + alias +
                  "\r\nEmpty!\r\nEmpty!\r\nEmpty!\r\nEmpty!\r\nEmpty!\r\nEmpty!\r\n");
    struct Case {
        int columns;
        std::string d1, d2;  // from column 33, up to the box's side
    } const cases[] = {
        {80, "D1: C:\\COLLECT\\TOS...S\\EUROPE\\1985\\GAME.ATR",
         "D2: C:\\...ES\\Ultima IV...2 of 2 Side B).atr"},
        {160, "D1: " + deep + "GAME.ATR", "D2: C:\\IMAGES\\" + disk2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        useScreenWidth(c.columns);
        run("\x1B");
        const int width = c.columns - 3 - 33 - 1;
        EXPECT_EQ(screenText(33, 6, width), padded(c.d1, static_cast<std::size_t>(width)));
        EXPECT_EQ(screenText(33, 7, width), padded(c.d2, static_cast<std::size_t>(width)));
    }
}
