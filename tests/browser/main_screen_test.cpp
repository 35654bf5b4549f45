#include <string>
#include <vector>

#include "platform/console.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"

namespace {

constexpr int AnyColour = -1;  // blanks: only the character and background count

struct Segment {
    int column;
    std::string text;
    int fg;
    int bg = Black;
};

std::string times(int n, char c) {
    return std::string(static_cast<std::size_t>(n), c);
}
// Box lines: single horizontal, double horizontal.
std::string h(int n) {
    return times(n, '\xC4');
}
std::string hh(int n) {
    return times(n, '\xCD');
}
Segment box(int column, const char* ch) {
    return {column, ch, White};
}

class MainScreenTest : public BrowserTest {
  protected:
    // The row holds exactly these segments and blanks everywhere else.
    void expectRow(int row, const std::vector<Segment>& segments) {
        SCOPED_TRACE("row " + std::to_string(row));
        std::string expected = times(80, ' ');
        for (const Segment& s : segments) expected.replace(s.column - 1, s.text.size(), s.text);
        EXPECT_EQ(screenRow(row), expected);
        for (const Segment& s : segments) {
            for (int i = 0; i < static_cast<int>(s.text.size()); ++i) {
                const Cell& c = cell(s.column + i, row);
                if (s.fg != AnyColour) {
                    EXPECT_EQ(c.fg, s.fg) << "colour at column " << s.column + i;
                }
                EXPECT_EQ(c.bg, s.bg) << "background at column " << s.column + i;
            }
        }
    }

