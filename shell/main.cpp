// KOLVE: the launcher on a real terminal.
#include <cstdio>
#include <string>

#include "platform/console/console_backend.h"
#include "platform/dos/dos.h"
#include "platform/terminal/terminal.h"
#include "shell/arguments.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (auto status = answerArguments(argc, argv)) return *status;
    std::string error;
    // The two failures print alike but leave different exit statuses: 2 here, 1 for the terminal.
    if (!initDosWorld(error)) {
        std::fprintf(stderr, "kolve: %s\n", error.c_str());
        return 2;
    }
    auto terminal = makeTerminalBackend(error);
    if (!terminal) {
        std::fprintf(stderr, "kolve: %s\n", error.c_str());
        return 1;
    }
    // The console layer takes over the terminal before runLauncher, whose start-up writes to it at
    // once.
    setConsoleBackend(std::move(terminal));
    runLauncher();
}
