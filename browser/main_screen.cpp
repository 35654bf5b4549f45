#include <initializer_list>
#include <string_view>

#include "browser/browser.h"
#include "core/box.h"
#include "core/launcher_state.h"
#include "launch/tools.h"
#include "platform/console.h"

namespace {

// Code page 437 box characters.
constexpr std::string_view RightAngles = "\xAF";  // »
constexpr std::string_view LeftAngles = "\xAE";   // «

constexpr int PanelTop = 23, PanelMiddle = 24, PanelBottom = 25;

// One box character at column, row, in white.
void mark(int column, int row, char ch) {
    setTextColour(White);
    gotoXY(column, row);
    writeChar(ch);
}

void marks(int row, std::initializer_list<int> columns, char ch) {
    for (int column : columns) mark(column, row, ch);
}

// Columns from to to (both included) of one character, in white.
void rule(int from, int to, int row, char ch) {
    setTextColour(White);
    gotoXY(from, row);
    for (int column = from; column <= to; ++column) writeChar(ch);
}

// The single value cells are white on black wherever they are drawn from.
void valueCell(int column, int row, std::string_view text) {
    setBackground(Black);
    put(column, row, text, White);
}

void valueNumber(int column, int row, long value) {
    setBackground(Black);
    setTextColour(White);
    gotoXY(column, row);
    writeNumber(value);
}

bool xformerPanelShown() {
    return state.emulatorPanel == 1;
}

void drawTitleBand() {
    drawFrame(5, 1, 73, 3, DoubleFrame, White);
    setBackground(Blue);
    setTextColour(White);
    putBlanks(6, 2, 67);
    put(11, 2, "KOLVE-Launch Utility", Yellow);
    put(32, 2, RightAngles, Yellow);
    put(33, 2, "v", LightMagenta);
    put(34, 2, "1.06", LightMagenta);
    put(38, 2, LeftAngles, Yellow);
    setBackground(Black);
}

// Rows 4 to 7: the Files box opens; the Disk Information box.
void drawDiskInformationBox() {
    mark(3, 4, TopLeft);
    rule(4, 5, 4, Horizontal);
    put(6, 4, "Files:", Yellow);
    rule(12, 19, 4, Horizontal);
    mark(20, 4, TeeDown);
    rule(21, 74, 4, Horizontal);
    mark(75, 4, TopRight);

    marks(5, {3, 20}, Vertical);
    mark(23, 5, TopLeft);
    rule(24, 25, 5, Horizontal);
    put(26, 5, "Disk Information:", Yellow);
    rule(43, 49, 5, Horizontal);
    mark(50, 5, TeeDown);
    rule(51, 71, 5, Horizontal);
    mark(72, 5, TopRight);
    mark(75, 5, Vertical);

    marks(6, {3, 20, 23}, Vertical);
    put(26, 6, "Filename: XXXXXXXX.XXX", White);
    mark(50, 6, Vertical);
    put(53, 6, "Disk Size: 00000k", White);
    marks(6, {72, 75}, Vertical);

    marks(7, {3, 20}, Vertical);
    mark(23, 7, BottomLeft);
    rule(24, 49, 7, Horizontal);
    mark(50, 7, TeeUp);
    rule(51, 71, 7, Horizontal);
    mark(72, 7, BottomRight);
    mark(75, 7, Vertical);
}

// The bottom edge of an inner box on rows 12 and 18.
void drawInnerBoxBottom(int row) {
    marks(row, {3, 20}, Vertical);
    mark(23, row, BottomLeft);
    rule(24, 71, row, Horizontal);
    mark(72, row, BottomRight);
    mark(75, row, Vertical);
}

// Rows 8 to 12; the initials are the keys C and F.
void drawCommentBox() {
    marks(8, {3, 20}, Vertical);
    mark(23, 8, TopLeft);
    rule(24, 25, 8, Horizontal);
    put(26, 8, "C", LightRed);
    put(27, 8, "omment/", Yellow);
    put(34, 8, "F", LightRed);
    put(35, 8, "ind:", Yellow);
    rule(39, 71, 8, Horizontal);
    mark(72, 8, TopRight);
    mark(75, 8, Vertical);

    for (int row = 9; row <= 11; ++row) marks(row, {3, 20, 23, 72, 75}, Vertical);
    drawInnerBoxBottom(12);
}

// Rows 13 to 19: the slot digits and the keys that change the slots.
void drawDrivesBox() {
    marks(13, {3, 20}, Vertical);
    mark(23, 13, TopLeft);
    rule(24, 25, 13, Horizontal);
    put(26, 13, "Drives:", Yellow);
    rule(33, 71, 13, Horizontal);
    mark(72, 13, TopRight);
    mark(75, 13, Vertical);

    for (int slot = 1; slot <= 4; ++slot) {
        const int row = 13 + slot;
        const char left[2] = {static_cast<char>('0' + slot), 0};
        const char right[2] = {static_cast<char>('0' + slot + 4), 0};
        marks(row, {3, 20, 23}, Vertical);
        put(26, row, "D", White);
        put(27, row, left, LightRed);
        put(28, row, ":", White);
        put(50, row, "D", White);
        put(51, row, right, LightRed);
        put(52, row, ":", White);
        marks(row, {72, 75}, Vertical);
    }
    drawInnerBoxBottom(18);

    // ALT marks a drive as the real one on the cable; only then is it lit.
    const bool cable = state.cableEnabled == 1;
    marks(19, {3, 20}, Vertical);
    put(26, 19, "SHIFT", LightRed);
    put(31, 19, ": Unmount Disk", White);
    put(50, 19, "ALT", cable ? LightRed : DarkGrey);
    put(53, 19, ": Real (XF Cable)", cable ? White : DarkGrey);
    mark(75, 19, Vertical);
}

// A tool's launch key on the bar: "F1" and its label, the letter after a
// '~' lit as a key of its own.
void drawToolKey(const ToolRow& tool) {
    const char name[3] = {'F', static_cast<char>('1' + tool.tool), 0};
    put(tool.barColumn, 21, name, LightRed);
    gotoXY(tool.barColumn + 2, 21);
    bool lit = false;
    for (char c : tool.barLabel) {
        if (c == '~') {
            lit = true;
            continue;
        }
        setTextColour(lit ? LightRed : White);
        writeChar(c);
        lit = false;
    }
}

// Rows 20 to 22: the function key bar closes the Files box.
void drawFunctionKeyBar() {
    mark(3, 20, TeeRight);
    rule(4, 19, 20, Horizontal);
    mark(20, 20, TeeUp);
    mark(21, 20, TeeDown);
    rule(22, 42, 20, Horizontal);
    mark(43, 20, TeeDown);
    rule(44, 58, 20, Horizontal);
    mark(59, 20, TeeDown);
    rule(60, 74, 20, Horizontal);
    mark(75, 20, TeeLeft);

    marks(21, {3, 21, 43, 59, 75}, Vertical);
    for (const ToolRow& tool : toolRows()) drawToolKey(tool);

    mark(3, 22, BottomLeft);
    rule(4, 20, 22, Horizontal);
    mark(21, 22, TeeUp);
    rule(22, 42, 22, Horizontal);
    mark(43, 22, TeeUp);
    rule(44, 58, 22, Horizontal);
    mark(59, 22, TeeUp);
    rule(60, 74, 22, Horizontal);
    mark(75, 22, BottomRight);
}

// A panel is a double-line box from left to right, split at the dividers.
// The bottom row ends in column 79 at most and never moves the cursor past
// it, so the screen does not scroll.
void drawPanelBox(int left, int right, std::initializer_list<int> dividers) {
    drawFrame(left, PanelTop, right, PanelBottom, DoubleFrame, White);
    marks(PanelTop, dividers, DoubleTeeDown);
    marks(PanelMiddle, dividers, DoubleVertical);
    marks(PanelBottom, dividers, DoubleTeeUp);
}

void drawXlitPanel() {
    drawPanelBox(1, 79, {14, 27, 38, 50, 61, 70});
    put(3, PanelTop, "E", LightRed);
    put(4, PanelTop, ": XLiT", Yellow);

    put(3, PanelMiddle, "B", LightRed);
    put(4, PanelMiddle, "asic:", White);
    put(16, PanelMiddle, "S", LightRed);
    put(17, PanelMiddle, "ound:", White);
    put(29, PanelMiddle, "O", LightRed);
    put(30, PanelMiddle, "/S:", White);
    put(40, PanelMiddle, "S", White);
    put(41, PanelMiddle, "I", LightRed);
    put(42, PanelMiddle, "O:", White);
    put(52, PanelMiddle, "R", LightRed);
    put(53, PanelMiddle, "es:", White);
    put(63, PanelMiddle, "J", LightRed);
    put(64, PanelMiddle, "oy:", White);

    valueCell(10, PanelMiddle, state.basicOn == 1 ? "On " : "Off");
    valueCell(23, PanelMiddle, state.soundOff == 0 ? "On " : "Off");
    const char* machines[] = {"XL ", "XE ", "800"};
    valueCell(
        34, PanelMiddle,
        state.xlitMachine >= 0 && state.xlitMachine <= 2 ? machines[state.xlitMachine] : "   ");
    valueCell(45, PanelMiddle, state.xlitSioFast == 0 ? "Slow" : "Fast");
    drawResolutionCell();
    drawJoystickCell();
    drawLanguageCell();
}

void drawXformerPanel() {
    drawPanelBox(5, 73, {18, 29, 42, 58});
    put(7, PanelTop, "E", LightRed);
    put(8, PanelTop, ": XFormer", Yellow);

    put(7, PanelMiddle, "B", LightRed);
    put(8, PanelMiddle, "asic:", White);
    put(20, PanelMiddle, "O", LightRed);
    put(21, PanelMiddle, "/S:", White);
    put(31, PanelMiddle, "S", LightRed);
    put(32, PanelMiddle, "ound:", White);
    put(44, PanelMiddle, "J", LightRed);
    put(45, PanelMiddle, "oystick:", White);
    put(60, PanelMiddle, "M", LightRed);
    put(61, PanelMiddle, "odem: COM", White);

    valueCell(14, PanelMiddle, state.basicOn == 1 ? "On " : "Off");
    valueCell(25, PanelMiddle, state.xformerOs == 1 ? "XE " : "800");
    valueCell(38, PanelMiddle, state.soundOff == 1 ? "Off" : "On ");
    drawJoystickCell();
    drawModemCell();
}

}  // namespace

