// The K screen: the sets of KOLVE.SET on the left, the drives of the
// highlighted one on the right, and the keys to save, load and delete.
#include <algorithm>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/host_name.h"
#include "core/key_hint.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "core/list_window.h"
#include "core/shown_text.h"
#include "launch/disk_sets.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

// The box covers the main screen's frame, rows 4 to 22, whole: nothing of
// the list or the panels stays beside it.
constexpr int BoxLeft = 3, BoxTop = 4, BoxRight = 77, BoxBottom = 22;
constexpr int ListColumn = 5, FirstListRow = 6, ListRows = 12;
constexpr int DriveColumn = 33;
constexpr std::size_t DriveWidth = BoxRight - DriveColumn - 1;
constexpr int HintRow = 19;
constexpr int MessageRow = 20;
constexpr int InsideColumn = BoxLeft + 2;
constexpr int InsideWidth = BoxRight - BoxLeft - 3;
constexpr int NameColumn = InsideColumn + 6;  // after "Name: "

constexpr std::string_view KeysHint =
    "~S~ave the drives as a set  ~Enter~ load it  ~D~elete it  ~Esc~ back";

// A line of the message row and its colour.
struct Message {
    std::string text;
    int colour = White;
};

// What the screen holds of KOLVE.SET: the sets in view, never the file.
struct SetsView {
    DiskSetPage page;                  // the sets from list.top on, a screenful
    ListWindow list;                   // over the sets of the file
    std::vector<LeftEmpty> leftEmpty;  // of the last load, shown with its set
    Message message;                   // what the last key did
};

const DiskSet* chosenSet(const SetsView& view) {
    const int at = view.list.cursor - view.list.top;
    if (at < 0 || at >= static_cast<int>(view.page.sets.size())) return nullptr;
    return &view.page.sets[static_cast<std::size_t>(at)];
}

void drawMessage(std::string_view line, int colour) {
    setTextColour(White);
    putBlanks(InsideColumn, MessageRow, InsideWidth);
    put(InsideColumn, MessageRow, line.substr(0, InsideWidth), colour);
}

// A drive that the last load left empty is shown in light red, with why
// at the end of its line. An image is named by its host name where its
// DOS name is an alias, cut in the middle where the line is short.
void drawDrives(const SetsView& view) {
    setTextColour(White);
    for (int slot = 1; slot <= 8; ++slot)
        putBlanks(DriveColumn, FirstListRow + slot - 1, static_cast<int>(DriveWidth));
    const DiskSet* chosen = chosenSet(view);
    if (!chosen) return;
    const DiskSet& set = *chosen;
    for (int slot = 1; slot <= 8; ++slot) {
        std::string line = "D" + std::to_string(slot) + ": ";
        std::string why;
        for (const LeftEmpty& left : view.leftEmpty)
            if (left.slot == slot) why = " (" + left.reason + ")";
        const std::size_t used = line.size() + why.size();
        const std::size_t room = used < DriveWidth ? DriveWidth - used : 0;
        line += cutInTheMiddle(shownPath(set.drives[static_cast<std::size_t>(slot - 1)]), room);
        put(DriveColumn, FirstListRow + slot - 1, line + why, why.empty() ? White : LightRed);
    }
}

void drawList(const SetsView& view) {
    for (int r = 0; r < ListRows; ++r) {
        const int row = FirstListRow + r;
        setTextColour(White);
        putBlanks(ListColumn, row, DiskSetNameLength + 2);
        if (r >= static_cast<int>(view.page.sets.size())) continue;
        const bool chosen = listRowHighlighted(view.list, r);
        put(ListColumn, row, chosen ? "\xAF\xAF" : "  ", Cyan);
        put(ListColumn + 2, row,
            std::string_view(view.page.sets[static_cast<std::size_t>(r)].name)
                .substr(0, DiskSetNameLength),
            chosen ? Cyan : White);
    }
    drawDrives(view);
}

// The message row and the list: what a key changes.
void drawChanges(SetsView& view) {
    drawMessage(view.message.text, view.message.colour);
    drawList(view);
}

// What the file itself has to say: why it cannot be read, that it holds
// more than K lists, or that it holds nothing yet.
Message fileState(const SetsView& view) {
    if (!view.page.problem.empty()) return {view.page.problem, LightRed};
    if (view.page.more)
        return {"KOLVE.SET holds more sets than K lists: the first " +
                    std::to_string(MostListedSets) + " are shown",
                Yellow};
    if (view.page.total == 0) return {"No sets yet: S saves the eight drives as one", White};
    return {};
}

constexpr FramedBox SetsBox{.left = BoxLeft,
                            .top = BoxTop,
                            .right = BoxRight,
                            .bottom = BoxBottom,
                            .title = "Disk Sets:",
                            .blankInside = true};

