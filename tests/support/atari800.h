#pragma once
// atari800, the peer emulator that tests run as a real tool (built once by
// scripts/build-atari800.sh into the build folder, never installed).

#include <filesystem>
#include <string>
#include <vector>

// The emulator's binary: KOLVE_ATARI800_BIN when set, else the one the
// build made. Empty when it is missing, with the reason in `why`, so that
// a test can skip itself saying what to build.
std::filesystem::path atari800Binary(std::string* why = nullptr);

// The environment that runs it headless and private: no window, no sound
// device, and `home` as HOME, so that the user's ~/.atari800.cfg never
// reaches a test (the emulator writes a fresh one there). Started by a path
// in a folder it may write, atari800 keeps its configuration in that folder
// instead: start it from a link in the test's own folder, or by its name
// along PATH, never by the path of the build.
std::vector<std::string> atari800Environment(const std::filesystem::path& home);

// What a running atari800 holds, read from its own memory at the places its
// symbols name: the file in each drive and the machine it emulates. This is
// the emulator's own account of what it was given, not of its command line.
struct Atari800State {
    std::vector<std::string> driveFile;  // D1: to D8:: "Off", "Empty" or the path it opened
    std::vector<int> driveStatus;        // 0 off, 1 no disk, 2 read-only, 3 read-write
    int machineType = -1;                // 0 Atari 400/800, 1 XL/XE, 2 5200
    int ramKilobytes = 0;
    int osVersion = -1;         // 25 the built-in Altirra OS 800, 26 its XL/XE OS
    bool basicEnabled = false;  // BASIC switched on
    bool basicLoaded = false;   // a BASIC ROM is there (the built-in one without files)
    bool sioPatch = false;
    bool soundEnabled = false;
    bool rDevice = false;       // the R: device is patched in
    std::string rSerialDevice;  // the host serial device it uses, empty for none
    // Frames emulated so far: above 0 once the emulator has finished starting
    // (its sound flag, for one, is settled only at the end of that).
    int framesRun = 0;
};
constexpr int DriveOff = 0, DriveNoDisk = 1, DriveReadOnly = 2, DriveReadWrite = 3;
constexpr int MachineAtari800 = 0, MachineXlXe = 1;
constexpr int AltirraOs800 = 25, AltirraOsXl = 26;

// False, with the reason, when the process cannot be read (another user's,
// or a kernel that allows reading only a debugger's own children).
bool readAtari800State(int pid, Atari800State& state, std::string& why);

// The text on the emulated Atari's screen: its 24 rows of 40 characters
// (inverse video as plain, what has no ASCII glyph as '.'), read from the
// emulator's memory. Empty, with the reason, when it cannot be read.
std::vector<std::string> readAtari800Screen(int pid, std::string& why);

// The process running `binary` that descends from `ancestor` (a terminal's
// launcher, say), or 0 when there is none yet.
int atari800Below(int ancestor, const std::filesystem::path& binary);
