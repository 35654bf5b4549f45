#include <utility>

#include "browser/browser.h"
#include "launch/launch.h"
#include "platform/keyboard.h"
#include "shell/launcher_state.h"

namespace {

bool isSlotNumber(int slot) {
    return slot >= 1 && slot <= 8;
}

// A digit key 1 to 8 as its slot, anything else (an extended key read
// whole) as 0.
int readSlotKey() {
    unsigned char key, scan;
    readWholeKey(key, scan);
    return key >= '1' && key <= '8' ? key - '0' : 0;
}

}  // namespace

// An empty catalogue leaves its cleared first row behind, an ImageFile with
// no name: mounting it would hand the tools a bare directory, so a mount
// needs at least one listed entry.
void mountSlot(int slot) {
    if (!isSlotNumber(slot) || state.entryCount < 1) return;
    const CatalogueEntry& entry = highlightedEntry();
    if (entry.kind != ImageFile) return;
    DriveSlot& drive = state.slots[slot];
    drive.path = state.browseDirectory;  // kept to its first 100 characters
    drive.label = entry.name;
    drawDriveLabels();
}

void unmountSlot(int slot) {
    if (!isSlotNumber(slot)) return;
    DriveSlot& drive = state.slots[slot];
    drive.path.clear();
    drive.label = SlotEmpty;
    drive.status.clear();
    drawDriveLabels();
}

// The path of an image mounted before stays; a later mount replaces it.
void markSlotPhysical(int slot) {
    if (!isSlotNumber(slot) || state.cableEnabled != 1) return;
    state.slots[slot].label = SlotPhysical;
    drawDriveLabels();
}

void clearSlotStatuses() {
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].status.clear();
}

void exchangeSlots(int first, int second) {
    if (!isSlotNumber(first) || !isSlotNumber(second)) return;
    std::swap(state.slots[first], state.slots[second]);
    drawDriveLabels();
}

void exchangeSlotsByKeys() {
    const int first = readSlotKey();
    if (first == 0) return;
    const int second = readSlotKey();
    if (second != 0) exchangeSlots(first, second);
}
