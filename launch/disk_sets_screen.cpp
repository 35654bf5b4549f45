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
#include "core/launcher_state.h"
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

// What the screen holds of KOLVE.SET: the sets in view, never the file.
struct SetsView {
    DiskSetPage page;                  // the sets from `top` on, a screenful
    int chosen = 0;                    // index of the highlighted set
    int top = 0;                       // index of the first visible one
    std::vector<LeftEmpty> leftEmpty;  // of the last load, shown with its set
};

const DiskSet* chosenSet(const SetsView& view) {
    const int at = view.chosen - view.top;
    if (at < 0 || at >= static_cast<int>(view.page.sets.size())) return nullptr;
    return &view.page.sets[static_cast<std::size_t>(at)];
}

void drawMessage(std::string_view line, int colour) {
    setTextColour(White);
    putBlanks(InsideColumn, MessageRow, InsideWidth);
    put(InsideColumn, MessageRow, line.substr(0, InsideWidth), colour);
}

void drawHint() {
    drawKeyHints(InsideColumn, HintRow,
                 {{"S", "ave the drives as a set  "},
                  {"Enter", " load it  "},
                  {"D", "elete it  "},
                  {"Esc", " back"}});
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
        const int index = view.top + r;
        const int row = FirstListRow + r;
        setTextColour(White);
        putBlanks(ListColumn, row, DiskSetNameLength + 2);
        if (r >= static_cast<int>(view.page.sets.size())) continue;
        const bool chosen = index == view.chosen;
        put(ListColumn, row, chosen ? "\xAF\xAF" : "  ", Cyan);
        put(ListColumn + 2, row,
            std::string_view(view.page.sets[static_cast<std::size_t>(r)].name)
                .substr(0, DiskSetNameLength),
            chosen ? Cyan : White);
    }
    drawDrives(view);
}

// What the file itself has to say: why it cannot be read, that it holds
// more than K lists, or that it holds nothing yet.
void drawFileState(const SetsView& view) {
    if (!view.page.problem.empty())
        drawMessage(view.page.problem, LightRed);
    else if (view.page.more)
        drawMessage("KOLVE.SET holds more sets than K lists: the first " +
                        std::to_string(MostListedSets) + " are shown",
                    Yellow);
    else if (view.page.total == 0)
        drawMessage("No sets yet: S saves the eight drives as one", White);
}

void drawSetsBox(const SetsView& view) {
    setBackground(Black);
    clearWideColumns();
    drawBox(BoxLeft, BoxTop, BoxRight, BoxBottom, SingleFrame, White);
    put(BoxLeft + 3, BoxTop, "Disk Sets:", Yellow);
    drawHint();
    drawList(view);
    drawFileState(view);
}

// The screenful from `top` on, read afresh: another launcher may have
// changed the file since.
void readPage(SetsView& view, std::string_view find = {}) {
    view.page = readDiskSetPage(view.top, ListRows, find);
}

void choose(SetsView& view, int index) {
    const int last = view.page.total - 1;
    view.chosen = std::clamp(index, 0, std::max(last, 0));
    const int top = std::clamp(view.top, std::max(view.chosen - ListRows + 1, 0), view.chosen);
    if (top != view.top) {
        view.top = top;
        readPage(view);
    }
    view.leftEmpty.clear();
}

// After a change of the file: the set of that name highlighted where it is
// now, or the same place in the list.
void reread(SetsView& view, std::string_view highlight) {
    readPage(view, highlight);
    choose(view, view.page.found >= 0 ? view.page.found : view.chosen);
}

void saveAsSet(SetsView& view) {
    drawMessage("Name:", White);
    setTextColour(LightMagenta);
    Text<255> typed;
    editTextField(DiskSetNameLength, typed, NameColumn, MessageRow, FieldCharacters::DosName);
    std::string name(state.fieldText.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name.empty()) {
        drawMessage("", White);
        return;
    }
    if (std::string problem = saveDiskSet(name); !problem.empty()) {
        drawMessage(problem, LightRed);
        return;
    }
    reread(view, name);
    drawMessage("Saved the eight drives as " + name, White);
}

void loadChosen(SetsView& view) {
    const DiskSet* chosen = chosenSet(view);
    if (!chosen) return;
    const DiskSet set = *chosen;
    view.leftEmpty = loadDiskSet(set);
    if (view.leftEmpty.empty())
        drawMessage("Loaded " + set.name + " into the eight drives", White);
    else
        drawMessage("Loaded " + set.name + "; the drives in red are left empty", LightRed);
}

void deleteChosen(SetsView& view) {
    const DiskSet* chosen = chosenSet(view);
    if (!chosen) return;
    const std::string name = chosen->name;
    drawMessage("Delete " + name + "? (Y/N)", Yellow);
    if (!readWholeKey().is('Y')) {
        drawMessage("", White);
        return;
    }
    std::string problem = deleteDiskSet(view.chosen, name);
    reread(view, "");
    if (problem.empty())
        drawMessage("Deleted " + name, White);
    else
        drawMessage(problem, LightRed);
}

// The cursor keys as the file list has them; true when the key was one.
bool moveChoice(SetsView& view, const KeyValue& key) {
    const int steps[] = {-1, 1, -(ListRows - 1), ListRows - 1, -1000000, 1000000};
    const unsigned char scans[] = {ScanUp, ScanDown, ScanPgUp, ScanPgDn, ScanHome, ScanEnd};
    for (int i = 0; i < 6; ++i) {
        if (!key.isScan(scans[i])) continue;
        choose(view, view.chosen + steps[i]);
        return true;
    }
    return false;
}

}  // namespace

void runDiskSets() {
    SetsView view;
    readPage(view);
    drawSetsBox(view);
    for (;;) {
        const KeyValue key = readWholeKey();
        if (key.is(KeyEscape)) return;
        if (moveChoice(view, key)) {
            drawMessage("", White);
            drawFileState(view);
        }
        if (key.is('S')) saveAsSet(view);
        if (key.is(KeyEnter)) loadChosen(view);
        if (key.is('D')) deleteChosen(view);
        drawList(view);
    }
}