void drawSetsBox(SetsView& view) {
    setBackground(Black);
    clearWideColumns();
    drawFramedBox(SetsBox);
    drawKeyHint(InsideColumn, HintRow, KeysHint, White);
    drawChanges(view);
}

// The screenful from the window's top on, read afresh: another launcher may
// have changed the file since.
void readPage(SetsView& view, std::string_view find = {}) {
    view.page = readDiskSetPage(view.list.top, ListRows, find);
    view.list.count = view.page.total;
}

void choose(SetsView& view, int index) {
    const int top = view.list.top;
    highlightListEntry(view.list, entryInList(view.list, index));
    if (view.list.top != top) readPage(view);
    view.leftEmpty.clear();
}

// After a change of the file: the set of that name highlighted where it is
// now, or the same place in the list.
void reread(SetsView& view, std::string_view highlight) {
    readPage(view, highlight);
    choose(view, view.page.found >= 0 ? view.page.found : view.list.cursor);
}

// ---- The keys ------------------------------------------------------------------

ScreenAnswer saveAsSet(SetsView& view, KeyValue) {
    drawMessage("Name:", White);
    setTextColour(LightMagenta);
    Text<255> typed;
    if (!editNameField(DiskSetNameLength, typed, NameColumn, MessageRow,
                       FieldCharacters::DosName)) {
        view.message = {};
        return RedrawScreen;
    }
    std::string name(state.fieldText.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name.empty()) {
        view.message = {};
    } else if (std::string problem = saveDiskSet(name); !problem.empty()) {
        view.message = {problem, LightRed};
    } else {
        reread(view, name);
        view.message = {"Saved the eight drives as " + name, White};
    }
    return RedrawScreen;
}

ScreenAnswer loadChosen(SetsView& view, KeyValue) {
    const DiskSet* chosen = chosenSet(view);
    if (!chosen) return KeepScreen;
    const DiskSet set = *chosen;
    view.leftEmpty = loadDiskSet(set);
    if (view.leftEmpty.empty())
        view.message = {"Loaded " + set.name + " into the eight drives", White};
    else
        view.message = {"Loaded " + set.name + "; the drives in red are left empty", LightRed};
    return RedrawScreen;
}

ScreenAnswer deleteChosen(SetsView& view, KeyValue) {
    const DiskSet* chosen = chosenSet(view);
    if (!chosen) return KeepScreen;
    const std::string name = chosen->name;
    drawMessage("Delete " + name + "? (Y/N)", Yellow);
    if (!readWholeKey().is('Y')) {
        view.message = {};
        return RedrawScreen;
    }
    std::string problem = deleteDiskSet(view.list.cursor, name);
    reread(view, "");
    view.message = problem.empty() ? Message{"Deleted " + name, White} : Message{problem, LightRed};
    return RedrawScreen;
}

// The cursor keys as the file list has them; the row below says again what
// the file has to say.
ScreenAnswer moveChoice(SetsView& view, KeyValue key) {
    ListMove move;
    if (!listMoveOfKey(key, move)) return KeepScreen;
    ListWindow moved = view.list;
    moveList(moved, move);
    choose(view, moved.cursor);
    view.message = fileState(view);
    return RedrawScreen;
}

ScreenAnswer back(SetsView&, KeyValue) {
    return LeaveScreen;
}

constexpr ScreenKeyRow<SetsView> DiskSetsKeys[] = {
    {.keys = "Esc", .matches = isKey<KeyEscape>, .run = back, .help = "back to the main screen"},
    {.keys = "Up, Down, PgUp, PgDn, Home, End",
     .matches = isListMoveKey,
     .run = moveChoice,
     .help = "move the highlight (PgUp, PgDn by 11 sets)"},
    {.keys = "S",
     .matches = isKey<'S'>,
     .run = saveAsSet,
     .help = "save the eight drives as a set: type its name, then Enter (Esc saves none)"},
    {.keys = "Enter",
     .matches = isKey<KeyEnter>,
     .run = loadChosen,
     .help = "load the highlighted set into the eight drives"},
    {.keys = "D",
     .matches = isKey<'D'>,
     .run = deleteChosen,
     .help = "delete the highlighted set, after Y"},
};

}  // namespace

ScreenKeys diskSetsKeys() {
    return screenKeysOf<ScreenKeyRow<SetsView>>("K: disk sets", DiskSetsKeys);
}

void runDiskSets() {
    SetsView view;
    view.list = {.rows = ListRows};
    readPage(view);
    view.message = fileState(view);
    drawSetsBox(view);
    runScreenLoop<SetsView>({.keys = DiskSetsKeys, .redraw = drawChanges}, view);
}
