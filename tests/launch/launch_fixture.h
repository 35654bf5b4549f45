#pragma once
// What the launch tests share: a launcher with its start values and drives
// filled from a short list.

#include <array>
#include <string>
#include <string_view>

#include "config/config.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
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

// A notice as it was written, read back from its rows from `row` on: a row
// broken after a backslash goes on at once, any other after the blank the
// break left out. It ends at a blank row.
inline std::string noticeFrom(int row) {
    std::string text;
    for (; row <= ScreenRows; ++row) {
        std::string line;
        for (int column = 1; column <= ScreenColumns; ++column)
            line.push_back(static_cast<char>(screenModel().at(column, row).ch));
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) break;
        if (!text.empty() && text.back() != '\\') text += ' ';
        text += line;
    }
    return text;
}
