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
// the list or the panels stays beside it. On a wider terminal it takes the
// width as L does, for the drives' paths.
constexpr int BoxLeft = 3, BoxTop = 4, BoxBottom = 22;
constexpr int ListColumn = 5, FirstListRow = 6, ListRows = 12;
constexpr int DriveColumn = 33;
constexpr int HintRow = 19;
constexpr int MessageRow = 20;
constexpr int InsideColumn = BoxLeft + 2;
constexpr int NameColumn = InsideColumn + 6;  // after "Name: "
constexpr std::size_t LeastFolder = 9;        // "C:\...ES\"

// Column 77 at 80 columns, as far from the last column on a wider terminal.
int boxRight() {
    return screenWidth() - 3;
}
std::size_t driveWidth() {
    return static_cast<std::size_t>(boxRight() - DriveColumn - 1);
}
int insideWidth() {
    return boxRight() - BoxLeft - 3;
}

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

// `count` blanks on this row alone: on a wide terminal a row of the box
// runs past column 80, where writing would go on at the next row.
void blankInRow(int column, int row, std::size_t count) {
    putInRow(column, row, std::string(count, ' '), White);
}

void drawMessage(std::string_view line, int colour) {
    const auto width = static_cast<std::size_t>(insideWidth());
    blankInRow(InsideColumn, MessageRow, width);
    putInRow(InsideColumn, MessageRow, line.substr(0, width), colour);
}

// A drive's image in `width` cells, as the user knows it: the host name
// takes the room first and the DOS folder, which tells least, what is left
// (its start and its end); a name too long even alone keeps more of its
// end, where the disk and its side are told.
std::string drivePathIn(std::string_view dosPath, std::size_t width) {
    const std::string shown = shownPath(dosPath);
    if (shown.size() <= width) return shown;
    const std::size_t cut = shown.rfind('\\');
    if (cut == std::string::npos) return cutKeepingTheEnd(shown, width);
    const std::string_view folder = std::string_view(shown).substr(0, cut + 1);
    const std::string_view name = std::string_view(shown).substr(cut + 1);
    if (name.size() + LeastFolder <= width)
        return cutInTheMiddle(folder, width - name.size()) + std::string(name);
    if (width <= LeastFolder) return cutKeepingTheEnd(name, width);
    return cutInTheMiddle(folder, LeastFolder) + cutKeepingTheEnd(name, width - LeastFolder);
}

// A drive that the last load left empty is shown in light red, with why
// at the end of its line. An image is named by its host name where its
// DOS name is an alias.
void drawDrives(const SetsView& view) {
    const std::size_t width = driveWidth();
    for (int slot = 1; slot <= 8; ++slot) blankInRow(DriveColumn, FirstListRow + slot - 1, width);
    const DiskSet* chosen = chosenSet(view);
    if (!chosen) return;
    const DiskSet& set = *chosen;
    for (int slot = 1; slot <= 8; ++slot) {
        std::string line = "D" + std::to_string(slot) + ": ";
        std::string why;
        for (const LeftEmpty& left : view.leftEmpty)
            if (left.slot == slot) why = " (" + left.reason + ")";
        const std::size_t used = line.size() + why.size();
        const std::size_t room = used < width ? width - used : 0;
        line += drivePathIn(set.drives[static_cast<std::size_t>(slot - 1)], room);
        putInRow(DriveColumn, FirstListRow + slot - 1, line + why, why.empty() ? White : LightRed);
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

// The visit shown, for a redraw at a new width of the terminal.
SetsView* shownView = nullptr;

// Right of the box nothing stays either: not what a wider box drew before
// the terminal was made narrower.
void drawSetsBox(SetsView& view) {
    setBackground(Black);
    clearWideColumns();
    for (int row = BoxTop; row <= BoxBottom; ++row)
        blankInRow(boxRight() + 1, row, static_cast<std::size_t>(screenWidth() - boxRight()));
    drawFramedBox({.left = BoxLeft,
                   .top = BoxTop,
                   .right = boxRight(),
                   .bottom = BoxBottom,
                   .title = "Disk Sets:",
                   .blankInside = true});
    drawKeyHint(InsideColumn, HintRow, KeysHint, White);
    drawChanges(view);
}

// A new width of the terminal: the box drawn again for it.
void drawShownBox() {
    drawSetsBox(*shownView);
    setWideColumnsDrawer(drawShownBox);
}

// While the screen is shown, a new width of the terminal draws it again.
struct ShownView {
    explicit ShownView(SetsView& view) { shownView = &view; }
    ~ShownView() {
        setWideColumnsDrawer(nullptr);
        shownView = nullptr;
    }
};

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
    ShownView shown(view);
    drawShownBox();
    runScreenLoop<SetsView>({.keys = DiskSetsKeys, .redraw = drawChanges}, view);
}
