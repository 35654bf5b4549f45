#pragma once
// Drives and launching: the eight slots, the checks, the command lines and
// the spawn sequence.

enum Tool : int { ToolXformer = 0, ToolSio2pc = 1, ToolApe = 2, ToolXlit = 3 };

// Slots are numbered 1 to 8.
void mountSlot(int slot);
void unmountSlot(int slot);
void markSlotPhysical(int slot);
void clearSlotStatuses();
// Two drives trade what they hold: image, Empty! or Physical!, and the
// result of the last check with it.
void exchangeSlots(int first, int second);
// After X: two digits 1 to 8 name the drives to exchange; any other key,
// first or second, cancels and is used up.
void exchangeSlotsByKeys();

// F1 to F4: the check, the command line, then the refusal screen or the run.
// The caller redraws the main screen afterwards.
void launchTool(Tool tool);
void checkLaunch(Tool tool);
void showRefusalScreen();
void buildCommandLine(Tool tool);
void buildXlitArguments();
void spawnTool();
void spawnXlit();
