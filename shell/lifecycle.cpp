#include <string>

#include "browser/browser.h"
#include "config/config.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "database/database.h"
#include "launch/disk_sets.h"
#include "launch/launch.h"
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/dos/dos.h"
#include "platform/dos/temp_files.h"
#include "shell/shell.h"

namespace {

// What stays on the terminal after the launcher: rows 1 to 6, the cursor
// on the row below.
// clang-format off
constexpr std::string_view ExitNoticeText[] = {
    " ╔═════════════════════════════════════════════════════════════════════════╗",
    " ║        KOLVE-Launcher [VERSION 1.06]                                    ║",
    " ║                                                                         ║",
    " ║  The launcher for Atari 8-bit emulators and SIO tools.                  ║",
    " ║  Comments live in KOLVE.DAT, saved settings in KOLVE.CFG.               ║",
    " ╚═════════════════════════════════════════════════════════════════════════╝",
};
constexpr std::string_view ExitNoticeColours[] = {
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGWWWWWWWWWWWWWWWWYYYYYYYYYYYYWGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
};
// clang-format on

constexpr Picture ExitNotice{1, 1, ExitNoticeText, ExitNoticeColours};

}  // namespace

// The box is narrower than the screen: over the status line it would leave
// "Checking K" beside it, so it stands on a screen of its own.
void startConfiguration() {
    if (loadConfiguration()) return;
    clearScreen();
    runConfigurationEditor();
    saveConfiguration(ConfigFileName);
}

void startUp() {
    initConsole();
    clearScreen();
    writeText("KOLVE Configuration Test.....");
    writeLineEnd();

    // The home folder: what a crash left there during a save goes first.
    removeStaleTemporaryFiles(currentDirectory());
    // A DOS tool's files that a killed launcher left in its private view.
    carryBackLeftToolWrites();
    startConfiguration();
    probeEnvironment();
    checkDatabase();

    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    setCursorShape(CursorHidden);
    buildCatalogue();
    fullRedraw();
    // A start folder that is gone is said, not shown as a list of drives.
    if (!folderOpens(state.browseDirectory.view())) fullRedraw();
}

void exitSequence() {
    // The drives come back with K after the next start; a KOLVE.SET that
    // cannot take them keeps the launcher from nothing on its way out.
    keepLastRunDrives();
    std::string tail = "/C ";
    runShellCommand(tail.append(state.homeDrive.view()));
    tail = "/C CD ";
    runShellCommand(tail.append(state.homeDirectory.view()));

    setCursorShape(CursorNormal);
    setTextColour(LightGrey);
    setBackground(Black);
    clearScreen();
    drawPicture(ExitNotice);
    gotoXY(1, 7);
    endProgram(0);
}

void runLauncher() {
    // A terminal that goes away ends the launcher as Q would.
    setEndOfInputHandler([] { exitSequence(); });
    startUp();
    runMainKeyLoop(readCommandKey());
    exitSequence();
}
