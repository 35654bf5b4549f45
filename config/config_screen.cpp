#include <string>

#include "config/config.h"
#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "core/shown_text.h"
#include "launch/tools.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr int BoxLeft = 11;
constexpr int ValueColumn = 18;
constexpr std::size_t ValueWidth = 50;  // columns 18 to 67, up to the box's right side
constexpr int CableColumn = 39;
constexpr int CableValueRow = 22;
constexpr int PathFieldLength = 43;
constexpr int PathFieldBlanks = 44;
constexpr int CableFieldLength = 4;
constexpr int CableFieldBlanks = 20;

// Each tool path has its label row and its value row below, three rows
// apart in the order of the tool table (keys 1 to 4); the start directory
// (key 5) follows.
constexpr int FirstToolLabelRow = 6;
constexpr int RowsPerPath = 3;
constexpr int StartDirectoryRow = 19;
constexpr int StartFolderNoteRow = 20;
constexpr std::size_t NoteWidth = 49;  // up to the box's inner edge
static_assert(FirstToolLabelRow + ToolCount * RowsPerPath < StartDirectoryRow);

int toolLabelRow(Tool tool) {
    return FirstToolLabelRow + tool * RowsPerPath;
}
int toolPathRow(Tool tool) {
    return toolLabelRow(tool) + 1;
}

// "[n] Path to ...:" with the key digit in light red.
void pathLabel(int row, char key, std::string_view label) {
    put(14, row, "[", White);
    put(15, row, std::string_view(&key, 1), LightRed);
    put(16, row, label, White);
}

// The box as it stands over the main screen. The tool rows (labels from the
// tool table), the cable state and every value are drawn into it.
// clang-format off
constexpr std::string_view ConfigurationBoxText[] = {
    "┌────────────────────────────────────────────────────────┐",
    "│               KOLVE Configuration Screen               │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│  [5] Path to start file selector in:                   │",
    "│                                                        │",
    "│                                                        │",
    "│  PC XFormer SIO Cable:                                 │",
    "│  PC XFormer Cable Value:                               │",
    "│                                                        │",
    "│  Press ESC to quit & save. Edit again with the Z key.  │",
    "└────────────────────────────────────────────────────────┘",
};
constexpr std::string_view ConfigurationBoxColours[] = {
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWRWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWWWWWWWWWWWWWWWRWWWWWWWWWCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWWWWWWWWWWWWWWWWWRWWWWWCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCYYYYYYRRRYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYRYYYYYCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
};
// clang-format on

constexpr Picture ConfigurationBox{BoxLeft, 1, ConfigurationBoxText, ConfigurationBoxColours};