    struct Snapshot {
        std::vector<int> cells;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        Snapshot s;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                s.cells.push_back(cell(c, r).ch << 8 | cell(c, r).fg << 4 | cell(c, r).bg);
        return s;
    }
};

TEST_F(MainScreenTest, DrawsTheFrameCellByCell) {
    state.cableEnabled = 1;
    state.sio2pcPort = 2;
    drawMainScreen();

    expectRow(1, {box(5, "\xC9"), {6, hh(67), White}, box(73, "\xBB")});
    expectRow(2, {box(5, "\xBA"),
                  {6, "     ", AnyColour, Blue},
                  {11, "KOLVE-Launch Utility", Yellow, Blue},
                  {31, " ", AnyColour, Blue},
                  {32, "\xAF", Yellow, Blue},
                  {33, "v1.06", LightMagenta, Blue},
                  {38, "\xAE", Yellow, Blue},
                  {39, times(34, ' '), AnyColour, Blue},
                  box(73, "\xBA")});
    expectRow(3, {box(5, "\xC8"), {6, hh(67), White}, box(73, "\xBC")});
    expectRow(4, {box(3, "\xDA"),
                  {4, h(2), White},
                  {6, "Files:", Yellow},
                  {12, h(8), White},
                  box(20, "\xC2"),
                  {21, h(54), White},
                  box(75, "\xBF")});
    expectRow(5, {box(3, "\xB3"),
                  box(20, "\xB3"),
                  box(23, "\xDA"),
                  {24, h(2), White},
                  {26, "Disk Information:", Yellow},
                  {43, h(7), White},
                  box(50, "\xC2"),
                  {51, h(21), White},
                  box(72, "\xBF"),
                  box(75, "\xB3")});
    expectRow(6, {box(3, "\xB3"),
                  box(20, "\xB3"),
                  box(23, "\xB3"),
                  {26, "Filename: XXXXXXXX.XXX", White},
                  box(50, "\xB3"),
                  {53, "Disk Size: 00000k", White},
                  box(72, "\xB3"),
                  box(75, "\xB3")});
    expectRow(7, {box(3, "\xB3"),
                  box(20, "\xB3"),
                  box(23, "\xC0"),
                  {24, h(26), White},
                  box(50, "\xC1"),
                  {51, h(21), White},
                  box(72, "\xD9"),
                  box(75, "\xB3")});
    expectRow(8, {box(3, "\xB3"),
                  box(20, "\xB3"),
                  box(23, "\xDA"),
                  {24, h(2), White},
                  {26, "C", LightRed},
                  {27, "omment/", Yellow},
                  {34, "F", LightRed},
                  {35, "ind:", Yellow},
                  {39, h(33), White},
                  box(72, "\xBF"),
                  box(75, "\xB3")});
    for (int row = 9; row <= 11; ++row)
        expectRow(row, {box(3, "\xB3"), box(20, "\xB3"), box(23, "\xB3"), box(72, "\xB3"),
                        box(75, "\xB3")});
    for (int row : {12, 18})
        expectRow(row, {box(3, "\xB3"),
                        box(20, "\xB3"),
                        box(23, "\xC0"),
                        {24, h(48), White},
                        box(72, "\xD9"),
                        box(75, "\xB3")});
    expectRow(13, {box(3, "\xB3"),
                   box(20, "\xB3"),
                   box(23, "\xDA"),
                   {24, h(2), White},
                   {26, "Drives:", Yellow},
                   {33, h(39), White},
                   box(72, "\xBF"),
                   box(75, "\xB3")});
    for (int slot = 1; slot <= 4; ++slot)
        expectRow(13 + slot, {box(3, "\xB3"),
                              box(20, "\xB3"),
                              box(23, "\xB3"),
                              {26, "D", White},
                              {27, std::to_string(slot), LightRed},
                              {28, ":", White},
                              {50, "D", White},
                              {51, std::to_string(slot + 4), LightRed},
                              {52, ":", White},
                              box(72, "\xB3"),
                              box(75, "\xB3")});
    expectRow(19, {box(3, "\xB3"),
                   box(20, "\xB3"),
                   {26, "SHIFT", LightRed},
                   {31, ": Unmount Disk", White},
                   {50, "ALT", LightRed},
                   {53, ": Real (XF Cable)", White},
                   box(75, "\xB3")});
    expectRow(20, {box(3, "\xC3"),
                   {4, h(16), White},
                   box(20, "\xC1"),
                   box(21, "\xC2"),
                   {22, h(21), White},
                   box(43, "\xC2"),
                   {44, h(15), White},
                   box(59, "\xC2"),
                   {60, h(15), White},
                   box(75, "\xB4")});
    expectRow(21, {box(3, "\xB3"),
                   {5, "F1", LightRed},
                   {7, ": Run XFormer", White},
                   box(21, "\xB3"),
                   {23, "F2", LightRed},
                   {25, ": SIO2PC (", White},
                   {35, "P", LightRed},
                   {36, "ORT", White},
                   {40, "2", White},
                   {41, ")", White},
                   box(43, "\xB3"),
                   {45, "F3", LightRed},
                   {47, ": Run A.P.E", White},
                   box(59, "\xB3"),
                   {61, "F4", LightRed},
                   {63, ": Run XLiT!", White},
                   box(75, "\xB3")});
    expectRow(22, {box(3, "\xC0"),
                   {4, h(17), White},
                   box(21, "\xC1"),
                   {22, h(21), White},
                   box(43, "\xC1"),
                   {44, h(15), White},
                   box(59, "\xC1"),
                   {60, h(15), White},
                   box(75, "\xD9")});
}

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

