#include <algorithm>
#include <string>
#include <string_view>

#include "launch/launch.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/launcher_state.h"

namespace {

struct ToolRules {
    int lastSlot;                 // the tool sees D1: to this drive
    std::string_view refused[2];  // image endings it cannot take
    bool takesPhysical;           // whether a real drive on the cable will do
};

// PC XFormer, SIO2PC, A.P.E, XLiT!, in the order of F1 to F4.
constexpr ToolRules rules[4] = {
    {8, {".PRO", ""}, true},
    {4, {".PRO", ".XFD"}, false},
    {8, {".XFD", ""}, false},
    {4, {".PRO", ""}, true},
};

constexpr std::string_view StatusAccepted = "OK";
constexpr std::string_view StatusRefused = "Err!";

bool isRefusedEnding(const ToolRules& rule, std::string_view ending) {
    for (std::string_view refused : rule.refused)
        if (!refused.empty() && ending == refused) return true;
    return false;
}

void refuse(int slot) {
    state.slots[slot].status = StatusRefused;
    state.launchRefused = 1;
}

constexpr int BoxLeft = 17;
constexpr int BoxWidth = 47;

std::string repeated(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

// A framed row: the sides in cyan, the text in its colour between blanks.
void boxRow(int row, int before, std::string_view text, int colour, int after) {
    put(BoxLeft, row, "\xBA" + repeated(' ', before), Cyan);
    put(BoxLeft + 1 + before, row, text, colour);
    put(BoxLeft + 1 + before + static_cast<int>(text.size()), row, repeated(' ', after) + "\xBA",
        Cyan);
}

void emptyRow(int row) {
    boxRow(row, 45, "", Cyan, 0);
}

// Centred on column 40; a path too long for that starts in column 1 and is
// cut at the end of the row, so that it never runs onto the rows below.
void drawToolPath() {
    std::string_view path = state.launchProgram.view();
    int start = std::max(1, 40 - static_cast<int>(path.size()) / 2);
    put(start, 7, path.substr(0, static_cast<std::size_t>(ScreenColumns + 1 - start)), LightBlue);
}

void drawRefusedDrives() {
    int row = 11;
    for (int slot = 1; slot <= 8; ++slot) {
        if (state.slots[slot].status != StatusRefused) continue;
        std::string line = "D" + std::to_string(slot) + ": " + state.slots[slot].label.str();
        put(31, row++, line, LightRed);
    }
}

}  // namespace

void checkLaunch(Tool tool) {
    const ToolRules& rule = rules[tool];
    clearSlotStatuses();
    state.launchRefused = 0;

    for (int slot = 1; slot <= rule.lastSlot; ++slot) {
        const Text<12>& label = state.slots[slot].label;
        if (label == SlotEmpty) continue;
        if (tool == ToolSio2pc && label == SlotPhysical) continue;
        if (isRefusedEnding(rule, label.last(4)))
            refuse(slot);
        else
            state.slots[slot].status = StatusAccepted;
    }

    if (rule.takesPhysical) return;
    for (int slot = 1; slot <= rule.lastSlot; ++slot)
        if (state.slots[slot].label == SlotPhysical) refuse(slot);
}

// Drawn over the main screen, which the caller redraws after the key.
void showRefusalScreen() {
    setBackground(Black);
    put(BoxLeft, 5, "\xC9" + repeated('\xCD', BoxWidth - 2) + "\xBB", Cyan);
    boxRow(6, 14, "You cannot launch", Yellow, 14);
    emptyRow(7);
    drawToolPath();
    boxRow(8, 2, "with the following fields as it does not", Yellow, 3);
    boxRow(9, 7, "support the requested format.", Yellow, 9);
    for (int row = 10; row <= 19; ++row) emptyRow(row);
    boxRow(20, 6, "Press any key to return to KOLVE", White, 7);
    emptyRow(21);
    put(BoxLeft, 22, "\xC8" + repeated('\xCD', BoxWidth - 2) + "\xBC", Cyan);
    drawRefusedDrives();
    readWholeKey();
}

void launchTool(Tool tool) {
    checkLaunch(tool);
    buildCommandLine(tool);
    if (state.launchRefused == 1)
        showRefusalScreen();
    else if (tool == ToolXlit)
        spawnXlit();
    else
        spawnTool();
}
