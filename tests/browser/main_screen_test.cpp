/*
 * Draws the launcher's main screen from the shared state and checks what lands on the console, by
 * position, text and colour. A test sets fields of the global state, calls a draw function, then
 * reads the screen back, since drawing shows only the values held at the time of the call. Three
 * kinds of check work together: whole pictures fix the layout, single cells fix the text and
 * colour of each option value, and snapshots show that a partial redraw leaves the same screen as
 * a full one. Rows and columns count from 1; the frame takes rows 1 to 22 and the option panel
 * rows 23 to 25.
 */
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"

namespace {

// The main screen as the user sees it, in the colour letters of
// core/picture.h; the cells right of each row are blank.
// clang-format off
constexpr std::string_view FrameText[] = {
    "    ╔═══════════════════════════════════════════════════════════════════╗",
    "    ║     KOLVE-Launch Utility »v1.06«                                  ║",
    "    ╚═══════════════════════════════════════════════════════════════════╝",
    "  ┌──Files:────────┬──────────────────────────────────────────────────────┐",
    "  │                │  ┌──Disk Information:───────┬─────────────────────┐  │",
    "  │                │  │  Filename: XXXXXXXX.XXX  │  Disk Size: 00000k  │  │",
    "  │                │  └──────────────────────────┴─────────────────────┘  │",
    "  │                │  ┌──Comment/Find:─────────────────────────────────┐  │",
    "  │                │  │                                                │  │",
    "  │                │  │                                                │  │",
    "  │                │  │                                                │  │",
    "  │                │  └────────────────────────────────────────────────┘  │",
    "  │                │  ┌──Drives:───────────────────────────────────────┐  │",
    "  │                │  │  D1:                     D5:                   │  │",
    "  │                │  │  D2:                     D6:                   │  │",
    "  │                │  │  D3:                     D7:                   │  │",
    "  │                │  │  D4:                     D8:                   │  │",
    "  │                │  └────────────────────────────────────────────────┘  │",
    "  │                │     SHIFT: Unmount Disk     ALT: Real (XF Cable)     │",
    "  ├────────────────┴┬─────────────────────┬───────────────┬───────────────┤",
    "  │ F1: Run XFormer │ F2: SIO2PC (PORT 2) │ F3: Run A.P.E │ F4: Run XLiT! │",
    "  └─────────────────┴─────────────────────┴───────────────┴───────────────┘",
};
// Pairs with FrameText row by row and column by column: the letter at a position gives the colour
// of the character there. R at columns 5 and 6 of row 21, for example, lights the F1 of the key
// row. A change of layout has to be made in both arrays, or colours land on the wrong characters.
constexpr std::string_view FrameColours[] = {
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWwwwwwyyyyyyyyyyyyyyyyyyyywymmmmmywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWRYYYYYYYRYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWRWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWRRRRRWWWWWWWWWWWWWWWWWWWRRRWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWRRWWWWWWWWWWWWWWWWRRWWWWWWWWWWRWWWWWWWWWRRWWWWWWWWWWWWWWRRWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};
// clang-format on

// clang-format off
constexpr std::string_view XlitPanelText[] = {
    "╔═E: XLiT════╦════════════╦══════════╦═══════════╦══════════╦════════╦════════╗",
    "║ Basic: On  ║ Sound: Off ║ O/S: 800 ║ SIO: Fast ║ Res: VGA ║ Joy: 2 ║ German ║",
    "╚════════════╩════════════╩══════════╩═══════════╩══════════╩════════╩════════╝",
};
// R marks the letters shown in light red: the E in the panel's title and one letter in each option
// cell, such as the B of Basic at column 3 and the G of German at column 72.
constexpr std::string_view XlitPanelColours[] = {
    "WWRYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWRWWWWWWWWWWWWRWWWWWWWWWWWWRWWWWWWWWWWWRWWWWWWWWWWRWWWWWWWWWWRWWWWWWWWRWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};
// clang-format on

// clang-format off
constexpr std::string_view XformerPanelText[] = {
    "    ╔═E: XFormer═╦══════════╦════════════╦═══════════════╦══════════════╗",
    "    ║ Basic: Off ║ O/S: XE  ║ Sound: On  ║ Joystick: Off ║ Modem: COM 4 ║",
    "    ╚════════════╩══════════╩════════════╩═══════════════╩══════════════╝",
};
// The first four columns are blank margin, so the border starts at column 5 and the red E of the
// title is at column 7, where the XLiT! panel has it at column 3.
constexpr std::string_view XformerPanelColours[] = {
    "WWWWWWRYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWRWWWWWWWWWWWWRWWWWWWWWWWRWWWWWWWWWWWWRWWWWWWWWWWWWWWWRWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};
// clang-format on

class MainScreenTest : public BrowserTest {
  protected:
    // A copy of the whole screen, comparable with ==. Equality covers character, foreground and
    // background, so a cell with the right letter in the wrong colour still counts as a
    // difference.
    struct Snapshot {
        std::vector<int> cells;
        bool operator==(const Snapshot&) const = default;
    };
    // Reads the live screen, so it has to be taken before the next draw call overwrites the cells
    // it should record.
    Snapshot snapshot() const {
        Snapshot s;
        // Each cell becomes one number: the character above bit 8, the foreground in bits 4 to 7,
        // the background in bits 0 to 3. Character 0x41 with foreground 15 on background 0 gives
        // 0x41F0. The packing is unambiguous as long as colours stay below 16.
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                s.cells.push_back(cell(c, r).ch << 8 | cell(c, r).fg << 4 | cell(c, r).bg);
        return s;
    }
};

// The picture holds values that depend on the state: ALT lit and the digit in PORT 2. Both fields
// are therefore set first; another port or a disabled cable would not match it.
TEST_F(MainScreenTest, DrawsTheFrameCellByCell) {
    state.cableEnabled = 1;
    state.sio2pcPort = 2;
    drawMainScreen();
    expectPicture(1, 1, FrameText, FrameColours, true);
}

// Only the exact value 1 counts as enabled. The values 2 and -1 are here to catch a plain test for
// nonzero, which would light the key for them too. SHIFT, on the same row, has to stay lit
// whatever the cable's setting.
TEST_F(MainScreenTest, TheCableKeyIsLitOnlyWhenTheCableIsEnabled) {
    for (int enabled : {0, 1, 2, -1}) {
        SCOPED_TRACE(enabled);
        state.cableEnabled = static_cast<std::int16_t>(enabled);
        drawMainScreen();
        EXPECT_CELLS(50, 19, "ALT", enabled == 1 ? LightRed : DarkGrey, Black);
        EXPECT_CELLS(53, 19, ": Real (XF Cable)", enabled == 1 ? White : DarkGrey, Black);
        EXPECT_CELLS(26, 19, "SHIFT", LightRed, Black);
    }
}

// The flags do not all read the same way: soundOff = 1 shows Off, joystickFlag = 1 shows joystick
// 2, and xlitMachine = 2 shows 800.
TEST_F(MainScreenTest, DrawsTheXlitPanelFromColumn1To79) {
    state.emulatorPanel = 0;
    state.basicOn = 1;
    state.soundOff = 1;
    state.xlitMachine = 2;
    state.xlitSioFast = 1;
    state.xlitVga = 1;
    state.joystickFlag = 1;
    state.xlitGerman = 1;
    drawMainScreen();
    expectPicture(1, 23, XlitPanelText, XlitPanelColours, true);
}

// joystickFlag = 1 means Off here, while the XLiT! panel shows the same value as joystick 2. The
// picture is placed at column 1 because its rows carry their own four leading blanks.
TEST_F(MainScreenTest, DrawsTheXformerPanelFromColumn5To73) {
    state.emulatorPanel = 1;
    state.basicOn = 0;
    state.xformerOs = 1;
    state.soundOff = 0;
    state.joystickFlag = 1;
    state.modemPort = 4;
    drawMainScreen();
    expectPicture(1, 23, XformerPanelText, XformerPanelColours, true);
}

// Pins each option value to its text and column on row 24. Short values are padded, as in "On ",
// so the check also covers the blank that keeps the cell as wide as "Off".
TEST_F(MainScreenTest, ShowsEveryOptionValueInItsCell) {
    struct Case {
        const char* name;
        int panel;
        // A plain function pointer is enough because the lambdas capture nothing and write to the
        // global state.
        void (*set)();
        int column;
        const char* text;
    };
    const Case cases[] = {
        {"XLiT! Basic on", 0, [] { state.basicOn = 1; }, 10, "On "},
        {"XLiT! Basic off", 0, [] { state.basicOn = 0; }, 10, "Off"},
        {"XLiT! sound on", 0, [] { state.soundOff = 0; }, 23, "On "},
        {"XLiT! sound off", 0, [] { state.soundOff = 1; }, 23, "Off"},
        {"XLiT! XL", 0, [] { state.xlitMachine = 0; }, 34, "XL "},
        {"XLiT! XE", 0, [] { state.xlitMachine = 1; }, 34, "XE "},
        {"XLiT! 800", 0, [] { state.xlitMachine = 2; }, 34, "800"},
        {"XLiT! SIO slow", 0, [] { state.xlitSioFast = 0; }, 45, "Slow"},
        {"XLiT! SIO fast", 0, [] { state.xlitSioFast = 1; }, 45, "Fast"},
        {"XLiT! VGA", 0, [] { state.xlitVga = 1; }, 57, "VGA"},
        {"XLiT! mode X", 0, [] { state.xlitVga = 0; }, 57, "X  "},
        {"XLiT! joystick 1", 0, [] { state.joystickFlag = 0; }, 68, "1"},
        {"XLiT! joystick 2", 0, [] { state.joystickFlag = 1; }, 68, "2"},
        {"XLiT! English", 0, [] { state.xlitGerman = 0; }, 72, "Englsh"},
        {"XLiT! German", 0, [] { state.xlitGerman = 1; }, 72, "German"},
        {"XFormer Basic on", 1, [] { state.basicOn = 1; }, 14, "On "},
        {"XFormer Basic off", 1, [] { state.basicOn = 0; }, 14, "Off"},
        {"XFormer XE", 1, [] { state.xformerOs = 1; }, 25, "XE "},
        {"XFormer 800", 1, [] { state.xformerOs = 0; }, 25, "800"},
        {"XFormer sound off", 1, [] { state.soundOff = 1; }, 38, "Off"},
        {"XFormer sound on", 1, [] { state.soundOff = 0; }, 38, "On "},
        {"XFormer joystick off", 1, [] { state.joystickFlag = 1; }, 54, "Off"},
        {"XFormer joystick on", 1, [] { state.joystickFlag = 0; }, 54, "On "},
        {"XFormer modem", 1, [] { state.modemPort = 3; }, 71, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from default values, so an option set by an earlier case can't leak
        // into this one. The panel and the option must be set after this, or the reset would undo
        // them.
        state = LauncherState{};
        state.emulatorPanel = static_cast<std::int16_t>(c.panel);
        c.set();
        drawMainScreen();
        EXPECT_EQ(screenText(c.column, 24, static_cast<int>(std::string(c.text).size())), c.text);
    }
}

// The lit letter is the g of either word, so it moves from column 74 in "Englsh" to column 72 in
// "German".
TEST_F(MainScreenTest, TheLanguageCellLightsTheKeyLetter) {
    state.xlitGerman = 0;
    drawMainScreen();
    EXPECT_CELLS(72, 24, "En", White, Black);
    EXPECT_CELLS(74, 24, "g", LightRed, Black);
    EXPECT_CELLS(75, 24, "lsh", White, Black);

    state.xlitGerman = 1;
    // Redraws only the cell, over the English text still on the screen. Column 74, light red a
    // moment ago, has to turn white again, so both letters and colours must be rewritten over all
    // six columns.
    drawLanguageCell();
    EXPECT_CELLS(72, 24, "G", LightRed, Black);
    EXPECT_CELLS(73, 24, "erman", White, Black);
}

// The port belongs to row 21 of the frame, above the option panel, so switching panels must not
// affect it. The text starts at column 35, which puts the digit at 35 + 5 = 40.
TEST_F(MainScreenTest, TheSio2pcPortShowsOnBothPanels) {
    state.sio2pcPort = 3;
    for (int panel : {0, 1}) {
        SCOPED_TRACE(panel);
        state.emulatorPanel = static_cast<std::int16_t>(panel);
        drawMainScreen();
        EXPECT_EQ(screenText(35, 21, 7), "PORT 3)");
        EXPECT_CELLS(40, 21, "3", White, Black);
    }
}

// The XLiT! panel ends at column 79 of the bottom row, one cell short of the corner. Code that
// also filled column 80 there could make the console scroll, which is why the top left corner,
// 0xC9 or ╔ in code page 437, is checked as well.
TEST_F(MainScreenTest, NothingIsEverWrittenInColumn80) {
    for (int panel : {0, 1}) {
        SCOPED_TRACE(panel);
        state.emulatorPanel = static_cast<std::int16_t>(panel);
        drawMainScreen();
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenText(80, row, 1), " ") << "row " << row;
        // The screen did not scroll, and drawing goes on in white on black.
        EXPECT_EQ(screenText(5, 1, 1), "\xC9");
        // Writing moves the cursor one column to the right, so the character just written, with
        // the colours then in force, is found at the cursor's column less one.
        writeChar('x');
        EXPECT_EQ(cell(cursorColumn() - 1, cursorRow()).fg, White);
        EXPECT_EQ(cell(cursorColumn() - 1, cursorRow()).bg, Black);
    }
}

// An option key rewrites its one cell; the screen must then be exactly what
// a full redraw with the new value draws.
TEST_F(MainScreenTest, AnOptionKeyLeavesTheScreenAsAFullRedrawWould) {
    // The expected screen is not written out but drawn by drawMainScreen from the state the key
    // left behind. This proves that the two ways of drawing agree; the texts themselves are pinned
    // by ShowsEveryOptionValueInItsCell.
    struct Case {
        const char* name;
        int panel;
        char key;
    };
    const Case cases[] = {
        {"J on the XLiT! panel", 0, 'J'},
        {"J on the XFormer panel", 1, 'J'},
        {"R on the XLiT! panel", 0, 'R'},
        {"R on the XFormer panel draws nothing", 1, 'R'},
        {"G on the XLiT! panel", 0, 'G'},
        {"G on the XFormer panel draws nothing", 1, 'G'},
        {"M on the XLiT! panel draws nothing", 0, 'M'},
        {"M on the XFormer panel", 1, 'M'},
        {"P on the XLiT! panel", 0, 'P'},
        {"P on the XFormer panel", 1, 'P'},
    };
    for (const Case& c : cases) {
        // The key is pressed twice, so the cell is also rewritten starting from the value the
        // first press left.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(c.name) + (round ? ", back" : ""));
            state.emulatorPanel = static_cast<std::int16_t>(c.panel);
            // Needed only in the first round: the second starts from the full redraw that ended
            // the first.
            if (round == 0) drawMainScreen();
            dispatchKey(characterKey(static_cast<unsigned char>(c.key)));
            // Taken before the redraw, which would otherwise paint over whatever the key handler
            // left wrong.
            Snapshot afterKey = snapshot();
            drawMainScreen();
            EXPECT_TRUE(afterKey == snapshot());
        }
    }
}

// Calls the cell functions directly instead of pressing a key, with ports that differ from the 2
// drawn first, so a function that drew nothing would leave the old digit and fail the comparison.
TEST_F(MainScreenTest, ThePortCellsMatchTheFullRedraw) {
    struct Case {
        const char* name;
        int panel;
        void (*change)();
    };
    const Case cases[] = {
        {"modem port", 1,
         [] {
             state.modemPort = 4;
             drawModemCell();
         }},
        {"SIO2PC port, XLiT! panel", 0,
         [] {
             state.sio2pcPort = 1;
             drawSio2pcPortCell();
         }},
        {"SIO2PC port, XFormer panel", 1,
         [] {
             state.sio2pcPort = 4;
             drawSio2pcPortCell();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = LauncherState{};
        state.modemPort = 2;
        state.sio2pcPort = 2;
        state.emulatorPanel = static_cast<std::int16_t>(c.panel);
        drawMainScreen();
        // Leaves a colour in force that the cell should not have. A cell function that relied on
        // the current colour instead of setting its own would draw in yellow and differ from the
        // full redraw.
        setTextColour(Yellow);
        c.change();
        Snapshot afterKey = snapshot();
        drawMainScreen();
        EXPECT_TRUE(afterKey == snapshot());
    }
}

// Slots 1 to 4 are on rows 14 to 17 from column 30, slots 5 to 8 on the same rows from column 54.
TEST_F(MainScreenTest, DriveLabelsFillTwelveCells) {
    drawMainScreen();
    // Fills all eight fields to their full width first, so that a shorter label drawn later has
    // old characters to clear. GAME.ATR has 8 characters and must blank the other 4.
    for (int i = 1; i <= 8; ++i) state.slots[i].label = "ABCDEFGH.ATR";
    drawDriveLabels();
    state.slots[1].label = "GAME.ATR";
    state.slots[4].label = "Empty!";
    state.slots[5].label = "Physical!";
    state.slots[8].label = "LONGNAME.XFD";
    // An empty label must clear its whole field, not leave the earlier name standing.
    for (int i : {2, 3, 6, 7}) state.slots[i].label = "";

    drawDriveLabels();

    EXPECT_CELLS(30, 14, "GAME.ATR    ", White, Black);
    EXPECT_EQ(screenText(30, 15, 12), std::string(12, ' '));
    EXPECT_CELLS(30, 17, "Empty!      ", White, Black);
    EXPECT_CELLS(54, 14, "Physical!   ", White, Black);
    EXPECT_EQ(screenText(54, 16, 12), std::string(12, ' '));
    EXPECT_CELLS(54, 17, "LONGNAME.XFD", White, Black);
    // The field ends at column 65, so a label of twelve characters must leave the six blanks and
    // the box's border at column 72 untouched.
    EXPECT_EQ(screenText(66, 17, 7), "      \xB3");
    EXPECT_EQ(screenText(26, 14, 4), "D1: ");
}

// drawMainScreen alone leaves the placeholders XXXXXXXX.XXX and 00000k in the disk information;
// the full redraw has to replace them with the list's entry. The size is in whole kilobytes: 92176
// is 90 * 1024 + 16, shown as 90k, with blanks over the rest of the placeholder.
TEST_F(MainScreenTest, AFullRedrawShowsListPanelAndLabels) {
    setRows({row("GAME.ATR", ImageFile, 92176)});
    state.slots[1].label = "Empty!";
    fullRedraw();
    EXPECT_EQ(screenText(26, 6, 22), "Filename: GAME.ATR    ");
    EXPECT_EQ(screenText(53, 6, 17), "Disk Size: 90k   ");
    EXPECT_EQ(screenText(30, 14, 6), "Empty!");
}

}  // namespace
