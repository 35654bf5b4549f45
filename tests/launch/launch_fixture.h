#pragma once
// What the launch tests share: a launcher with its start values and drives
// filled from a short list.

#include <array>
#include <string_view>

#include "config/config.h"
#include "core/launcher_state.h"
#include "tests/support/kolve_test.h"

// Eight drives: "" empty, "Physical!" physical, anything else an image of
// that name mounted from `directory`.
using SlotList = std::array<std::string_view, 8>;

inline void fillSlots(const SlotList& labels, std::string_view directory) {
    for (int slot = 1; slot <= 8; ++slot) {
        std::string_view label = labels[slot - 1];
        DriveSlot& drive = state.slots[slot];
        drive.label = label.empty() ? SlotEmpty : label;
        drive.path = label.empty() || label == SlotPhysical ? std::string_view("") : directory;
        drive.status.clear();
    }
}

// The options and the tool paths as a fresh start sets them (cable
// enabled, autodetect), and eight empty drives.
inline void setFreshStart() {
    setStartValues();
    setDefaultPaths();
    fillSlots({}, "");
}
