// The N screen: a box over the main screen that asks for the new disk's
// name and kind.
#include <string>
#include <string_view>

#include "browser/blank_disk.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/key_hint.h"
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

struct Choice {
    std::string name;
    DiskKind kind = DiskKind::Single;
    bool formatted = true;
};

void drawHint(std::initializer_list<KeyHint> hints) {
    setTextColour(White);
    putBlanks(InsideColumn, HintRow, InsideWidth);
    drawKeyHints(InsideColumn, HintRow, hints);
}

void drawMessage(std::string_view line, int colour) {
    setTextColour(White);
    putBlanks(InsideColumn, MessageRow, InsideWidth);
    put(InsideColumn, MessageRow, line.substr(0, InsideWidth), colour);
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
    put(InsideColumn + 3, FormatRow, "F", LightRed);
    put(InsideColumn + 4, FormatRow, "ormatted for DOS 2: ", White);
    put(InsideColumn + 24, FormatRow, choice.formatted ? "Yes" : "No ", Cyan);
}

// The box stands alone between the title and the option panel: nothing of
// the list or the panels it would cover in part stays around it.
void drawBlankDiskBox() {
    setBackground(Black);
    setTextColour(White);
    for (int row = FrameTop; row <= FrameBottom; ++row) putBlanks(1, row, ScreenColumns);
    clearWideColumns();
    drawBox(BoxLeft, BoxTop, BoxRight, BoxBottom, SingleFrame, White);
    put(BoxLeft + 3, BoxTop, "New Blank Disk:", Yellow);
    put(InsideColumn, NameRow, "N", LightRed);
    put(InsideColumn + 1, NameRow, "ame:", White);
}

// The name field as on the configuration screen: Enter ends it, and an
// empty name leaves the screen.
bool askName(Choice& choice) {
    putBlanks(NameColumn, NameRow, NameLength + 1);
    drawHint({{"Enter", " ends the name; with no name: back"}});
    setTextColour(LightMagenta);
    Text<255> typed;
    editTextField(NameLength, typed, NameColumn, NameRow, FieldCharacters::DosName);
    choice.name = state.fieldText.view();
    put(NameColumn, NameRow, blankDiskName(choice.name), LightMagenta);
    return !blankDiskName(choice.name).empty();
}

// A name that cannot be made is said at once, before the kind is chosen.
void checkName(const Choice& choice) {
    drawMessage(blankDiskNameProblem(choice.name, choice.kind), LightRed);
}

}  // namespace

void newBlankDisk() {
    Choice choice;
    drawBlankDiskBox();
    drawKinds(choice);
    drawMessage("", White);
    if (!askName(choice)) return;
    checkName(choice);
    for (;;) {
        drawHint({{"1", "-"},
                  {"4", " kind  "},
                  {"F", "ormat  "},
                  {"N", "ame  "},
                  {"Enter", " make  "},
                  {"Esc", " back"}});
        const KeyValue key = readWholeKey();
        if (key.is(KeyEscape)) return;
        if (key.ch >= '1' && key.ch <= '4' && !key.extended) {
            choice.kind = KindLines[key.ch - '1'].kind;
            checkName(choice);
        }
        if (key.is('F')) choice.formatted = !choice.formatted;
        drawKinds(choice);
        if (key.is('N')) {
            drawMessage("", White);
            if (!askName(choice)) return;
            checkName(choice);
        }
        if (key.is(KeyEnter)) {
            const std::string problem = makeBlankDisk(choice.name, choice.kind, choice.formatted);
            if (problem.empty()) return;
            drawMessage(problem, LightRed);
        }
    }
}
