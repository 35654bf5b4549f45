// Which terminal backend shows the console: chosen here and nowhere else,
// so that the rest of the program never knows which one it is.
#include "platform/terminal/terminal.h"

#include <unistd.h>

#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/terminal_backend.h"

std::unique_ptr<ConsoleBackend> makeTerminalBackend(FILE* input, FILE* output, const char* termType,
                                                    std::string* problem) {
    // ncurses knows every terminal that terminfo describes; a backend of
    // its own (a plain ANSI writer over TerminalBase) would be picked here.
    return makeCursesTerminal(input, output, termType, problem);
}

std::unique_ptr<ConsoleBackend> makeTerminalBackend(std::string& problem) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        problem = "standard input and output must be a terminal";
        return nullptr;
    }
    return makeTerminalBackend(stdin, stdout, nullptr, &problem);
}

std::unique_ptr<ConsoleBackend> makeTerminalBackend() {
    std::string problem;
    return makeTerminalBackend(problem);
}
