#include <string>

#include "browser/browser.h"
#include "launch/launch.h"
#include "platform/dos.h"
#include "shell/launcher_state.h"

namespace {

bool isSlotNumber(int slot) {
    return slot >= 1 && slot <= 8;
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
    std::string image(drive.path.view());
    holdPath(slot, image.append(drive.label.view()));
    drawDriveLabels();
}

void unmountSlot(int slot) {
    if (!isSlotNumber(slot)) return;
    DriveSlot& drive = state.slots[slot];
    drive.path.clear();
    drive.label = SlotEmpty;
    drive.status.clear();
    releasePath(slot);
    drawDriveLabels();
}

// The path of an image mounted before stays; a later mount replaces it.
void markSlotPhysical(int slot) {
    if (!isSlotNumber(slot) || state.cableEnabled != 1) return;
    state.slots[slot].label = SlotPhysical;
    releasePath(slot);
    drawDriveLabels();
}

void clearSlotStatuses() {
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].status.clear();
}
