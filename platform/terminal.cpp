/*
 * Offers no terminal backend: the factory always returns null, so a caller must test the result
 * before using it.
 */
#include "platform/terminal.h"

std::unique_ptr<ConsoleBackend> makeTerminalBackend() { return nullptr; }
