#include <string>
#include <string_view>

#include "browser/browser.h"
#include "core/box.h"
#include "core/host_name.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "core/shown_text.h"
#include "launch/tools.h"
#include "platform/console/console.h"

namespace {

// Rows 1 to 19, as they stand on every main screen. The cells left blank
// are drawn by the functions below: the cable keys of row 19. The function
// key bar below them is drawn from the tool table.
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
    "  │                │     SHIFT: Unmount Disk                              │",
};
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
    "WWWWWWWWWWWWWWWWWWWWWWWWWRRRRRWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};

// Rows 23 to 25: the option panel of the emulator chosen with E, its values
// blank. The bottom row ends in column 79 at most and never moves the cursor
// past it, so the screen does not scroll.
constexpr std::string_view XlitPanelText[] = {
    "╔═E: XLiT════╦════════════╦══════════╦═══════════╦══════════╦════════╦════════╗",
    "║ Basic:     ║ Sound:     ║ O/S:     ║ SIO:      ║ Res:     ║ Joy:   ║        ║",
    "╚════════════╩════════════╩══════════╩═══════════╩══════════╩════════╩════════╝",
};
constexpr std::string_view XlitPanelColours[] = {
    "WWRYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWRWWWWWWWWWWWWRWWWWWWWWWWWWRWWWWWWWWWWWRWWWWWWWWWWRWWWWWWWWWWRWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};
constexpr std::string_view XformerPanelText[] = {
    "╔═E: XFormer═╦══════════╦════════════╦═══════════════╦══════════════╗",
    "║ Basic:     ║ O/S:     ║ Sound:     ║ Joystick:     ║ Modem: COM   ║",
    "╚════════════╩══════════╩════════════╩═══════════════╩══════════════╝",
};
constexpr std::string_view XformerPanelColours[] = {
    "WWRYYYYYYYYYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWRWWWWWWWWWWWWRWWWWWWWWWWRWWWWWWWWWWWWRWWWWWWWWWWWWWWWRWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};
// clang-format on

constexpr Picture FramePicture{1, 1, FrameText, FrameColours};
constexpr Picture XlitPanelPicture{1, 23, XlitPanelText, XlitPanelColours};
constexpr Picture XformerPanelPicture{5, 23, XformerPanelText, XformerPanelColours};

constexpr int PanelMiddle = 24;
// The function key bar: a box from the first tool's cell to the right end,
// hung under the file list, whose right line ends on its top.
constexpr int KeyBarTop = 20, KeyBarRow = 21, KeyBarBottom = 22;
constexpr int KeyBarRight = 75;
constexpr int FileListRight = 20;
constexpr int HintRow = 19, HintColumn = 21, HintWidth = 54;  // inside the frame, 21 to 74
// The labels' cells, and the room a host name has there: up to the column
// before D5:, and up to the column before the Drives box's right side.
constexpr int LeftLabelColumn = 30, LeftLabelRoom = 19;
constexpr int RightLabelColumn = 54, RightLabelRoom = 17;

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

// ALT marks a drive as the real one on the cable; only then is it lit.
void drawRealDriveKeys() {
    const bool cable = state.cableEnabled == 1;
    put(50, HintRow, "ALT", cable ? LightRed : DarkGrey);
    put(53, HintRow, ": Real (XF Cable)", cable ? White : DarkGrey);
}

// A tool's launch key in its cell: "F1" and its label, the letter after a
// '~' lit as a key of its own.
void drawToolKey(const ToolRow& tool) {
    const std::string name = functionKeyName(tool);
    const int column = tool.barCell.left + 2;
    put(column, KeyBarRow, name, LightRed);
    gotoXY(column + static_cast<int>(name.size()), KeyBarRow);
    bool lit = false;
    for (char c : tool.barCell.label) {
        if (c == '~') {
            lit = true;
            continue;
        }
        setTextColour(lit ? LightRed : White);
        writeChar(c);
        lit = false;
    }
}

// The bar's box, a line between each two cells, then the keys.
void drawKeyBar() {
    const int left = toolRows().front().barCell.left;
    const int width = KeyBarRight - left + 1;
    put(left, KeyBarTop, frameRow(TeeRight, Horizontal, TeeLeft, width), White);
    put(left, KeyBarRow, frameRow(Vertical, ' ', Vertical, width), White);
    put(left, KeyBarBottom, frameRow(BottomLeft, Horizontal, BottomRight, width), White);
    put(FileListRight, KeyBarTop, std::string_view(&TeeUp, 1), White);
    for (const ToolRow& tool : toolRows().subspan(1)) {
        put(tool.barCell.left, KeyBarTop, std::string_view(&TeeDown, 1), White);
        put(tool.barCell.left, KeyBarRow, std::string_view(&Vertical, 1), White);
        put(tool.barCell.left, KeyBarBottom, std::string_view(&TeeUp, 1), White);
    }
    for (const ToolRow& tool : toolRows()) drawToolKey(tool);
}

void drawXlitValues() {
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

void drawXformerValues() {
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
    drawPicture(FramePicture);
    drawRealDriveKeys();
    drawKeyBar();
    if (xformerPanelShown()) {
        drawPicture(XformerPanelPicture);
        drawXformerValues();
    } else {
        drawPicture(XlitPanelPicture);
        drawXlitValues();
    }
    drawSio2pcPortCell();
    drawWideFrame();
    setTextColour(White);
    setBackground(Black);
}

void redrawAfterKey(Reaction reaction) {
    if (reaction & RedrawFull) fullRedraw();
    if (reaction & CheckBrowseFolder && !folderOpens(state.browseDirectory.view())) fullRedraw();
    if (reaction & RedrawFull) return;
    if (reaction & RedrawFileList) drawFileList();
    if (reaction & RedrawDriveLabels) drawDriveLabels();
    if (reaction & RedrawHostNameRow) drawHostNameRow();
    if (reaction & RedrawJoystickCell) drawJoystickCell();
    if (reaction & RedrawResolutionCell && !xformerPanelShown()) drawResolutionCell();
    if (reaction & RedrawLanguageCell && !xformerPanelShown()) drawLanguageCell();
    if (reaction & RedrawModemCell && xformerPanelShown()) drawModemCell();
    if (reaction & RedrawPortCell) drawSio2pcPortCell();
}

void drawUnmountHint() {
    setBackground(Black);
    setTextColour(White);
    putBlanks(HintColumn, HintRow, HintWidth);
    put(26, HintRow, "SHIFT", LightRed);
    put(31, HintRow, ": Unmount Disk", White);
    drawRealDriveKeys();
    setTextColour(White);
}

void fullRedraw() {
    drawMainScreen();
    drawFileList();
    drawDriveLabels();
}

// A label is an 8.3 name in its 12 cells; an alias gives way to the host
// name it stands for, in the room up to the next column's D or the frame,
// cut where it is longer keeping more of its end, which tells one disk or
// side from another. The room is blank in the frame, so blanking all of it
// leaves a screen of 8.3 names as it was.
void drawDriveLabels() {
    setTextColour(White);
    for (int i = 1; i <= 4; ++i) {
        putBlanks(LeftLabelColumn, 13 + i, LeftLabelRoom);
        putBlanks(RightLabelColumn, 13 + i, RightLabelRoom);
    }
    for (int slot = 1; slot <= 8; ++slot) {
        const bool left = slot <= 4;
        const std::size_t room = left ? LeftLabelRoom : RightLabelRoom;
        put(left ? LeftLabelColumn : RightLabelColumn, left ? 13 + slot : 9 + slot,
            cutKeepingTheEnd(slotHostName(slot), room), White);
    }
    drawWideDriveNames();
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
    valueNumber(40, KeyBarRow, state.sio2pcPort);
}