void drawMainScreen() {
    setTextColour(White);
    setBackground(Black);
    clearScreen();
    drawTitleBand();
    drawDiskInformationBox();
    drawCommentBox();
    drawDrivesBox();
    drawFunctionKeyBar();
    if (xformerPanelShown())
        drawXformerPanel();
    else
        drawXlitPanel();
    drawSio2pcPortCell();
    setTextColour(White);
    setBackground(Black);
}

void fullRedraw() {
    drawMainScreen();
    drawFileList();
    drawDriveLabels();
}

void drawDriveLabels() {
    setTextColour(White);
    for (int i = 1; i <= 4; ++i) {
        putBlanks(30, 13 + i, 12);
        putBlanks(54, 13 + i, 12);
    }
    for (int i = 1; i <= 4; ++i) put(30, 13 + i, state.slots[i].label.view(), White);
    for (int i = 5; i <= 8; ++i) put(54, 9 + i, state.slots[i].label.view(), White);
}

// The XFormer panel asks whether the joystick is off, the XLiT! panel which
// of the two joysticks is used.
void drawJoystickCell() {
    if (xformerPanelShown())
        valueCell(54, PanelMiddle, state.joystickFlag == 1 ? "Off" : "On ");
    else
        valueCell(68, PanelMiddle, state.joystickFlag != 0 ? "2" : "1");
}

void drawResolutionCell() {
    valueCell(57, PanelMiddle, state.xlitVga == 1 ? "VGA" : "X  ");
}

// Both languages are six characters wide; the lit letter is the key G.
void drawLanguageCell() {
    setBackground(Black);
    if (state.xlitGerman == 0) {
        put(72, PanelMiddle, "En", White);
        put(74, PanelMiddle, "g", LightRed);
        put(75, PanelMiddle, "lsh", White);
    } else {
        put(72, PanelMiddle, "G", LightRed);
        put(73, PanelMiddle, "erman", White);
    }
    setTextColour(White);
}

void drawModemCell() {
    valueNumber(71, PanelMiddle, state.modemPort);
}

void drawSio2pcPortCell() {
    valueNumber(40, 21, state.sio2pcPort);
}
