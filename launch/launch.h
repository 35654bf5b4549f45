#pragma once
// Drives and launching: the eight slots, the checks, the command lines and
// the spawn sequence.

enum Tool : int { ToolXformer = 0, ToolSio2pc = 1, ToolApe = 2, ToolXlit = 3 };

// Slots are numbered 1 to 8.
void mountSlot(int slot);
void unmountSlot(int slot);
void markSlotPhysical(int slot);
void clearSlotStatuses();

// F1 to F4: the check, the command line, then the refusal screen or the run.
// The caller redraws the main screen afterwards.
void launchTool(Tool tool);
void checkLaunch(Tool tool);
void showRefusalScreen();
void buildCommandLine(Tool tool);
void buildXlitArguments();
void spawnTool();
void spawnXlit();
