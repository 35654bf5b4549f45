/*
 * Loads a terminfo entry, checks it for what the screen needs, and frees it again.
 */
#include "platform/terminal_probe.h"

#include <curses.h>

#include <cstdlib>

// Last: it defines the capabilities' names as macros.
#include <term.h>

std::string missingCapability(const char* termType, int fd) {
    int status = 0;
    // Given a status pointer, setupterm returns on failure instead of printing a message and
    // exiting.
    if (setupterm(termType, fd, &status) != OK) return {};
    const char* name = termType ? termType : std::getenv("TERM");
    std::string quoted = std::string("\"") + (name ? name : "") + "\"";
    std::string problem;
    char* cup = tigetstr("cup");
    if (tigetflag("hc") > 0)
        problem = "the terminal type " + quoted + " is a hardcopy terminal";
    else if (cup == nullptr || cup == reinterpret_cast<char*>(-1) || *cup == '\0')
        problem = "the terminal type " + quoted +
                  " cannot place the cursor (its terminfo entry has no cup)";
    del_curterm(cur_term);
    return problem;
}
