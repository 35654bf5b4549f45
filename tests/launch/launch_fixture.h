#pragma once
// What the launch tests share: a launcher with its start values and drives
// filled from a short list.

#include <array>
#include <string_view>

#include "shell/launcher_state.h"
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

// The options as a fresh start sets them (cable enabled, autodetect), the
// four tools at their usual places, and eight empty drives.
inline void setStartValues() {
    state.emulatorPanel = 0;
    state.basicOn = 0;
    state.xformerOs = 0;
    state.soundOff = 0;
    state.joystickFlag = 0;
    state.modemPort = 3;
    state.sio2pcPort = 2;
    state.xlitMachine = 0;
    state.xlitSioFast = 1;
    state.xlitVga = 1;
    state.xlitGerman = 0;
    state.cableValue = -1;
    state.cableEnabled = 1;
    state.toolPath[0] = "C:\\ATARI\\XF\\XFORMER.EXE";
    state.toolPath[1] = "C:\\ATARI\\SIO2PC\\SIO2PC.EXE";
    state.toolPath[2] = "C:\\ATARI\\APE\\APE.EXE";
    state.toolPath[3] = "C:\\ATARI\\XLIT\\ATARI.EXE";
    fillSlots({}, "");
}
