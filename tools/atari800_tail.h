#pragma once
// kolve-atari800's reading of a command tail: PC XFormer's or XLiT!'s, as
// KOLVE builds it, turned into what atari800 is to be given. Nothing here
// starts a program; the emulator is found and run in kolve_atari800.cpp.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/dospath/dos_path.h"

namespace atari800 {

// What the tail is read against.
struct TailContext {
    dospath::DriveMap drives;             // KOLVE_DRIVES
    std::string workingDirectory;         // host path; XLiT!'s copies lie in it
    std::map<int, std::string> comPorts;  // COM port number -> host serial device
};

enum class ToolTail { XFormer, Xlit };

struct Launch {
    ToolTail tool = ToolTail::XFormer;
    // atari800's options, in the order given, the disk images apart.
    std::vector<std::string> options;
    // The host image file of D1: to D8:; empty for a drive without a disk.
    std::array<std::string, 8> images;
    // One line each for a part of the tail that atari800 has no option for.
    std::vector<std::string> notes;
    // Why atari800 cannot be given what the tail asks for, one line each;
    // none when it can.
    std::vector<std::string> refusals;
};

// The words of the tail (the blanks between them are of no meaning).
Launch readCommandTail(const std::vector<std::string>& words, const TailContext& context);

// The arguments after atari800's own name: the options, then the images in
// drive order. A drive left empty before a mounted one gets `noDiskPath`,
// a disk with nothing on it, because atari800 puts the images it is given
// in D1:, D2:, ... in turn and has no way to leave one out; empty drives
// after the last image are simply not named.
std::vector<std::string> emulatorArguments(const Launch& launch, const std::string& noDiskPath);

// True when a drive is empty before a mounted one, so that the arguments
// need a `noDiskPath`.
bool needsNoDisk(const Launch& launch);

// The stand-in for an empty drive: a write-protected ATR of one sector
// that boots nothing, so that the machine goes on as without a disk.
std::string noDiskImage();

// The words of a tail as a host program receives them: split at blanks.
std::vector<std::string> splitTail(const std::string& tail);

}  // namespace atari800
