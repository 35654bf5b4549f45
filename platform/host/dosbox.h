#pragma once
// DOS programs among the tools run in DOSBox, with the launcher's drives,
// current directory and command tail.

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

// The MZ signature, or a .COM or .BAT name on a file that is neither an ELF
// program nor a "#!" script; the run bit does not matter.
bool isDosProgram(const std::string& hostPath);
// KOLVE_DOSBOX (a path, or a name looked up on PATH), else "dosbox" on
// PATH; empty when there is none.
std::string findDosBox();
// The configuration of one run: every drive of the map mounted at its
// letter, the current directory entered, the program started with the tail,
// DOSBox left when it ends.
std::string dosboxConfiguration(std::string_view driveMap, std::string_view currentDirectory,
                                std::string_view program, std::string_view tail);
// Runs the DOS program (a full DOS path) and waits: Dos when DOSBox ran,
// NoDosBox when there is none, NoRoomForView or NoPrivateFolder when its
// private folder could not be made, Refused when it could not be started.
// What the tool wrote that could not be put in its place is noted for
// takeKeptToolWrites.
ProgramStart runInDosBox(std::string_view program, std::string_view tail);
