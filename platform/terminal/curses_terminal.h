#pragma once
// The terminal backend that draws through ncursesw, which knows every
// terminal type that terminfo describes.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/console/console_backend.h"

// On `input` and `output`, for the type `termType` (null: $TERM, and a
// common type where terminfo does not know it). Null, with the reason in
// `problem`, before anything is written, when another terminal backend
// exists, when the type cannot show the screen or when ncurses cannot start.
std::unique_ptr<ConsoleBackend> makeCursesTerminal(FILE* input, FILE* output, const char* termType,
                                                   std::string* problem);