    expectRow(23, {box(1, "\xC9"),
                   box(2, "\xCD"),
                   {3, "E", LightRed},
                   {4, ": XLiT", Yellow},
                   {10, hh(4), White},
                   box(14, "\xCB"),
                   {15, hh(12), White},
                   box(27, "\xCB"),
                   {28, hh(10), White},
                   box(38, "\xCB"),
                   {39, hh(11), White},
                   box(50, "\xCB"),
                   {51, hh(10), White},
                   box(61, "\xCB"),
                   {62, hh(8), White},
                   box(70, "\xCB"),
                   {71, hh(8), White},
                   box(79, "\xBB")});
    expectRow(24,
              {box(1, "\xBA"),      {3, "B", LightRed},  {4, "asic:", White},  {10, "On ", White},
               box(14, "\xBA"),     {16, "S", LightRed}, {17, "ound:", White}, {23, "Off", White},
               box(27, "\xBA"),     {29, "O", LightRed}, {30, "/S:", White},   {34, "800", White},
               box(38, "\xBA"),     {40, "S", White},    {41, "I", LightRed},  {42, "O:", White},
               {45, "Fast", White}, box(50, "\xBA"),     {52, "R", LightRed},  {53, "es:", White},
               {57, "VGA", White},  box(61, "\xBA"),     {63, "J", LightRed},  {64, "oy:", White},
               {68, "2", White},    box(70, "\xBA"),     {72, "G", LightRed},  {73, "erman", White},
               box(79, "\xBA")});
    expectRow(25, {box(1, "\xC8"),
                   {2, hh(12), White},
                   box(14, "\xCA"),
                   {15, hh(12), White},
                   box(27, "\xCA"),
                   {28, hh(10), White},
                   box(38, "\xCA"),
                   {39, hh(11), White},
                   box(50, "\xCA"),
                   {51, hh(10), White},
                   box(61, "\xCA"),
                   {62, hh(8), White},
                   box(70, "\xCA"),
                   {71, hh(8), White},
                   box(79, "\xBC")});
}

TEST_F(MainScreenTest, DrawsTheXformerPanelFromColumn5To73) {
    state.emulatorPanel = 1;
    state.basicOn = 0;
    state.xformerOs = 1;
    state.soundOff = 0;
    state.joystickFlag = 1;
    state.modemPort = 4;
    drawMainScreen();

    expectRow(23, {box(5, "\xC9"),
                   box(6, "\xCD"),
                   {7, "E", LightRed},
                   {8, ": XFormer", Yellow},
                   box(17, "\xCD"),
                   box(18, "\xCB"),
                   {19, hh(10), White},
                   box(29, "\xCB"),
                   {30, hh(12), White},
                   box(42, "\xCB"),
                   {43, hh(15), White},
                   box(58, "\xCB"),
                   {59, hh(14), White},
                   box(73, "\xBB")});
    expectRow(24,
              {box(5, "\xBA"),  {7, "B", LightRed},  {8, "asic:", White},      {14, "Off", White},
               box(18, "\xBA"), {20, "O", LightRed}, {21, "/S:", White},       {25, "XE ", White},
               box(29, "\xBA"), {31, "S", LightRed}, {32, "ound:", White},     {38, "On ", White},
               box(42, "\xBA"), {44, "J", LightRed}, {45, "oystick:", White},  {54, "Off", White},
               box(58, "\xBA"), {60, "M", LightRed}, {61, "odem: COM", White}, {71, "4", White},
               box(73, "\xBA")});
    expectRow(25, {box(5, "\xC8"),
                   {6, hh(12), White},
                   box(18, "\xCA"),
                   {19, hh(10), White},
                   box(29, "\xCA"),
                   {30, hh(12), White},
                   box(42, "\xCA"),
                   {43, hh(15), White},
                   box(58, "\xCA"),
                   {59, hh(14), White},
                   box(73, "\xBC")});
}

TEST_F(MainScreenTest, ShowsEveryOptionValueInItsCell) {
    struct Case {
        const char* name;
        int panel;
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
        state = LauncherState{};
        state.emulatorPanel = static_cast<std::int16_t>(c.panel);
        c.set();
        drawMainScreen();
        EXPECT_EQ(screenText(c.column, 24, static_cast<int>(std::string(c.text).size())), c.text);
    }
}

TEST_F(MainScreenTest, TheLanguageCellLightsTheKeyLetter) {
    state.xlitGerman = 0;
    drawMainScreen();
    EXPECT_CELLS(72, 24, "En", White, Black);
    EXPECT_CELLS(74, 24, "g", LightRed, Black);
    EXPECT_CELLS(75, 24, "lsh", White, Black);

    state.xlitGerman = 1;
    drawLanguageCell();
    EXPECT_CELLS(72, 24, "G", LightRed, Black);
    EXPECT_CELLS(73, 24, "erman", White, Black);
}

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

