#include <string>

#include "config/config.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/launcher_state.h"
#include "shell/shell.h"

namespace {

constexpr int BoxLeft = 11;
constexpr int BoxRight = 68;
constexpr int ValueColumn = 18;
constexpr int CableColumn = 39;
constexpr int CableValueRow = 22;
constexpr int PathFieldLength = 43;
constexpr int PathFieldBlanks = 44;
constexpr int CableFieldLength = 4;
constexpr int CableFieldBlanks = 20;

// Rows of the four tool paths (keys 1 to 4) and of the start directory (5).
constexpr int ToolPathRows[4] = {7, 10, 13, 16};
constexpr int StartDirectoryRow = 19;

std::string boxLine(char left, char fill, char right) {
    std::string line(BoxRight - BoxLeft + 1, fill);
    line.front() = left;
    line.back() = right;
    return line;
}

// "[n] Path to ...:" with the key digit in light red.
void pathLabel(int row, char key, std::string_view label) {
    put(14, row, "[", White);
    put(15, row, std::string_view(&key, 1), LightRed);
    put(16, row, label, White);
}

// The labels that stand on a framed row, if any.
void drawRowLabels(int row) {
    switch (row) {
        case 2:
            put(27, 2, "KOLVE Configuration Screen", Yellow);
            break;
        case 6:
            pathLabel(6, '1', "] Path to XFORMER.EXE:");
            break;
        case 9:
            pathLabel(9, '2', "] Path to SIO2PC2.COM:");
            break;
        case 12:
            pathLabel(12, '3', "] Path to APE.EXE:");
            break;
        case 15:
            pathLabel(15, '4', "] Path to XLiT!:");
            break;
        case 18:
            pathLabel(18, '5', "] Path to start file selector in:");
            break;
        case 21:
            put(14, 21, "PC XFormer SIO ", White);
            put(29, 21, "C", LightRed);
            put(30, 21, "able:    ", White);
            put(CableColumn, 21, state.cableEnabled == 1 ? "Enabled!" : "Disabled", LightMagenta);
            break;
        case 22:
            put(14, 22, "PC XFormer Cable ", White);
            put(31, 22, "V", LightRed);
            put(32, 22, "alue:", White);
            break;
        case 24:
            put(14, 24, "Press ", Yellow);
            put(20, 24, "ESC", LightRed);
            put(23, 24, " to quit & save. Edit again with the ", Yellow);
            put(60, 24, "Z", LightRed);
            put(61, 24, " key.", Yellow);
            break;
        default:
            break;
    }
}

void drawCableValue() {
    setTextColour(LightMagenta);
    gotoXY(CableColumn, CableValueRow);
    if (state.cableValue == -1)
        writeText("XFormer Autodetect!");
    else
        writeNumber(state.cableValue);
}

// The digits typed spell the cable value; none, or 0, means autodetect.
void editCableValue() {
    putBlanks(CableColumn, CableValueRow, CableFieldBlanks);
    Text<255> digits;
    editNumberField(CableFieldLength, digits, CableColumn, CableValueRow);
    int value = 0;
    for (char c : digits.view()) value = value * 10 + (c - '0');
    state.cableValue = static_cast<std::int16_t>(value == 0 ? -1 : value);
}

void editPath(int row, Text<255>& path) {
    putBlanks(ValueColumn, row, PathFieldBlanks);
    Text<255> typed;
    editTextField(PathFieldLength, typed, ValueColumn, row);
    path = state.fieldText;
}

// The start directory always ends with a backslash; an empty one is the
// root of the current drive.
void editStartDirectory() {
    editPath(StartDirectoryRow, state.browseDirectory);
    if (state.browseDirectory.empty() || state.browseDirectory.back() != '\\')
        state.browseDirectory += '\\';
    state.browseDrive = state.browseDirectory.first(2);
}

}  // namespace

void drawConfigurationScreen() {
    setBackground(Black);
    put(BoxLeft, 1, boxLine('\xDA', '\xC4', '\xBF'), Cyan);
    for (int row = 2; row <= 24; ++row) {
        put(BoxLeft, row, boxLine('\xB3', ' ', '\xB3'), Cyan);
        drawRowLabels(row);
    }
    put(BoxLeft, 25, boxLine('\xC0', '\xC4', '\xD9'), Cyan);

    // Values are written whole: a long one runs over the right border.
    for (int tool = 0; tool < 4; ++tool)
        put(ValueColumn, ToolPathRows[tool], state.toolPath[tool], LightMagenta);
    put(ValueColumn, StartDirectoryRow, state.browseDirectory, LightMagenta);
    drawCableValue();
}

void runConfigurationEditor() {
    setCursorShape(CursorHidden);
    state.lastKey = '~';
    state.lastScan = -1;
    while (state.lastKey != KeyEscape) {
        drawConfigurationScreen();
        readCommandKey();
        switch (state.lastKey) {
            case 'C':
                state.cableEnabled = static_cast<std::int16_t>(1 - state.cableEnabled);
                break;
            case 'V':
                editCableValue();
                break;
            case '1':
            case '2':
            case '3':
            case '4':
                editPath(ToolPathRows[state.lastKey - '1'], state.toolPath[state.lastKey - '1']);
                break;
            case '5':
                editStartDirectory();
                break;
            default:
                break;
        }
    }
}
