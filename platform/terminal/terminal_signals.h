#pragma once
// The signals that concern the terminal. The handlers only take note and
// wake the key wait through a pipe; the terminal backend acts on them there,
// where the screen is in a known state. A second request to end while the
// program is busy elsewhere restores the terminal from the handler itself.

#include <termios.h>

#include <string_view>

namespace terminal_signals {

// Before the terminal library starts, so that it leaves these signals to us.
void install();
// Puts back what was there before install.
void uninstall();

// Readable when a signal has come in; drain() empties it.
int wakeDescriptor();
void drain();

// What came in since the last look: 0, or the signal that asks the program
// to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT).
int takeTermination();
bool takeSuspend();
bool takeResize();
bool takeContinue();

// While the terminal is handed over (a tool runs), Ctrl-C and Ctrl-\ are the
// tool's, and Ctrl-Z stops the launcher together with it.
void setScreenActive(bool active);
// The program sits in the key wait, where it handles signals itself.
void setWaiting(bool waiting);

// What the handler writes to `fd` and which modes it sets there when it has
// to give the terminal back on its own.
void setEmergencyReset(int fd, const termios& shellModes, std::string_view resetBytes);

// Ends the program as the signal would have without a handler.
[[noreturn]] void endBy(int signal);

}  // namespace terminal_signals
