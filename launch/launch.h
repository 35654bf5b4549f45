#pragma once
// Drives and launching: the eight slots, the checks, the command lines and
// the spawn sequence.

#include <array>
#include <string_view>

#include "core/launcher_state.h"
#include "platform/dos/dos.h"

// A drive keeps the folder its image was mounted from to 100 characters.
// Cut there, a longer folder would name another folder and the drive
// another image, perhaps one that exists: such an image is never mounted.
bool fitsDrivePath(std::string_view folder);
// Slots are numbered 1 to 8; true when the slot changed. Nothing changes
// when the folder shown does not fit a drive.
bool mountSlot(int slot);
// Below the Drives box, until a key is pressed (used up), that the image
// was not mounted because the folder's path does not fit a drive; the
// caller draws that row again.
void sayPathTooLongToMount();
bool unmountSlot(int slot);
bool markSlotPhysical(int slot);
void clearSlotStatuses();
// Two drives trade what they hold: image, Empty! or Physical!, and the
// result of the last check with it.
bool exchangeSlots(int first, int second);
// After X: two digits 1 to 8 name the drives to exchange; any other key,
// first or second, cancels and is used up. The row below the Drives box
// says what is waited for meanwhile; the caller draws it again after.
bool exchangeSlotsByKeys();

// F1 to F4: the check, the command line, then the refusal screen or the run.
// The caller redraws the main screen afterwards.
void launchTool(Tool tool);
void checkLaunch(Tool tool);
void showRefusalScreen();
void buildCommandLine(Tool tool);
// The tails of the tool table, onto launchArguments, each for the drives
// its row says the tool takes.
struct ToolRow;
void addXformerArguments(const ToolRow& tool);
void addSio2pcArguments(const ToolRow& tool);
void addApeArguments(const ToolRow& tool);
void buildXlitArguments();
void spawnTool(Tool tool);
void spawnXlit();

// Under the "Spawning:" line. False, once the user has read why, when the
// program cannot be started. The user reads first which mounted drives the
// tool's command line does not take (SIO2PC's has D1: to D4:), and which a
// DOS program's command line cannot hold.
bool readyToStart(Tool tool);
// After the run: where what a DOS tool wrote was kept when it could not go
// in its place, and why the tool did not start, if it did not; the user
// reads it before the main screen comes back.
void reportStart(ProgramStart outcome);
// At start-up: what a DOS tool wrote while the launcher that started it was
// killed is carried back now, not at the next DOS tool's launch; where
// what could not go in its place is kept is said until a key is pressed.
void carryBackLeftToolWrites();
void sayCannotStart(ProgramStart why);
// XLiT!'s copies of D1: to D4: as staged: the content each image had then,
// for the slots whose copy is a whole copy of it.
struct StagedCopy {
    bool staged = false;
    FileDigest content;
};
using StagedCopies = std::array<StagedCopy, 5>;  // 1 to 4; 0 unused
// After the copies: which are whole copies of their images.
StagedCopies noteStagedCopies();
// After XLiT!: each copy it changed goes back over its image, or is kept
// beside it under a free name with a notice saying where. False when a
// changed copy could be kept nowhere and stays where it is.
bool keepXlitWrites(const StagedCopies& copies);

// On rows of their own below what the screen shows last, in this colour:
// a text too long for one row goes on at its last blank or backslash
// before column 80, so that no word or path is split at the screen's edge.
void writeNotice(std::string_view text, int colour);
