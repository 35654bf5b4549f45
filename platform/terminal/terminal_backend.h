#pragma once
// The terminal backend on any pair of descriptors: the program's own
// terminal, or a file and a pipe when a test or the benchmark reads what it
// sends.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/console/console_backend.h"

// `input` is read raw for keys; `output` receives the screen. `termType`
// null means $TERM. Null when the terminal library cannot start there or
// the terminal cannot show the screen, with the reason in `problem`, before
// anything is written. Only one terminal backend exists at a time.
std::unique_ptr<ConsoleBackend> makeTerminalBackend(FILE* input, FILE* output, const char* termType,
                                                    std::string* problem = nullptr);

// Waiting for a lone ESC to turn out to be the Escape key: ESCDELAY from
// the environment in milliseconds if it is set, else 100.
int escapeDelayMilliseconds();