TEST_F(MainScreenTest, NothingIsEverWrittenInColumn80) {
    for (int panel : {0, 1}) {
        SCOPED_TRACE(panel);
        state.emulatorPanel = static_cast<std::int16_t>(panel);
        drawMainScreen();
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenText(80, row, 1), " ") << "row " << row;
        // The screen did not scroll, and drawing goes on in white on black.
        EXPECT_EQ(screenText(5, 1, 1), "\xC9");
        writeChar('x');
        EXPECT_EQ(cell(cursorColumn() - 1, cursorRow()).fg, White);
        EXPECT_EQ(cell(cursorColumn() - 1, cursorRow()).bg, Black);
    }
}

// An option key rewrites its one cell; the screen must then be exactly what
// a full redraw with the new value draws.
TEST_F(MainScreenTest, AnOptionKeyLeavesTheScreenAsAFullRedrawWould) {
    struct Case {
        const char* name;
        int panel;
        char key;
    };
    const Case cases[] = {
        {"J on the XLiT! panel", 0, 'J'}, {"J on the XFormer panel", 1, 'J'},
        {"R on the XLiT! panel", 0, 'R'}, {"R on the XFormer panel draws nothing", 1, 'R'},
        {"G on the XLiT! panel", 0, 'G'}, {"G on the XFormer panel draws nothing", 1, 'G'},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(c.name) + (round ? ", back" : ""));
            state.emulatorPanel = static_cast<std::int16_t>(c.panel);
            if (round == 0) drawMainScreen();
            state.lastKey = static_cast<unsigned char>(c.key);
            state.lastScan = 0;
            dispatchKey();
            Snapshot afterKey = snapshot();
            drawMainScreen();
            EXPECT_TRUE(afterKey == snapshot());
        }
    }
}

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
        setTextColour(Yellow);
        c.change();
        Snapshot afterKey = snapshot();
        drawMainScreen();
        EXPECT_TRUE(afterKey == snapshot());
    }
}

TEST_F(MainScreenTest, DriveLabelsFillTwelveCells) {
    drawMainScreen();
    for (int i = 1; i <= 8; ++i) state.slots[i].label = "ABCDEFGH.ATR";
    drawDriveLabels();
    state.slots[1].label = "GAME.ATR";
    state.slots[4].label = "Empty!";
    state.slots[5].label = "Physical!";
    state.slots[8].label = "LONGNAME.XFD";
    for (int i : {2, 3, 6, 7}) state.slots[i].label = "";

    drawDriveLabels();

    EXPECT_CELLS(30, 14, "GAME.ATR    ", White, Black);
    EXPECT_EQ(screenText(30, 15, 12), std::string(12, ' '));
    EXPECT_CELLS(30, 17, "Empty!      ", White, Black);
    EXPECT_CELLS(54, 14, "Physical!   ", White, Black);
    EXPECT_EQ(screenText(54, 16, 12), std::string(12, ' '));
    EXPECT_CELLS(54, 17, "LONGNAME.XFD", White, Black);
    EXPECT_EQ(screenText(66, 17, 7), "      \xB3");
    EXPECT_EQ(screenText(26, 14, 4), "D1: ");
}

TEST_F(MainScreenTest, AFullRedrawShowsListPanelAndLabels) {
    setRows({row("GAME.ATR", ImageFile, 92176)});
    state.slots[1].label = "Empty!";
    fullRedraw();
    EXPECT_EQ(screenText(26, 6, 22), "Filename: GAME.ATR    ");
    EXPECT_EQ(screenText(53, 6, 17), "Disk Size: 90k   ");
    EXPECT_EQ(screenText(30, 14, 6), "Empty!");
}

}  // namespace
