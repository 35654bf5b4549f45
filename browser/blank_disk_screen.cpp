// The N screen: a box over the main screen that asks for the new disk's
// name and kind.
#include <string>
#include <string_view>

#include "browser/blank_disk.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/key_hint.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

constexpr int BoxLeft = 14, BoxTop = 6, BoxRight = 66, BoxBottom = 20;
constexpr int FrameTop = 4, FrameBottom = 22;  // the main screen's frame
constexpr int NameColumn = 22, NameRow = 8;    // the field draws 44 cells: to column 65
constexpr int NameLength = 12;                 // an 8.3 name
constexpr int FirstKindRow = 10;
constexpr int FormatRow = 15;
constexpr int HintRow = 17;
constexpr int MessageRow = 19;
constexpr int InsideColumn = BoxLeft + 2;
// 66 - 14 - 3 = 49 cells from column 16, so columns 16 to 64: column 65 stays blank before the
// frame at 66.
constexpr int InsideWidth = BoxRight - BoxLeft - 3;

struct KindLine {
    DiskKind kind;
    std::string_view text;  // beside its digit
};

// Each kind by its common name, its sectors and what they hold.
constexpr KindLine KindLines[] = {
    {DiskKind::Single, " Single density               720 x 128   90K"},
    {DiskKind::Enhanced, " Enhanced density            1040 x 128  130K"},
    {DiskKind::Double, " Double density               720 x 256  180K"},
    {DiskKind::DoubleSided, " Double-sided double density 1440 x 256  360K"},
};

constexpr std::string_view NameHint = "~Enter~ ends the name; with no name, or ~Esc~: back";
constexpr std::string_view KindsHint = "~1~-~4~ kind  ~F~ormat  ~N~ame  ~Enter~ make  ~Esc~ back";

// A line of the message row and its colour.
struct Message {
    std::string text;
    int colour = White;
};

struct Choice {
    std::string name;
    DiskKind kind = DiskKind::Single;
    bool formatted = true;
    Message message;  // what keeps the name from being made, or why it was not
};

void drawHint(std::string_view hint) {
    setTextColour(White);
    putBlanks(InsideColumn, HintRow, InsideWidth);
    drawKeyHint(InsideColumn, HintRow, hint, White);
}

void drawMessage(std::string_view line, int colour) {
    setTextColour(White);
    // Blanking first removes the tail of a longer earlier message, so an empty line serves to
    // clear the row.
    putBlanks(InsideColumn, MessageRow, InsideWidth);
    put(InsideColumn, MessageRow, line.substr(0, InsideWidth), colour);
}

// Each kind is formatted as the DOS of its density lays it out; the line
// names that DOS.
void drawFormat(const Choice& choice) {
    const std::string label = "~F~ormatted for " + std::string(formattedFor(choice.kind)) + ": ";
    const int column = InsideColumn + 3;
    setTextColour(White);
    putBlanks(column, FormatRow, InsideWidth - 3);
    drawKeyHint(column, FormatRow, label, White);
    put(column + static_cast<int>(label.size()) - 2, FormatRow, choice.formatted ? "Yes" : "No",
        Cyan);
}

// The kind chosen stands highlighted as the file list's cursor row does.
void drawKinds(const Choice& choice) {
    for (int i = 0; i < 4; ++i) {
        const bool chosen = KindLines[i].kind == choice.kind;
        const int row = FirstKindRow + i;
        put(InsideColumn, row, chosen ? "\xAF\xAF" : "  ", Cyan);
        put(InsideColumn + 3, row, std::string(1, static_cast<char>('1' + i)), LightRed);
        put(InsideColumn + 4, row, KindLines[i].text, chosen ? Cyan : White);
    }
    drawFormat(choice);
}

// What the keys change: the line of keys (the name field has put its own
// there), the kinds and the message.
void drawChanges(Choice& choice) {
    drawHint(KindsHint);
    drawKinds(choice);
    drawMessage(choice.message.text, choice.message.colour);
}

