#pragma once
// Whether atari800 takes a host file as a disk. It tells the files named on
// its command line apart by their bytes, mounts each disk in the next free
// drive and skips a file it cannot mount: one image it does not take would
// move every later image one drive down. So each is looked at first.

#include <string>

namespace atari800 {

// Empty when atari800 mounts the file as a disk; otherwise why not, in a
// few words ("not found", "an ATR of 512-byte sectors").
std::string whyNoDisk(const std::string& hostPath);

}  // namespace atari800
