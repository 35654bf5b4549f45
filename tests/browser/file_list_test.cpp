/*
 * Checks the browser's file list by filling the shared state, calling a shell function and reading
 * the result back from that state and from the console's cells. The list is a window of 15 rows
 * over a catalogue numbered from 1: listTop counts the entries scrolled off above, listCursor is a
 * row from 1 to 15, and their sum is the highlighted entry, shown on screen line listCursor + 4.
 * The cursor functions move this pair and redraw. Drawing the list also fills the panel beside it
 * for the highlighted entry, and Enter acts on that same entry.
 */
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"

namespace {

class FileListTest : public BrowserTest {
  protected:
    // The frame goes first and the list is written into it, along with the panel cells of the
    // highlighted entry. Once the frame is up, drawFileList alone is enough to show a changed
    // cursor.
    void drawScreen() {
        drawMainScreen();
        drawFileList();
    }
};

// ---- The cursor keys ------------------------------------------------------

TEST_F(FileListTest, CursorKeysMoveByTheirSteps) {
    using Key = void (*)();
    // The keys run one after another from the given top and cursor, and only the final pair is
    // compared.
    struct Case {
        const char* name;
        int entries, top, cursor;
        std::vector<Key> keys;
        int expectTop, expectCursor;
    };
    const Key up = moveCursorUp, down = moveCursorDown, pgUp = moveCursorPageUp,
              pgDn = moveCursorPageDown, home = moveCursorHome, end = moveCursorEnd;
    // A page works out as 14 entries, held between 1 and the last entry, and the window scrolls
    // only as far as it must. PgDn from entry 1 reaches 15, still in view; the next would reach
    // 29, stops at 20, and so gives top 5, row 15. PgUp from 30 + 5 = 35 reaches 21, which lies
    // above the window and gives top 20, row 1. End of 100 gives top 100 - 15 = 85.
    const Case cases[] = {
        {"PgDn from the top of 20 stays in the window", 20, 0, 1, {pgDn}, 0, 15},
        {"a second PgDn scrolls to the last entry", 20, 0, 1, {pgDn, pgDn}, 5, 15},
        {"PgUp from the bottom goes to row 1 first", 20, 5, 15, {pgUp}, 5, 1},
        {"a second PgUp scrolls to the top", 20, 5, 15, {pgUp, pgUp}, 0, 1},
        {"End of 10 moves the cursor only", 10, 0, 1, {end}, 0, 10},
        {"End of 100 scrolls with the cursor on row 15", 100, 0, 1, {end}, 85, 15},
        {"End from inside the window", 20, 0, 3, {end}, 5, 15},
        {"Home from the middle", 100, 40, 7, {home}, 0, 1},
        {"Home in a short list", 5, 0, 4, {home}, 0, 1},
        {"PgDn in a short list stops at the last entry", 5, 0, 1, {pgDn}, 0, 5},
        {"Down inside the window", 20, 0, 4, {down}, 0, 5},
        {"Down on row 15 scrolls", 20, 0, 15, {down}, 1, 15},
        {"Down on the last entry changes nothing", 20, 5, 15, {down}, 5, 15},
        {"Down on the last of a short list changes nothing", 3, 0, 3, {down}, 0, 3},
        {"Up inside the window", 20, 3, 5, {up}, 3, 4},
        {"Up on row 1 scrolls", 20, 3, 1, {up}, 2, 1},
        {"Up on the first entry changes nothing", 20, 0, 1, {up}, 0, 1},
        {"PgUp scrolls after reaching row 1", 100, 30, 5, {pgUp}, 20, 1},
        {"End and Home on one entry", 1, 0, 1, {end, home}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDirectoryRows(c.entries);
        state.listTop = static_cast<std::int16_t>(c.top);
        state.listCursor = static_cast<std::int16_t>(c.cursor);
        // Blanked after the state is set, so that the marks and the name found below come from the
        // keys' own drawing and not from the case before.
        clearScreen();

        for (Key key : c.keys) key();

        EXPECT_EQ(state.listTop, c.expectTop);
        EXPECT_EQ(state.listCursor, c.expectCursor);
        // Every key redraws the list, even when nothing moved.
        const int y = c.expectCursor + 4;
        EXPECT_CELLS(4, y, "\xAF\xAF", Cyan, Black);
        // The literal is split because D is a hex digit and would otherwise be read as part of the
        // \xFB escape. The number is the catalogue index: End of 100 leaves 85 + 15, so the row
        // must read D100.
        const std::string name =
            "\xFB"
            "D" +
            std::to_string(c.expectTop + c.expectCursor);
        EXPECT_CELLS(6, y, name, Cyan, Black);
    }
}

// A row chosen elsewhere (the L screen, a new disk) stays where it is in
// view and comes in at the nearer edge otherwise, past 16-bit row numbers too.
TEST_F(FileListTest, AChosenRowIsHighlightedWhereTheCursorKeysWouldBringIt) {
    struct Case {
        const char* name;
        // Top 10 shows entries 11 to 25, so 18 is already in view on row 8. Entry 40 lies above
        // 101 to 115 and becomes row 1 with top 39; entry 40000 lies below 1 to 15 and becomes row
        // 15 with top 40000 - 15 = 39985.
        int top, index, wantTop, wantCursor;
    } const cases[] = {
        {"in view", 10, 18, 10, 8},
        {"above the window", 100, 40, 39, 1},
        {"below the window", 0, 40000, 39985, 15},
        {"the first row", 5, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.listTop = c.top;
        state.listCursor = 1;
        highlightRow(c.index);
        EXPECT_EQ(state.listTop, c.wantTop);
        EXPECT_EQ(state.listCursor, c.wantCursor);
    }
}

// The cursor rests on row 1 although there is no entry 1, so code that uses the highlighted entry
// has to allow for a list without one. The state is not reset between the keys, so each starts
// from what the one before left.
TEST_F(FileListTest, KeysOnAnEmptyListKeepTheWindowAtItsStart) {
    setRows({});
    for (auto key : {moveCursorUp, moveCursorDown, moveCursorPageUp, moveCursorPageDown,
                     moveCursorHome, moveCursorEnd}) {
        key();
        EXPECT_EQ(state.listTop, 0);
        EXPECT_EQ(state.listCursor, 1);
    }
}

// ---- The rows ---------------------------------------------------------------

TEST_F(FileListTest, DrawsEveryKindOfRowInItsColour) {
    // One row of each kind, with the cursor on the image: the highlight colour replaces the white
    // an image has otherwise, as the second image shows.
    setRows({row("..", Directory), row("GAMES", Directory), row("GAME.ATR", ImageFile, 92176),
             row("AB.XFD", ImageFile, 5), row("C:", Drive)});
    state.listCursor = 3;

    drawScreen();

    // A row is 16 columns wide, starting at column 4. The first two hold the cursor marks or
    // blanks; a directory other than \"..\" then has \xFB before its name, and an image has its
    // name padded to 8 columns so that the extensions line up.
    EXPECT_CELLS(4, 5, "  ..            ", Yellow, Black);
    EXPECT_CELLS(4, 6, "  \xFBGAMES        ", Yellow, Black);
    EXPECT_CELLS(4, 7, "\xAF\xAFGAME    .ATR", Cyan, Black);
    EXPECT_CELLS(4, 8, "  AB      .XFD", White, Black);
    EXPECT_CELLS(4, 9, "  C:            ", LightMagenta, Black);
    for (int y = 10; y <= 19; ++y)
        EXPECT_EQ(screenText(4, y, 16), std::string(16, ' ')) << "row " << y;
    EXPECT_EQ(screenText(20, 7, 1), "\xB3");
}

TEST_F(FileListTest, ShowsTheWindowFromListTop) {
    setDirectoryRows(40);
    state.listTop = 20;
    state.listCursor = 15;

    drawScreen();

    EXPECT_CELLS(4, 5,
                 "  \xFB"
                 "D21",
                 Yellow, Black);
    EXPECT_CELLS(4, 19,
                 "\xAF\xAF\xFB"
                 "D35",
                 Cyan, Black);
}

TEST_F(FileListTest, AnImageScrollingIntoARowLeavesNothingOfTheLongNameBefore) {
    // The first name has the full 12 characters and ends in column 18. An image's text ends in
    // column 17, so without blanking up to the row's width the last R of the directory would stay
    // visible.
    std::vector<CatalogueEntry> rows = {row("ABCDEFGH.DIR", Directory),
                                        row("GAME.ATR", ImageFile, 1024)};
    for (int i = 3; i <= 20; ++i) rows.push_back(row(("D" + std::to_string(i)).c_str(), Directory));
    setRows(rows);
    state.listCursor = 15;
    drawScreen();
    EXPECT_CELLS(4, 5,
                 "  \xFB"
                 "ABCDEFGH.DIR ",
                 Yellow, Black);

    // With the cursor on row 15 of 20 entries, Down scrolls by one and the image takes the screen
    // line of the long name.
    moveCursorDown();

    EXPECT_CELLS(4, 5, "  GAME    .ATR  ", White, Black);
}

// ---- The panel ----------------------------------------------------------------

TEST_F(FileListTest, TheSizeCellShowsKilobytesOrProsys) {
    struct Case {
        const char* name;
        const char* image;
        std::int32_t size;
        const char* cell;  // columns 64 to 69 and beyond
        int colour;
    };
    // Kilobytes are the size divided by 1024 and cut off: 92176 gives 90, 1023 gives 0, and
    // 2147483647 gives 2097151. A .PRO image is told by its extension, and its size is not shown.
    const Case cases[] = {
        {"90k", "GAME.ATR", 92176, "90k   ", White},
        {"179k", "GAME.ATR", 183952, "179k  ", White},
        {"the remainder is dropped", "GAME.XFD", 1023, "0k    ", White},
        {"an empty image", "GAME.ATR", 0, "0k    ", White},
        {"a .PRO image whatever its size", "GAME.PRO", 92176, "PROSYS", LightRed},
        {"the largest size runs past the cell", "HUGE.ATR", 2147483647, "2097151k", White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRows({row(c.image, ImageFile, c.size)});
        drawScreen();
        const std::string sizeText = c.cell;
        // The colour is checked only up to the first blank, three cells for 90k, or over the whole
        // text when it has no blank. The padding after it is compared as characters alone.
        const std::size_t shown =
            sizeText.find(' ') == std::string::npos ? sizeText.size() : sizeText.find(' ');
        EXPECT_CELLS(64, 6, sizeText.substr(0, shown), c.colour, Black);
        EXPECT_EQ(screenText(64, 6, static_cast<int>(sizeText.size())), sizeText);
        // The panel shows the name as it stands, padded to 12 columns, without the gap before the
        // extension that the list has.
        EXPECT_CELLS(36, 6, (std::string(c.image) + "    ").substr(0, 12), White, Black);
        // Drawing the list is also what sets selectedName when the highlighted entry is an image.
        EXPECT_EQ(state.selectedName, c.image);
    }
}

TEST_F(FileListTest, TheCommentFillsThreeLinesOf44) {
    const std::string first(44, 'A'), second(44, 'B'), third(44, 'C');
    // The long comment is 3 x 44 = 132 characters with no separators, so it has to be cut by
    // position alone.
    writeDatabase({{"SHORT.ATR", "SHORT"}, {"LONG.ATR", first + second + third}});
    setRows({row("LONG.ATR", ImageFile, 1024), row("SHORT.ATR", ImageFile, 1024)});

    drawScreen();
    EXPECT_EQ(state.selectedName, "LONG.ATR");
    EXPECT_CELLS(26, 9, first, White, Black);
    EXPECT_CELLS(26, 10, second, White, Black);
    EXPECT_CELLS(26, 11, third, White, Black);
    // The text ends in column 69; two blanks follow, and the border in column 72 must survive.
    EXPECT_EQ(screenText(70, 9, 3), "  \xB3");

    // The state already holds the comment of the next entry while the cells still show the long
    // one. The panel has to be rewritten all the same, with blanks to the end of the three lines.
    state.selectedComment = "SHORT";
    moveCursorDown();
    EXPECT_EQ(state.selectedName, "SHORT.ATR");
    EXPECT_EQ(screenText(26, 9, 44), "SHORT" + std::string(39, ' '));
    EXPECT_EQ(screenText(26, 10, 44), std::string(44, ' '));
    EXPECT_EQ(screenText(26, 11, 44), std::string(44, ' '));
}

TEST_F(FileListTest, ACommentCannotMoveTheWritingOutOfItsLine) {
    // The newline, the bell and the backspace must each come out as one blank, which gives the two
    // blanks between CD and EF. EF stands in a literal of its own because its letters are hex
    // digits and would extend the \x08 escape.
    writeDatabase({{"GAME.ATR",
                    "AB\nCD\x07\x08"
                    "EF"}});
    setRows({row("GAME.ATR", ImageFile, 1024)});

    drawScreen();

    EXPECT_EQ(screenText(26, 9, 9), "AB CD  EF");
    EXPECT_EQ(screenText(26, 10, 44), std::string(44, ' '));
    EXPECT_EQ(console().bells, 0);
}

TEST_F(FileListTest, DirectoriesAndDrivesBlankTheImageCells) {
    writeDatabase({{"GAME.ATR", "A FINE GAME"}});
    setRows({row("..", Directory), row("GAME.ATR", ImageFile, 92176), row("E:", Drive)});
    state.listCursor = 2;
    drawScreen();
    ASSERT_EQ(screenText(26, 9, 11), "A FINE GAME");

    for (int cursor : {1, 3}) {
        SCOPED_TRACE(cursor);
        state.listCursor = static_cast<std::int16_t>(cursor);
        // A marker value: a directory or a drive under the cursor blanks the cells but leaves
        // selectedName alone, so it can still name an earlier image.
        state.selectedName = "UNTOUCHED";
        drawFileList();
        EXPECT_EQ(screenText(36, 6, 12), std::string(12, ' '));
        for (int y = 9; y <= 11; ++y)
            EXPECT_EQ(screenText(26, y, 44), std::string(44, ' ')) << "row " << y;
        EXPECT_EQ(state.selectedName, "UNTOUCHED");
    }
    // E: is not mapped: it answers like a drive without a disc.
    EXPECT_CELLS(64, 6, "NO CD", LightMagenta, Black);
    // The drive was drawn last, so NO CD is in the cell and the directory has to blank it.
    state.listCursor = 1;
    drawFileList();
    EXPECT_EQ(screenText(64, 6, 6), std::string(6, ' '));
}

// A size longer than the cell runs on up to the box's border; the next
// entry's size, or none, leaves nothing of it.
TEST_F(FileListTest, ALongSizeLeavesNothingBehindForTheNextEntry) {
    struct Case {
        const char* name;
        CatalogueEntry next;
        const char* cells;  // columns 64 to 71
    };
    const Case cases[] = {
        {"a folder", row("GAMES", Directory), "        "},
        {"a drive that does not answer", row("E:", Drive), "NO CD   "},
        {"a small image", row("GAME.ATR", ImageFile, 92176), "90k     "},
        {"a .PRO image", row("GAME.PRO", ImageFile, 92176), "PROSYS  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This relies on setRows putting the highlight back on row 1, because the case before
        // ended on row 2.
        setRows({row("HUGE.ATR", ImageFile, 2147483647), c.next});
        drawScreen();
        // The eight characters fill columns 64 to 71, right up to the border in column 72. The
        // ASSERT makes sure there is something to blank before the cursor moves.
        ASSERT_EQ(screenText(64, 6, 9), "2097151k\xB3");
        moveCursorDown();
        EXPECT_EQ(screenText(64, 6, 9), std::string(c.cells) + "\xB3");
    }
}

// An empty list has no entry under the cursor: the panel stays blank and
// nothing is looked up.
TEST_F(FileListTest, AnEmptyListLeavesThePanelBlank) {
    setRows({});
    state.selectedName = "KEEP.ATR";
    state.selectedComment = "KEPT";

    drawScreen();

    EXPECT_EQ(screenText(36, 6, 12), std::string(12, ' '));
    EXPECT_EQ(screenText(64, 6, 6), std::string(6, ' '));
    for (int y = 5; y <= 19; ++y)
        EXPECT_EQ(screenText(4, y, 16), std::string(16, ' ')) << "row " << y;
    EXPECT_EQ(state.selectedName, "KEEP.ATR");
    EXPECT_EQ(state.selectedComment, "KEPT");
}

TEST_F(FileListTest, TheDriveCellShowsTheCapacity) {
    struct Case {
        const char* name;
        std::int32_t size, free;
        const char* text;
    };
    // Free space only tells the kinds apart: 0 means a CD-ROM, -1 no answer, and anything above 0
    // a hard disk. Its figure is the size divided by 1048576 and cut off, so 540000000 gives 514
    // and 1048575 gives 0.
    const Case cases[] = {
        {"a hard disk whatever its free space", 540000000, 12345, "514Mb"},
        {"a nearly full one", 540000000, 1, "514Mb"},
        {"a CD-ROM with its disc", 650000000, 0, "CD-ROM"},
        {"a drive that does not answer", -1, -1, "NO CD"},
        {"the largest figure", 2147483647, 2147483647, "2047Mb"},
        {"less than a megabyte", 1048575, 10, "0Mb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawMainScreen();
        drawDriveSizeCell(c.size, c.free);
        EXPECT_CELLS(64, 6, c.text, LightMagenta, Black);
    }
}

TEST_F(FileListTest, AMappedDriveShowsItsHostCapacity) {
    makeDirectory(root() / "E");
    mapDrives("E=" + (root() / "E").string() + ";F=" + (root() / "missing").string());
    setRows({row("E:", Drive), row("F:", Drive)});
    // The word struct is needed because statvfs is also the name of the function called on the
    // next line.
    struct statvfs fs {};
    ASSERT_EQ(statvfs((root() / "E").c_str(), &fs), 0);
    // f_blocks counts units of f_frsize, and 1ULL makes the product 64 bits wide. Sizes stop at
    // the largest signed 32-bit value, so a bigger file system is expected to show 2047Mb.
    const unsigned long long bytes =
        std::min<unsigned long long>(1ULL * fs.f_blocks * fs.f_frsize, 2147483647ULL);
    // With no free space the drive would be shown as a CD-ROM and the figure below would not
    // appear.
    if (fs.f_bavail == 0) GTEST_SKIP() << "the test folder's file system is full";

    drawScreen();
    EXPECT_CELLS(64, 6, std::to_string(bytes / 1048576) + "Mb", LightMagenta, Black);

    moveCursorDown();
    EXPECT_CELLS(64, 6, "NO CD", LightMagenta, Black);
}

// ---- Enter ----------------------------------------------------------------------

TEST_F(FileListTest, DotDotGoesUpOneLevel) {
    makeDirectory(onC("GAMES/ATARI"));
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"to the root", "C:\\GAMES\\", "C:\\"},
        {"to the parent", "C:\\GAMES\\ATARI\\", "C:\\GAMES\\"},
        {"a relative directory to the current one", "IMAGES\\", ""},
        {"the current directory stays", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.browseDirectory = c.from;
        state.browseDrive = "C:";
        setRows({row("..", Directory)});

        enterDirectory();

        EXPECT_EQ(state.browseDirectory, c.to);
        EXPECT_EQ(state.browseDrive, "C:");
        EXPECT_EQ(state.listTop, 0);
        EXPECT_EQ(state.listCursor, 1);
    }
}

TEST_F(FileListTest, EnterOpensADirectoryAndRedrawsTheWholeScreen) {
    makeDirectory(onC("GAMES"));
    writeFile(onC("GAMES/GAME.ATR"), std::string(92176, 'A'));
    state.browseDirectory = "C:\\";
    state.browseDrive = "C:";
    buildCatalogue();
    ASSERT_EQ(state.entryCount, 1);
    // Blanked so that the frame corner checked below can only come from enterDirectory, which has
    // to redraw more than the list.
    clearScreen();

    enterDirectory();

    EXPECT_EQ(state.browseDirectory, "C:\\GAMES\\");
    // The root listed GAMES alone, but a subdirectory begins with \"..\", which puts the image at
    // index 2.
    ASSERT_EQ(state.entryCount, 2);
    EXPECT_EQ(state.catalogue[2].name, "GAME.ATR");
    EXPECT_EQ(screenText(5, 1, 1), "\xC9");
    EXPECT_CELLS(4, 5, "\xAF\xAF..", Cyan, Black);
    EXPECT_CELLS(4, 6, "  GAME    .ATR", White, Black);
}

TEST_F(FileListTest, EnterOnADriveBrowsesItsRoot) {
    makeDirectory(root() / "E/DEEP");
    writeFile(root() / "E/DISK.ATR", "ATARI");
    mapDrives("E=" + (root() / "E").string());
    // DOS keeps a current directory for each drive. E: is left in DEEP and C: made current again,
    // so browsing a bare E: would list DEEP instead of the root.
    ASSERT_EQ(changeDirectory("E:\\DEEP"), 0);
    ASSERT_EQ(changeDirectory("C:"), 0);
    state.browseDirectory = "C:\\";
    state.browseDrive = "C:";
    setRows({row("E:", Drive)});

    enterDrive();

    EXPECT_EQ(state.browseDirectory, "E:\\");
    EXPECT_EQ(state.browseDrive, "E:");
    ASSERT_GE(state.entryCount, 2);
    EXPECT_EQ(state.catalogue[1].name, "DEEP");
    EXPECT_EQ(state.catalogue[2].name, "DISK.ATR");
}

// A folder that cannot be listed is not entered: the list stays as it was,
// a notice says why until a key is pressed, and that key does nothing else.
TEST_F(FileListTest, EnterOnAFolderThatCannotBeListedStaysAndSaysWhy) {
    struct Case {
        const char* name;
        std::string browse;            // where the list is
        std::filesystem::path folder;  // the host folder behind it
        const char* entry;             // the row Enter is pressed on
        std::function<void()> spoil;   // what happens to the folder meanwhile
        std::string notice;            // the notice's text
    };
    const std::filesystem::path d = root() / "D";
    // 28 folders deep fill the 255 characters of a browse directory.
    std::string deep = "C:\\";
    std::filesystem::path deepFolder = driveC();
    for (int level = 0; level < 28; ++level) {
        deep += "DIRNAME1\\";
        deepFolder /= "DIRNAME1";
    }
    // The target is 255 + 6 = 261 characters. The notice keeps its last 17, 1\\DIRNAME1\\GAMES\\,
    // after the three dots: 15 + 17 + 37 characters of text and 4 for the box make exactly the 73
    // columns available.
    const std::string deepTarget = deep + "GAMES\\";
    std::vector<Case> cases = {
        {"a vanished folder", "C:\\", driveC(), "GONE",
         [&] { std::filesystem::remove_all(onC("GONE")); },
         "Cannot open C:\\GONE\\ (not found). Press a key."},
        {"on another drive", "D:\\X\\", d / "X", "OLD",
         [&] { std::filesystem::remove_all(d / "X/OLD"); },
         "Cannot open D:\\X\\OLD\\ (not found). Press a key."},
        {"up into a parent that was renamed", "C:\\A\\B\\", onC("A/B"), "..",
         [&] { std::filesystem::rename(onC("A"), onC("Z")); },
         "Cannot open C:\\A\\ (not found). Press a key."},
        {"a path longer than a path can be", deep, deepFolder, "GAMES", [] {},
         "Cannot open ..." + deepTarget.substr(deepTarget.size() - 17) +
             " (the path is too long). Press a key."},
    };
    // Permission bits do not stop root from reading a folder, so this case would open it instead
    // of failing.
    if (geteuid() != 0) {
        cases.push_back({"a folder that may not be read", "C:\\", driveC(), "SHUT",
                         [&] { chmod(onC("SHUT").c_str(), 0); },
                         "Cannot open C:\\SHUT\\ (access denied). Press a key."});
    }
    mapDrives("D=" + d.string());
    setDrives({'C', 'D'});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry must exist while the catalogue is built, since spoil comes only after it is
        // listed and drawn. For \"..\" there is nothing to create but the folder itself.
        if (std::string(c.entry) != "..") makeDirectory(c.folder / c.entry);
        makeDirectory(c.folder);
        writeFile(c.folder / "GAME.ATR", "ATARI");
        state.browseDirectory = c.browse;
        state.browseDrive = c.browse.substr(0, 2);
        buildCatalogue();
        std::vector<std::string> rows;
        for (int row = 1; row <= state.entryCount; ++row) {
            rows.push_back(state.catalogue[row].name.str());
            // The row number serves as the cursor only while the list is not scrolled; the ASSERT
            // below catches a highlight on any other entry.
            if (state.catalogue[row].name == c.entry) state.listCursor = row;
        }
        ASSERT_EQ(highlightedEntry().name, c.entry);
        const int cursor = state.listCursor;
        drawMainScreen();
        drawFileList();
        c.spoil();

        // The notice waits for a key: here the script has none left.
        EXPECT_THROW(dispatchKey(characterKey(KeyEnter)), KeyScriptEnded);
        const int width = static_cast<int>(c.notice.size()) + 4;
        const int column = 3 + (73 - width) / 2;
        EXPECT_CELLS(column + 2, 13, c.notice, Yellow, Black);
        EXPECT_CELLS(column, 12, "\xC9", White, Black);
        EXPECT_CELLS(column + width - 1, 14, "\xBC", White, Black);

        // With a key to read, it goes, and the key does nothing more.
        type("1");
        // Enter can be pressed again because the first one ran out of keys at the notice with the
        // list still in place. Had the 1 been left to act as a command, it would have put the
        // highlighted entry in slot 1.
        dispatchKey(characterKey(KeyEnter));
        EXPECT_TRUE(console().keys.empty());
        EXPECT_EQ(state.browseDirectory, c.browse);
        EXPECT_EQ(state.browseDrive, c.browse.substr(0, 2));
        EXPECT_EQ(state.listCursor, cursor);
        std::vector<std::string> after;
        for (int row = 1; row <= state.entryCount; ++row)
            after.push_back(state.catalogue[row].name.str());
        EXPECT_EQ(after, rows);
        EXPECT_EQ(state.slots[1].label, "") << "the key mounted nothing";
        EXPECT_EQ(screenRow(13).find("Cannot open"), std::string::npos);
        EXPECT_CELLS(4, 4 + cursor, "\xAF\xAF", Cyan, Black);
        EXPECT_EQ(screenText(5, 1, 1), "\xC9") << "the main screen is back";
    }
}

TEST_F(FileListTest, EnterOnAnImageDoesNothing) {
    setRows({row("GAME.ATR", ImageFile, 5)});
    state.browseDirectory = "C:\\GAMES\\";
    clearScreen();

    dispatchKey(characterKey(KeyEnter));

    EXPECT_EQ(state.browseDirectory, "C:\\GAMES\\");
    EXPECT_EQ(state.entryCount, 1);
    EXPECT_EQ(screenRow(1), std::string(80, ' '));
}

}  // namespace
