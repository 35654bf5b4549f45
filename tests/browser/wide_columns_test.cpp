// The host names on the main screen: below the Drives box at 80x25, and
// right of the 80x25 screen on a wider terminal, as the user moves, mounts
// and resizes.
#include <string>
#include <vector>

#include "core/command_key.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/dos/fault_hook.h"
#include "platform/dospath/dos_path.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/long_names.h"

namespace {

using namespace long_names;

int entriesListed = 0;
int countListedEntries(FaultPoint point) {
    if (point == FaultPoint::ListEntry) ++entriesListed;
    return 0;
}

class HostNamesOnScreenTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        setDrives({'C'});
        state.cableEnabled = 1;
        state.sio2pcPort = 2;
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
    }

    // The folder C:\IMAGES\ with these files (and folders, named with a
    // trailing '/'), listed and drawn.
    void showFolder(const std::vector<std::string_view>& names) {
        makeDirectory(onC("IMAGES"));
        for (std::string_view name : names) {
            if (name.back() == '/')
                makeDirectory(onC("IMAGES") / std::string(name.substr(0, name.size() - 1)));
            else
                writeFile(onC("IMAGES") / std::string(name), std::string(92176, '\0'));
        }
        buildCatalogue();
        fullRedraw();
    }
    int rowOf(std::string_view host) {
        for (int index = 1; index <= state.entryCount; ++index)
            if (hostNameOfRow(index) == cp437CellsOfUtf8(host)) return index;
        ADD_FAILURE() << "no row for " << host;
        return 1;
    }
    void highlight(std::string_view host) {
        highlightRow(rowOf(host));
        drawFileList();
    }
    void mount(int slot, std::string_view host) {
        highlight(host);
        type(std::string(1, static_cast<char>('0' + slot)));
        dispatchKey(readCommandKey());
    }
    // Row 19 from column 21 to 74, inside the frame.
    std::string hintRow() { return screenText(21, 19, 54); }
    // The cells of a whole row, character, foreground and background.
    std::vector<int> cellsOf(int row, int from, int to) {
        std::vector<int> cells;
        for (int c = from; c <= to; ++c)
            cells.push_back(cell(c, row).ch << 8 | cell(c, row).fg << 4 | cell(c, row).bg);
        return cells;
    }
    std::vector<int> screen80x25() {
        std::vector<int> cells;
        for (int r = 1; r <= ScreenRows; ++r) {
            std::vector<int> row = cellsOf(r, 1, ScreenColumns);
            cells.insert(cells.end(), row.begin(), row.end());
        }
        return cells;
    }
    std::vector<int> wideColumns() {
        std::vector<int> cells;
        for (int r = 1; r <= ScreenRows; ++r) {
            std::vector<int> row = cellsOf(r, ScreenColumns + 1, screenWidth());
            cells.insert(cells.end(), row.begin(), row.end());
        }
        return cells;
    }
    // What the wide columns show on this row from a column up to the frame's
    // right side, trailing blanks cut.
    std::string wideText(int column, int row) {
        std::string text = screenText(column, row, screenWidth() - 1 - column);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

const std::vector<std::string_view> Collection = {
    UltimaSideA, UltimaSideB, UltimaDisk2, Pitfall,        PitfallA,
    Elephant,    "GAME.ATR",  "demo1.xfd", "Games (A-Z)/",
};

// ---- 80x25: the highlighted entry's host name on row 19 -------------------

TEST_F(HostNamesOnScreenTest, AnAliasShowsItsHostNameCutInTheMiddleBelowTheDrives) {
    showFolder(Collection);
    struct Case {
        std::string_view host;
        std::string shown;  // from column 23, 50 cells at most
    };
    const Case cases[] = {
        {UltimaSideA, "Ultima IV - Quest of th...(Disk 1 of 2 Side A).atr"},
        {UltimaSideB, "Ultima IV - Quest of th...(Disk 1 of 2 Side B).atr"},
        {UltimaDisk2, "Ultima IV - Quest of th...(Disk 2 of 2 Side A).atr"},
        {Pitfall, std::string(Pitfall)},
        {PitfallA, "Pitfall II - Lost Caver...1984)(Activision)[a].atr"},
        {Elephant, std::string(ElephantCells)},
        {Folder, std::string(Folder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host));
        highlight(c.host);
        const std::string expected = "  " + c.shown + std::string(52 - c.shown.size(), ' ');
        EXPECT_EQ(hintRow(), expected);
        for (int i = 0; i < static_cast<int>(c.shown.size()); ++i)
            ASSERT_EQ(cell(23 + i, 19).fg, Cyan) << "column " << 23 + i;
        EXPECT_EQ(screenText(75, 19, 1), "\xB3") << "the frame stays";
    }
}

// A name that fits 8.3 is its own DOS name: the row keeps the keys, cell
// for cell as the frame draws them, also after an alias had the row.
TEST_F(HostNamesOnScreenTest, EightThreeNamesKeepTheShiftAndAltKeysCellForCell) {
    for (int cable : {0, 1}) {
        SCOPED_TRACE(cable);
        state.cableEnabled = static_cast<std::int16_t>(cable);
        drawMainScreen();
        const std::vector<int> frame = cellsOf(19, 1, ScreenColumns);
        showFolder(Collection);
        for (std::string_view host : {std::string_view("GAME.ATR"), std::string_view("demo1.xfd"),
                                      UltimaSideB, std::string_view("GAME.ATR")}) {
            highlight(host);
            if (host == UltimaSideB) continue;
            EXPECT_EQ(cellsOf(19, 1, ScreenColumns), frame) << host;
        }
        highlightRow(1);  // ".."
        drawFileList();
        EXPECT_EQ(cellsOf(19, 1, ScreenColumns), frame) << "..";
    }
}

TEST_F(HostNamesOnScreenTest, TheDrivesBoxShowsTheHostNamesOfMountedAliases) {
    showFolder(Collection);
    mount(1, UltimaSideA);
    mount(2, UltimaSideB);
    mount(3, "GAME.ATR");
    mount(5, PitfallA);
    mount(6, Elephant);
    EXPECT_EQ(screenText(26, 14, 47), "D1: Ultim...Side A).atr D5: Pitf...on)[a].atr \xB3");
    EXPECT_EQ(screenText(26, 15, 47), "D2: Ultim...Side B).atr D6: \x90l\x82p...s)(fr).atr \xB3");
    EXPECT_EQ(screenText(26, 16, 47), "D3: GAME.ATR            D7: Empty!            \xB3");
    EXPECT_EQ(screenText(26, 17, 47), "D4: Empty!              D8: Empty!            \xB3");
    EXPECT_CELLS(30, 14, "Ultim...Side A).atr", White, Black);
    EXPECT_CELLS(54, 14, "Pitf...on)[a].atr", White, Black);
    type("!");
    dispatchKey(readCommandKey());
    EXPECT_EQ(screenText(26, 14, 24), "D1: Empty!              ") << "nothing of the long name";
    type("%");
    dispatchKey(readCommandKey());
    EXPECT_EQ(screenText(50, 14, 23), "D5: Empty!            \xB3");
}

// ---- Wider terminals: the columns right of the 80x25 screen ---------------

TEST_F(HostNamesOnScreenTest, AWideTerminalKeepsThe80x25ScreenAsItIs) {
    showFolder(Collection);
    mount(1, UltimaSideB);
    highlight(PitfallA);
    const std::vector<int> narrow = screen80x25();
    useScreenWidth(160);
    fullRedraw();
    EXPECT_EQ(screen80x25(), narrow);
    EXPECT_EQ(screenText(80, 2, 1), " ") << "column 80 stays blank";
}

TEST_F(HostNamesOnScreenTest, At160ColumnsEveryListedRowHasItsHostNameBesideIt) {
    useScreenWidth(160);
    std::vector<std::string_view> many = Collection;
    std::vector<std::string> numbered;
    for (int i = 1; i <= 12; ++i)
        numbered.push_back("Ultima IV - Quest of the Avatar (1985)(Origin)(Copy " +
                           std::to_string(i) + " Side B).atr");
    for (const std::string& name : numbered) many.push_back(name);
    showFolder(many);
    EXPECT_EQ(wideText(83, 2), (driveC() / "IMAGES").string());
    EXPECT_EQ(screenText(81, 4, 14),
              "\xDA\xC4\xC4"
              "Full names:");
    EXPECT_EQ(screenText(159, 4, 2), "\xBF ");
    highlight(UltimaSideB);
    for (int scrolled : {0, 1}) {
        SCOPED_TRACE(scrolled);
        if (scrolled) {
            moveCursorEnd();
            ASSERT_GT(state.listTop, 0);
        }
        for (int r = 1; r <= 15; ++r) {
            const int index = state.listTop + r;
            const CatalogueEntry& entry = state.catalogue[index];
            const bool folder = entry.kind == Directory && entry.name != "..";
            const std::string mark = r == state.listCursor ? "\xAF\xAF" : "  ";
            EXPECT_EQ(wideText(82, r + 4), mark + (folder ? "\xFB" : "") + hostNameOfRow(index))
                << "row " << r + 4;
            EXPECT_EQ(screenText(159, r + 4, 1), "\xB3");
        }
    }
    EXPECT_EQ(cell(84, 4 + state.listCursor).fg, Cyan);
}

TEST_F(HostNamesOnScreenTest, At160ColumnsTheDrivesHaveTheirHostNames) {
    useScreenWidth(160);
    showFolder(Collection);
    mount(1, UltimaSideA);
    mount(2, UltimaSideB);
    mount(5, PitfallA);
    EXPECT_EQ(screenText(81, 20, 10),
              "\xC3\xC4\xC4"
              "Drives:");
    // Both sides hold long names: each has half the row.
    EXPECT_EQ(wideText(83, 21).substr(0, 38), "D1: Ultima IV...k 1 of 2 Side A).atr  ");
    EXPECT_EQ(wideText(121, 21), "D5: Pitfall II...)(Activision)[a].atr");
    EXPECT_EQ(wideText(83, 22).substr(0, 36), "D2: Ultima IV...k 1 of 2 Side B).atr");
    EXPECT_EQ(wideText(83, 24).substr(0, 10), "D4: Empty!");
    EXPECT_EQ(cell(84, 21).fg, LightRed) << "the slot digit is its key";
    EXPECT_EQ(screenText(81, 25, 1), "\xC0");
}

// A side of the Drives rows whose names are short leaves the room to the
// other, so that two disks of one title read apart: Disk 1 and Disk 2 of
// Side B, which the 19 cells of the 80x25 box cannot tell apart.
TEST_F(HostNamesOnScreenTest, At160ColumnsASideOfShortNamesLeavesItsRoomToTheOther) {
    const std::string disk2SideB =
        "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 2 of 2 Side B).atr";
    std::vector<std::string_view> names = Collection;
    names.push_back(disk2SideB);
    useScreenWidth(160);
    showFolder(names);
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string_view>> mounts;
        std::vector<std::pair<int, std::string>> rows;  // column, row 21 + n: text
    };
    const Case cases[] = {
        {"long names on the left",
         {{2, UltimaSideB}, {3, disk2SideB}},
         {{83, "D1: Empty!"},
          {148, "D5: Empty!"},
          {83, "D2: Ultima IV - Quest ...(1985)(Origin)(Disk 1 of 2 Side B).atr"},
          {83, "D3: Ultima IV - Quest ...(1985)(Origin)(Disk 2 of 2 Side B).atr"}}},
        {"a long name on the right",
         {{5, UltimaSideA}},
         {{83, "D1: Empty!"},
          {95, "D5: Ultima IV - Quest ...(1985)(Origin)(Disk 1 of 2 Side A).atr"}}},
        {"long names on both sides: half each",
         {{2, UltimaSideB}, {3, disk2SideB}, {6, PitfallA}},
         {{83, "D1: Empty!"},
          {121, "D5: Empty!"},
          {83, "D2: Ultima IV...k 1 of 2 Side B).atr"},
          {83, "D3: Ultima IV...k 2 of 2 Side B).atr"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
        for (const auto& [slot, host] : c.mounts) mount(slot, host);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const auto& [column, text] = c.rows[i];
            const int row = 21 + (i < 2 ? 0 : static_cast<int>(i) - 1);
            EXPECT_EQ(screenText(column, row, static_cast<int>(text.size())), text) << row;
            EXPECT_EQ(screenText(column - 1, row, 1), " ") << "a blank before, row " << row;
        }
        for (int row = 21; row <= 24; ++row) EXPECT_EQ(screenText(158, row, 2), " \xB3") << row;
    }
}

// Wider, back to 80, wider again while keys are waited for: each time the
// columns beyond 80 are exactly what a full redraw at that width draws,
// and the 80x25 screen is never touched.
TEST_F(HostNamesOnScreenTest, ResizingRedrawsTheWideColumnsWithoutATrace) {
    showFolder(Collection);
    mount(1, UltimaSideB);
    highlight(Elephant);
    const std::vector<int> screen = screen80x25();
    auto drawnAfresh = [&](int columns) {
        const std::vector<int> before = screen80x25();
        const ScreenModel kept = screenModel();
        useScreenWidth(columns);
        fullRedraw();
        std::vector<int> cells = wideColumns();
        screenModel() = kept;
        console().width = kept.columns;
        EXPECT_EQ(screen80x25(), before);
        return cells;
    };
    for (int columns : {160, 80, 200, 130, 120, 119, 160}) {
        SCOPED_TRACE(columns);
        console().resizeTo(columns);
        type("\x7F");  // a key with no meaning: nothing else is drawn
        dispatchKey(readCommandKey());
        ASSERT_EQ(screenWidth(), columns);
        EXPECT_EQ(screen80x25(), screen);
        const std::vector<int> shown = wideColumns();
        EXPECT_EQ(shown, drawnAfresh(columns));
        if (columns < 120) {
            EXPECT_EQ(shown, std::vector<int>(shown.size(), ' ' << 8 | LightGrey << 4 | Black));
        }
    }
    EXPECT_EQ(wideText(84, 4 + state.listCursor), std::string(ElephantCells));
}

// A drive names its image by the hold it took when it was mounted: a
// redraw elsewhere never lists the folder the image came from again, however
// large, and the name stays the one the tool is handed.
TEST_F(HostNamesOnScreenTest, AMountedAliasIsNamedWithoutListingItsFolderAgain) {
    useScreenWidth(160);
    showFolder(Collection);
    mount(1, UltimaSideB);
    makeDirectory(onC("OTHER"));
    writeFile(onC("OTHER/GAME.ATR"), "");
    state.browseDirectory = "C:\\OTHER\\";
    buildCatalogue();
    dospath::forgetListings();
    entriesListed = 0;
    setFaultHook(countListedEntries);
    drawDriveLabels();
    setFaultHook(nullptr);
    EXPECT_EQ(entriesListed, 0);
    EXPECT_EQ(screenText(30, 14, 19), "Ultim...Side B).atr");
    EXPECT_EQ(wideText(83, 21).substr(0, 63),
              "D1: Ultima IV - Quest ...(1985)(Origin)(Disk 1 of 2 Side B).atr");
}

}  // namespace
