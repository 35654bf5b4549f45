// Placeholder until the interpreter and the process runner land.
#include "platform/dos.h"

void runCommandInterpreter(std::string_view) {}
void execProgram(std::string_view, std::string_view) {}
void swapVectors() {}
