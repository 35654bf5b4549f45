#include "core/launcher_state.h"
#include "launch/launch.h"

namespace {

bool isSlotNumber(int slot) {
    return slot >= 1 && slot <= 8;
}

}  // namespace

// Mounting the row an empty catalogue leaves behind would hand the tools a
// bare directory.
bool mountSlot(int slot) {
    if (!isSlotNumber(slot) || !imageHighlighted()) return false;
    DriveSlot& drive = state.slots[slot];
    drive.path = state.browseDirectory;  // kept to its first 100 characters
    drive.label = highlightedEntry().name;
    return true;
}

bool unmountSlot(int slot) {
    if (!isSlotNumber(slot)) return false;
    DriveSlot& drive = state.slots[slot];
    drive.path.clear();
    drive.label = SlotEmpty;
    drive.status.clear();
    return true;
}

// The path of an image mounted before stays; a later mount replaces it.
bool markSlotPhysical(int slot) {
    if (!isSlotNumber(slot) || state.cableEnabled != 1) return false;
    state.slots[slot].label = SlotPhysical;
    return true;
}

void clearSlotStatuses() {
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].status.clear();
}
