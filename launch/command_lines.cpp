#include <string>
#include <string_view>

#include "core/launcher_state.h"
#include "launch/launch.h"
#include "launch/tools.h"

namespace {

// Each piece goes on the end of the tail, which has room for every piece
// of eight drives.
void add(std::string_view piece) {
    state.launchArguments.append(piece);
}
void add(long number) {
    add(std::to_string(number));
}

// An image travels as the directory it was mounted from and its name.
void addImagePath(int slot) {
    add(state.slots[slot].path);
    add(state.slots[slot].label);
}

// A drive's piece ends here, its blank left out: a DOS program whose
// command line is full is told which drives were not on it.
void markEnd(int slot) {
    state.slotTailEnd[slot] = static_cast<std::int16_t>(state.launchArguments.size());
}

bool isEmpty(int slot) {
    return state.slots[slot].label == SlotEmpty;
}
bool isPhysical(int slot) {
    return state.slots[slot].label == SlotPhysical;
}

}  // namespace

// Every drive has its place on the XFormer line, so an empty one is "!!"
// and a physical one names itself.
void addXformerArguments(const ToolRow& tool) {
    add("-A ");
    if (state.basicOn == 0) add("-N ");
    if (state.xformerOs == 0) add("-8 ");
    if (state.soundOff == 0) add("-S ");
    if (state.joystickFlag == 0) add("-J ");
    add("-C");
    add(state.modemPort);
    add(" ");
    if (state.cableEnabled == 1) {
        if (state.cableValue == -1) {
            add("-X ");
        } else {
            add("-X:");
            add(state.cableValue);
            add(" ");
        }
    }
    for (int slot = 1; slot <= tool.lastSlot; ++slot) {
        if (isEmpty(slot)) {
            add("!!");
        } else if (isPhysical(slot)) {
            add("D");
            add(slot);
            add(":");
        } else {
            addImagePath(slot);
        }
        markEnd(slot);
        add(" ");
    }
}

void addSio2pcArguments(const ToolRow& tool) {
    add(state.sio2pcPort);
    add(" ");
    for (int slot = 1; slot <= tool.lastSlot; ++slot) {
        if (isEmpty(slot)) continue;
        add(" -l");
        add(slot);
        addImagePath(slot);
        add("/P");
        markEnd(slot);
        add(" ");
    }
}

void addApeArguments(const ToolRow& tool) {
    for (int slot = 1; slot <= tool.lastSlot; ++slot) {
        if (isEmpty(slot)) continue;
        add("/I");
        add(slot);
        addImagePath(slot);
        markEnd(slot);
        add(" ");
    }
}

// XLiT! shows its configured path until the staging knows what it runs.
void buildCommandLine(Tool tool) {
    state.launchProgram = state.toolPath[tool];
    state.launchArguments.clear();
    state.slotTailEnd.fill(0);
    const ToolRow& row = toolRow(tool);
    row.addArguments(row);
}

// XLiT! always finds its drives under the same four names in its own
// directory, whichever slots hold images.
void buildXlitArguments() {
    state.launchProgram = "ATARI.EXE";
    state.launchArguments = "kolve1.atr kolve2.atr kolve3.atr kolve4.atr ";
    state.slotTailEnd.fill(0);
    if (state.basicOn == 0) add("-nobasic ");
    if (state.xlitMachine == 0) add("-noxe ");
    if (state.xlitMachine == 2) add("-oldmode ");
    if (state.xlitSioFast == 0) add("-nopatch ");
    if (state.soundOff == 1) add("-nosound ");
    if (state.xlitVga == 0) add("-modex ");
    if (state.joystickFlag == 1) add("-joyswap ");
    if (state.xlitGerman == 1) add("-german ");
}
