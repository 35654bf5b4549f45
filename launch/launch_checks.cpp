/*
 * Decides whether a tool may run with the drives as they are, then carries the launch on to the
 * run or to a refusal. The check leaves its verdict in the shared state: a status for each
 * occupied drive within the tool's reach, and one flag for the whole launch. launchTool branches
 * on the flag, and the refusal screen finds its drives again by their status, so the statuses must
 * last from the check until that screen is drawn.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "launch/launch.h"
#include "launch/tools.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

constexpr std::string_view StatusAccepted = "OK";
constexpr std::string_view StatusRefused = "Err!";

// The ending must match whole and in the same case. An empty entry in the row names no ending and
// is passed over, so it cannot match an empty label ending.
bool isRefusedEnding(const ToolRow& rule, std::string_view ending) {
    for (std::string_view refused : rule.refused)
        if (!refused.empty() && ending == refused) return true;
    return false;
}

// Both are needed: the flag stops the launch, the status puts the drive on the refusal screen.
// Drives accepted later do not lower the flag.
void refuse(int slot) {
    state.slots[slot].status = StatusRefused;
    state.launchRefused = 1;
}

// Drawn over the main screen; the tool's path and the refused drives are
// written into it.
// clang-format off
constexpr std::string_view RefusalBoxText[] = {
    "╔═════════════════════════════════════════════╗",
    "║              You cannot launch              ║",
    "║                                             ║",
    "║  with the following fields as it does not   ║",
    "║       support the requested format.         ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║      Press any key to return to KOLVE       ║",
    "║                                             ║",
    "╚═════════════════════════════════════════════╝",
};
// Letter for cell with the text above: in the second row fifteen Cs cover the line and fourteen
// blanks, then seventeen Ys cover "You cannot launch". Text moved there needs its letters moved
// here.
constexpr std::string_view RefusalBoxColours[] = {
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYCCCC",
    "CCCCCCCCYYYYYYYYYYYYYYYYYYYYYYYYYYYYYCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
};
// clang-format on

constexpr Picture RefusalBox{17, 5, RefusalBoxText, RefusalBoxColours};

// Centred on column 40; a path too long for that starts in column 1 and is
// cut at the end of the row, so that it never runs onto the rows below.
void drawToolPath() {
    // A path of 23 characters starts in column 40 - 11 = 29 and ends in column 51.
    std::string_view path = state.launchProgram.view();
    int start = std::max(1, 40 - static_cast<int>(path.size()) / 2);
    put(start, 7, path.substr(0, static_cast<std::size_t>(ScreenColumns + 1 - start)), LightBlue);
}

void drawRefusedDrives() {
    // Rows are filled without gaps: with D2: and D5: refused they are 11 and 12. All eight drives
    // would end on row 18, still above the box's key line.
    int row = 11;
    for (int slot = 1; slot <= 8; ++slot) {
        if (state.slots[slot].status != StatusRefused) continue;
        std::string line = "D" + std::to_string(slot) + ": " + state.slots[slot].label.str();
        put(31, row++, line, LightRed);
    }
}

}  // namespace

void checkLaunch(Tool tool) {
    const ToolRow& rule = toolRow(tool);
    clearSlotStatuses();
    state.launchRefused = 0;

    // Drives past the tool's last one keep the cleared status and cannot refuse the launch.
    for (int slot = 1; slot <= rule.lastSlot; ++slot) {
        const Text<12>& label = state.slots[slot].label;
        if (label == SlotEmpty) continue;
        if (isRefusedEnding(rule, label.last(4)))
            refuse(slot);
        else
            state.slots[slot].status = StatusAccepted;
    }

    // A physical drive has no image ending, so the loop above has marked it OK. This pass must
    // follow that loop to turn the OK into a refusal.
    if (rule.takesPhysical) return;
    for (int slot = 1; slot <= rule.lastSlot; ++slot)
        if (state.slots[slot].label == SlotPhysical) refuse(slot);
}

// The caller redraws the main screen after the key.
void showRefusalScreen() {
    // The box goes first, since its blank rows would wipe out the path and the drives.
    drawPicture(RefusalBox);
    drawToolPath();
    drawRefusedDrives();
    readWholeKey();
}

void launchTool(Tool tool) {
    checkLaunch(tool);
    // Built even after a refusal, because the refusal screen shows launchProgram.
    buildCommandLine(tool);
    if (state.launchRefused == 1)
        showRefusalScreen();
    else if (toolRow(tool).stagesCopies)
        spawnXlit();
    else
        spawnTool(tool);
}
