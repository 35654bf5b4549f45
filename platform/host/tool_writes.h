#pragma once
// What a DOS tool wrote that could not be put where it belongs, kept for
// the notice after the run.

#include <string>
#include <vector>

#include "platform/host/view_replay.h"

void noteKeptWrites(const std::vector<KeptWrite>& kept);
// The view at `root` is still held by a program the tool started.
void noteViewInUse(const std::string& root);
