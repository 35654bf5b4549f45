#pragma once
// Where kolve-atari800 finds the emulator: the program KOLVE_ATARI800
// names, else atari800 on PATH.

#include <string>

namespace atari800 {

struct Emulator {
    std::string path;  // the file to run; empty when there is none
    // Its argv[0], as it was named: atari800 keeps a portable configuration
    // beside itself only when it is started by a path.
    std::string name;
    std::string error;  // why there is none, in one line
};

Emulator findEmulator();

}  // namespace atari800