void drawPathValue(int row, std::string_view path) {
    put(ValueColumn, row, cutInTheMiddle(path, ValueWidth), LightMagenta);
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

// A host name typed for a part of the path is kept as the DOS name of that
// entry, so KOLVE.CFG holds DOS paths only.
void editPath(int row, Text<255>& path) {
    putBlanks(ValueColumn, row, PathFieldBlanks);
    Text<255> typed;
    editTextField(PathFieldLength, typed, ValueColumn, row, FieldCharacters::Path);
    path = dosPathOfTyped(state.fieldText.view());
}

// The start directory always ends with a backslash; an empty one is the
// root of the current drive.
void editStartDirectory() {
    editPath(StartDirectoryRow, state.browseDirectory);
    if (state.browseDirectory.empty() || state.browseDirectory.back() != '\\')
        state.browseDirectory += '\\';
    state.browseDrive = state.browseDirectory.first(2);
}

bool sameFolder(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (dospath::upperAscii(a[i]) != dospath::upperAscii(b[i])) return false;
    return true;
}

// Field 5 holds the folder the list shows now, which Y keeps as the start
// folder; the row below says whether it is the one kept already, and names
// that one when it is not.
void drawStartFolderNote(std::string_view saved, bool typed) {
    setTextColour(White);
    putBlanks(ValueColumn, StartFolderNoteRow, NoteWidth);
    std::string note;
    if (saved.empty()) {
        note = "(no start folder is saved yet)";
    } else if (sameFolder(saved, state.browseDirectory.view())) {
        note = "(the saved start folder)";
    } else {
        note = typed ? "(as typed; saved: " : "(the folder shown now; saved: ";
        const std::size_t room = NoteWidth - note.size() - 1;
        note += cutInTheMiddle(saved, room) + ")";
    }
    put(ValueColumn, StartFolderNoteRow, cutInTheMiddle(note, NoteWidth), White);
    setTextColour(LightMagenta);  // the fields write in the values' colour
}

// ---- The keys ------------------------------------------------------------------

// What one visit keeps: the start folder KOLVE.CFG holds, and whether field
// 5 has been typed since.
struct ConfigurationView {
    std::string saved;
    bool typed = false;
};

void drawConfigurationView(ConfigurationView& view) {
    drawConfigurationScreen();
    drawStartFolderNote(view.saved, view.typed);
}

bool isToolPathKey(KeyValue key) {
    return key.isDigit() && key.ch >= '1' && key.ch < '1' + ToolCount;
}

// Keys 1 to 4 retype the tool paths, in the order of the tool table.
ScreenAnswer retypeToolPath(ConfigurationView&, KeyValue key) {
    const Tool tool = static_cast<Tool>(key.ch - '1');
    editPath(toolPathRow(tool), state.toolPath[tool]);
    return RedrawScreen;
}

ScreenAnswer retypeStartFolder(ConfigurationView& view, KeyValue) {
    editStartDirectory();
    view.typed = true;
    return RedrawScreen;
}

ScreenAnswer toggleCable(ConfigurationView&, KeyValue) {
    state.cableEnabled = static_cast<std::int16_t>(1 - state.cableEnabled);
    return RedrawScreen;
}

ScreenAnswer retypeCableValue(ConfigurationView&, KeyValue) {
    editCableValue();
    return RedrawScreen;
}

ScreenAnswer leave(ConfigurationView&, KeyValue) {
    return LeaveScreen;
}

constexpr ScreenKeyRow<ConfigurationView> ConfigurationKeys[] = {
    {.keys = "1 to 4",
     .matches = isToolPathKey,
     .run = retypeToolPath,
     .help = "type a tool's path anew"},
    {.keys = "5",
     .matches = isKey<'5'>,
     .run = retypeStartFolder,
     .help = "type the start folder anew"},
    {.keys = "C",
     .matches = isKey<'C'>,
     .run = toggleCable,
     .help = "the PC XFormer SIO cable on or off"},
    {.keys = "V",
     .matches = isKey<'V'>,
     .run = retypeCableValue,
     .help = "type the cable value (none or 0: autodetect)"},
    {.keys = "Esc", .matches = isKey<KeyEscape>, .run = leave, .help = "leave the screen"},
};

}  // namespace

void drawConfigurationScreen() {
    setBackground(Black);
    drawPicture(ConfigurationBox);
    put(CableColumn, 21, state.cableEnabled == 1 ? "Enabled!" : "Disabled", LightMagenta);
    for (const ToolRow& tool : toolRows())
        pathLabel(toolLabelRow(tool.tool), static_cast<char>('1' + tool.tool), tool.configLabel);

    // A value longer than its row keeps its start and its end, where the
    // program's or the folder's name is.
    for (const ToolRow& tool : toolRows())
        drawPathValue(toolPathRow(tool.tool), state.toolPath[tool.tool].view());
    drawPathValue(StartDirectoryRow, state.browseDirectory.view());
    drawCableValue();
}

ScreenKeys configurationKeys() {
    return screenKeysOf<ScreenKeyRow<ConfigurationView>>("Z: the configuration screen",
                                                         ConfigurationKeys);
}

// The keys are read into state.lastKey and state.lastScan, as the main
// loop reads them; Esc leaves 27 there.
void runConfigurationEditor() {
    setCursorShape(CursorHidden);
    ConfigurationView view{savedStartFolder()};
    state.lastKey = '~';
    state.lastScan = -1;
    drawConfigurationView(view);
    runScreenLoop<ConfigurationView>(
        {.keys = ConfigurationKeys, .redraw = drawConfigurationView, .read = readCommandKey}, view);
}
