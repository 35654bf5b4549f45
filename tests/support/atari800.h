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
// reaches a test (the emulator writes a fresh one there).
std::vector<std::string> atari800Environment(const std::filesystem::path& home);
