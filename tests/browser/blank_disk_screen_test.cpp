#include <filesystem>
#include <string>

#include "browser/blank_disk.h"
#include "tests/browser/browser_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int MessageRow = 19;

class BlankDiskScreenTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        makeDirectory(onC("IMAGES"));
        writeFile(onC("IMAGES/GAME.ATR"), "old");
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
        setDrives({'C'});
        buildCatalogue();
    }

    // The keys are queued before the dialogue starts and must be used up by it: a dialogue that
    // closes too early leaves some behind and fails here.
    void run(std::string_view keys) {
        type(keys);
        newBlankDisk();
        EXPECT_TRUE(console().keys.empty()) << "keys left over";
    }
};

}  // namespace

TEST_F(BlankDiskScreenTest, TheScreenAsksForTheNameAndTheKind) {
    type("\r");  // no name: back at once
    newBlankDisk();
    EXPECT_CELLS(17, 6, "New Blank Disk:", Yellow, Black);
    EXPECT_EQ(screenText(14, 6, 3), "\xDA\xC4\xC4");
    EXPECT_CELLS(16, 8, "N", LightRed, Black);
    EXPECT_CELLS(17, 8, "ame:", White, Black);
    EXPECT_CELLS(16, 10, "\xAF\xAF", Cyan, Black);
    EXPECT_CELLS(19, 10, "1", LightRed, Black);
    EXPECT_CELLS(20, 10, " Single density               720 x 128   90K", Cyan, Black);
    EXPECT_CELLS(19, 13, "4", LightRed, Black);
    EXPECT_CELLS(20, 12, " Double density               720 x 256  180K", White, Black);
    EXPECT_CELLS(20, 13, " Double-sided double density 1440 x 256  360K", White, Black);
    EXPECT_CELLS(43, 15, "Yes", Cyan, Black);
    EXPECT_EQ(fs::directory_iterator(onC("IMAGES"))->path().filename(), "GAME.ATR");
}

TEST_F(BlankDiskScreenTest, KindAndFormatKeysChooseWhatIsMade) {
    struct Case {
        const char* keys;
        const char* file;
        DiskKind kind;
        bool formatted;
    } const cases[] = {
        {"blank\r\r", "BLANK.ATR", DiskKind::Single, true},
        {"two\r3\r", "TWO.ATR", DiskKind::Double, true},
        {"three\r4f\r", "THREE.ATR", DiskKind::DoubleSided, false},
        {"four\r2ff\r", "FOUR.ATR", DiskKind::Enhanced, true},
        {"raw.xfd\rf\r", "RAW.XFD", DiskKind::Single, false},
        {"back.xfd\r31\r", "BACK.XFD", DiskKind::Single, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(c.keys);
        const bool raw = std::string(c.file).ends_with(".XFD");
        EXPECT_EQ(readFile(onC(std::string("IMAGES/") + c.file)),
                  blankDiskImage(c.kind, c.formatted, !raw));
        EXPECT_EQ(highlightedEntry().name.view(), c.file);
    }
}

// A name that cannot be made is said as soon as it is typed (and again
// when the kind makes it so); a file in the way, on Enter.
TEST_F(BlankDiskScreenTest, AProblemIsShownAndNothingIsMade) {
    struct Case {
        const char* keys;
        const char* line;
    } const cases[] = {
        {"game\r\r\x1B", "GAME.ATR already exists"},
        {"a.b.c\r\x1B", "Not a valid 8.3 name"},
        {"a.b.c\r\r\x1B", "Not a valid 8.3 name"},
        {"disk.dsk\r\x1B", "A new disk is an .ATR or an .XFD file"},
        {"disk.xfd\r3\x1B", "An .XFD disk holds 128-byte sectors only"},
        {"disk.xfd\r3\r\x1B", "An .XFD disk holds 128-byte sectors only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(c.keys);
        EXPECT_CELLS(16, MessageRow, c.line, LightRed, Black);
        EXPECT_EQ(std::distance(fs::directory_iterator(onC("IMAGES")), fs::directory_iterator()),
                  1);
        EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "old");
    }
}

TEST_F(BlankDiskScreenTest, NRetypesTheNameAfterAProblem) {
    // The second Enter meets the existing GAME.ATR; the first n then asks for the name again, and
    // "new" is typed into it.
    run("game\r\rnnew\r\r");
    EXPECT_EQ(readFile(onC("IMAGES/NEW.ATR")), blankDiskImage(DiskKind::Single, true));
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "old");
    EXPECT_EQ(highlightedEntry().name.view(), "NEW.ATR");
}

