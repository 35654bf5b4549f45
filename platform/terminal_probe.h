#pragma once
// Whether a terminal type can show the launcher's screen at all, asked of
// terminfo before anything is written to the terminal.

#include <string>

// Empty when the type `termType` (null: $TERM) can place the cursor, or when
// terminfo does not know it (the caller then tries a common type); else what
// it lacks, in words.
std::string missingCapability(const char* termType, int fd);