constexpr FramedBox BlankDiskBox{.left = BoxLeft,
                                 .top = BoxTop,
                                 .right = BoxRight,
                                 .bottom = BoxBottom,
                                 .title = "New Blank Disk:",
                                 .blankInside = true};

// The box stands alone between the title and the option panel: nothing of
// the list or the panels it would cover in part stays around it.
void drawBlankDiskBox() {
    setBackground(Black);
    setTextColour(White);
    for (int row = FrameTop; row <= FrameBottom; ++row) putBlanks(1, row, ScreenColumns);
    clearWideColumns();
    drawFramedBox(BlankDiskBox);
    drawKeyHint(InsideColumn, NameRow, "~N~ame:", White);
}

// The name field as on the configuration screen: Enter ends it. Esc, or an
// empty name, leaves the screen.
bool askName(Choice& choice) {
    putBlanks(NameColumn, NameRow, NameLength + 1);
    drawHint(NameHint);
    setTextColour(LightMagenta);
    Text<255> typed;
    const bool ended =
        editNameField(NameLength, typed, NameColumn, NameRow, FieldCharacters::FileName);
    choice.name = state.fieldText.view();
    put(NameColumn, NameRow, blankDiskName(choice.name), LightMagenta);
    return ended && !blankDiskName(choice.name).empty();
}

// A name that cannot be made is said at once, before the kind is chosen.
void checkName(Choice& choice) {
    choice.message = {blankDiskNameProblem(choice.name, choice.kind), LightRed};
}

// ---- The keys ------------------------------------------------------------------

bool isKindKey(KeyValue key) {
    return key.isDigit() && key.ch >= '1' && key.ch <= '4';
}

ScreenAnswer chooseKind(Choice& choice, KeyValue key) {
    choice.kind = KindLines[key.ch - '1'].kind;
    checkName(choice);
    return RedrawScreen;
}

ScreenAnswer toggleFormat(Choice& choice, KeyValue) {
    choice.formatted = !choice.formatted;
    return RedrawScreen;
}

ScreenAnswer retypeName(Choice& choice, KeyValue) {
    drawMessage("", White);
    if (!askName(choice)) return LeaveScreen;
    checkName(choice);
    return RedrawScreen;
}

ScreenAnswer make(Choice& choice, KeyValue) {
    const std::string problem = makeBlankDisk(choice.name, choice.kind, choice.formatted);
    if (problem.empty()) return LeaveScreen;
    choice.message = {problem, LightRed};
    return RedrawScreen;
}

ScreenAnswer back(Choice&, KeyValue) {
    return LeaveScreen;
}

constexpr ScreenKeyRow<Choice> BlankDiskKeys[] = {
    {.keys = "Esc", .matches = isKey<KeyEscape>, .run = back, .help = "back, nothing made"},
    {.keys = "1 to 4",
     .matches = isKindKey,
     .run = chooseKind,
     .help = "the kind: single, enhanced, double or double-sided double density"},
    {.keys = "F",
     .matches = isKey<'F'>,
     .run = toggleFormat,
     .help = "formatted (for DOS 2.0S, DOS 2.5 or MyDOS, by the kind) or every sector zero"},
    {.keys = "N", .matches = isKey<'N'>, .run = retypeName, .help = "type the name again"},
    {.keys = "Enter",
     .matches = isKey<KeyEnter>,
     .run = make,
     .help = "make the disk in the folder shown and highlight it"},
};

}  // namespace

ScreenKeys blankDiskKeys() {
    return screenKeysOf<ScreenKeyRow<Choice>>("N: a new blank disk", BlankDiskKeys);
}

void newBlankDisk() {
    Choice choice;
    drawBlankDiskBox();
    drawKinds(choice);
    drawMessage("", White);
    if (!askName(choice)) return;
    checkName(choice);
    drawChanges(choice);
    runScreenLoop<Choice>({.keys = BlankDiskKeys, .redraw = drawChanges}, choice);
}
