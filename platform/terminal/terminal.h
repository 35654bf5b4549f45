#pragma once
// The real terminal behind the console. Which backend draws it is chosen in
// terminal.cpp; the program sees a ConsoleBackend.

#include <memory>
#include <string>

#include "platform/console/console_backend.h"

// Takes over the terminal on standard input and output; null when there is
// none. The backend gives the terminal back sane however the program ends.
std::unique_ptr<ConsoleBackend> makeTerminalBackend();
// The same, with the reason in words when there is no backend.
std::unique_ptr<ConsoleBackend> makeTerminalBackend(std::string& problem);
