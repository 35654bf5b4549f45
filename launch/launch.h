#pragma once
// Drives and launching: the eight slots, the checks, the command lines and
// the spawn sequence.

#include "core/launcher_state.h"

// Slots are numbered 1 to 8; true when the slot changed.
bool mountSlot(int slot);
bool unmountSlot(int slot);
bool markSlotPhysical(int slot);
void clearSlotStatuses();

// F1 to F4: the check, the command line, then the refusal screen or the run.
// The caller redraws the main screen afterwards.
void launchTool(Tool tool);
void checkLaunch(Tool tool);
void showRefusalScreen();
void buildCommandLine(Tool tool);
// The tails of the tool table, onto launchArguments.
void addXformerArguments();
void addSio2pcArguments();
void addApeArguments();
void buildXlitArguments();
void spawnTool();
void spawnXlit();
