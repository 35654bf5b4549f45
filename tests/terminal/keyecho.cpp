// A test program: shows every key byte that the terminal backend delivers, in
// hex, so that a test driving a real terminal can see what its sequences
// decode to. "q" ends it.
#include <cstdio>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

int main() {
    auto terminal = makeTerminalBackend();
    if (!terminal) return 1;
    setConsoleBackend(std::move(terminal));
    initConsole();
    clearScreen();
    writeText("KEYS:");
    writeLineEnd();
    for (;;) {
        unsigned char key = readKey();
        if (key == 'q') endProgram(0);
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", key);
        writeText(hex);
    }
}
