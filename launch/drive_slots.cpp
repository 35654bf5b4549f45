#include <string>
#include <utility>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

// Below the Drives box, where the main screen has the SHIFT and ALT keys.
constexpr int PromptColumn = 23, PromptRow = 19, PromptWidth = 50;

bool isSlotNumber(int slot) {
    return slot >= 1 && slot <= 8;
}

// A digit key 1 to 8 as its slot, any other key (read whole) as 0.
int readSlotKey() {
    const KeyValue key = readWholeKey();
    return !key.extended && key.ch >= '1' && key.ch <= '8' ? key.ch - '0' : 0;
}

// While X waits, the row below the Drives box says for what: "Swap D?:
// with D?:", the first drive filled in once its digit is typed.
void drawExchangePrompt(int first) {
    setBackground(Black);
    setTextColour(White);
    putBlanks(PromptColumn - 2, PromptRow, PromptWidth + 4);
    const char drive[2] = {first == 0 ? '?' : static_cast<char>('0' + first), 0};
    put(PromptColumn, PromptRow, "Swap D", White);
    put(PromptColumn + 6, PromptRow, drive, first == 0 ? LightRed : White);
    put(PromptColumn + 7, PromptRow, ": with D", White);
    put(PromptColumn + 15, PromptRow, "?", LightRed);
    put(PromptColumn + 16, PromptRow, ":   ", White);
    put(PromptColumn + 20, PromptRow, "1", LightRed);
    put(PromptColumn + 21, PromptRow, " to ", White);
    put(PromptColumn + 25, PromptRow, "8", LightRed);
    put(PromptColumn + 26, PromptRow, "; any other key cancels", White);
}

}  // namespace

bool fitsDrivePath(std::string_view folder) {
    return folder.size() <= decltype(DriveSlot::path)::capacity;
}

// Mounting the row an empty catalogue leaves behind would hand the tools a
// bare directory.
bool mountSlot(int slot) {
    if (!isSlotNumber(slot) || !imageHighlighted() || !fitsDrivePath(state.browseDirectory))
        return false;
    DriveSlot& drive = state.slots[slot];
    drive.path = state.browseDirectory;
    drive.label = highlightedEntry().name;
    std::string image(drive.path.view());
    holdPath(slot, image.append(drive.label.view()));
    return true;
}

bool unmountSlot(int slot) {
    if (!isSlotNumber(slot)) return false;
    DriveSlot& drive = state.slots[slot];
    drive.path.clear();
    drive.label = SlotEmpty;
    drive.status.clear();
    releasePath(slot);
    return true;
}

// The path of an image mounted before stays; a later mount replaces it.
bool markSlotPhysical(int slot) {
    if (!isSlotNumber(slot) || state.cableEnabled != 1) return false;
    state.slots[slot].label = SlotPhysical;
    releasePath(slot);
    return true;
}

void clearSlotStatuses() {
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].status.clear();
}

bool exchangeSlots(int first, int second) {
    if (!isSlotNumber(first) || !isSlotNumber(second)) return false;
    std::swap(state.slots[first], state.slots[second]);
    // Each image keeps its hold, so that unmounting one drive lets go of
    // that drive's image and no other.
    exchangeHolds(first, second);
    return true;
}

void sayPathTooLongToMount() {
    setBackground(Black);
    setTextColour(White);
    putBlanks(PromptColumn - 2, PromptRow, PromptWidth + 4);
    put(PromptColumn, PromptRow, "Not mounted: path over 100 characters. Press a key.", LightRed);
    readWholeKey();
}

// The prompt is gone once the keys are read: the caller draws that row of
// the main screen again, whether the drives were swapped or not.
bool exchangeSlotsByKeys() {
    drawExchangePrompt(0);
    const int first = readSlotKey();
    if (first == 0) return true;
    drawExchangePrompt(first);
    const int second = readSlotKey();
    if (second != 0) exchangeSlots(first, second);
    return true;
}
