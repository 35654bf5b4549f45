// A test program: shows every key byte that the terminal backend delivers, in
// hex, so that a test driving a real terminal can see what its sequences
// decode to. "q" ends it; "w" keeps it busy for two seconds without reading
// keys, as a long file operation would, with the file "busy" in the working
// folder to say so.
#include <time.h>

#include <cstdio>

#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/terminal/terminal.h"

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
        if (key == 'w') {
            if (FILE* marker = std::fopen("busy", "w")) std::fclose(marker);
            timespec rest = {2, 0};
            while (nanosleep(&rest, &rest) != 0) {
            }
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", key);
        writeText(hex);
    }
}