// The name field says with the bell what an 8.3 name cannot hold and a
// character past its 12 cells; what it took is the name made.
TEST_F(BlankDiskScreenTest, TheNameFieldRingsForWhatItCannotTake) {
    struct Case {
        const char* name;
        std::string keys;
        const char* file;
        int bells;
    } const cases[] = {
        {"characters no DOS name holds", "ne+w,[1]\x82\r\r", "NEW1.ATR", 5},
        {"a thirteenth character", "abcdefgh.atrx\r\r", "ABCDEFGH.ATR", 1},
        {"a character the page lacks", std::string("x") + '\0' + "\xFF" + "y\r\r", "XY.ATR", 1},
        {"a blank, a wildcard and the parts of a path", "my ga?me:\\/\r\r", "MYGAME.ATR", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int bellsBefore = console().bells;
        run(c.keys);
        EXPECT_EQ(console().bells - bellsBefore, c.bells);
        EXPECT_EQ(readFile(onC(std::string("IMAGES/") + c.file)),
                  blankDiskImage(DiskKind::Single, true));
    }
}

// Esc in the name field goes back as Esc on the screen does: nothing is
// made, at the first name as after N.
TEST_F(BlankDiskScreenTest, EscInTheNameFieldGoesBackWithNothingMade) {
    for (const char* keys : {"new\x1B", "new\rnother\x1B"}) {
        SCOPED_TRACE(keys);
        run(keys);
        EXPECT_EQ(std::distance(fs::directory_iterator(onC("IMAGES")), fs::directory_iterator()),
                  1);
    }
    EXPECT_CELLS(16, 17, "Enter", LightRed, Black);
    EXPECT_EQ(screenText(16, 17, 47), "Enter ends the name; with no name, or Esc: back");
}

// Each kind is formatted as the DOS of its density lays it out, and the
// line says which.
TEST_F(BlankDiskScreenTest, TheFormatLineNamesTheDosOfTheKind) {
    struct Case {
        const char* keys;
        const char* line;  // from column 19
    } const cases[] = {
        {"new\r\x1B", "Formatted for DOS 2.0S: Yes"},
        {"new\r2\x1B", "Formatted for DOS 2.5: Yes   "},
        {"new\r3\x1B", "Formatted for MyDOS: Yes   "},
        {"new\r2f4\x1B", "Formatted for MyDOS: No    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(c.keys);
        EXPECT_EQ(screenText(19, 15, static_cast<int>(std::string_view(c.line).size())), c.line);
        EXPECT_CELLS(19, 15, "F", LightRed, Black);
        const std::size_t value = std::string_view(c.line).find(": ") + 2;
        EXPECT_EQ(cell(19 + static_cast<int>(value), 15).fg, Cyan);
    }
}

// The box stands alone between the title and the option panel: nothing of
// the list or the panels it covers in part stays around it, nor anything
// in the columns right of the 80x25 screen.
TEST_F(BlankDiskScreenTest, TheBoxLeavesNoFragmentsOfTheMainScreenAroundIt) {
    useScreenWidth(160);
    for (int row = 1; row <= 25; ++row) put(1, row, std::string(79, '#'), Green);
    put(100, 10, "WIDE", White);
    run("\r");
    for (int row = 4; row <= 22; ++row) {
        SCOPED_TRACE(row);
        const bool boxRow = row >= 6 && row <= 20;
        EXPECT_EQ(screenText(1, row, 13), std::string(13, ' '));
        if (boxRow) {
            EXPECT_EQ(screenText(67, row, 14), std::string(14, ' '));
        } else {
            EXPECT_EQ(screenText(1, row, 80), std::string(80, ' '));
        }
    }
    for (int row : {1, 3, 23, 25}) EXPECT_EQ(screenText(1, row, 3), "###") << "kept: row " << row;
    EXPECT_EQ(screenText(100, 10, 4), "    ");
}
