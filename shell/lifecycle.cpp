/*
 * Carries the launcher from a blank console to the exit notice. runLauncher runs the start-up,
 * reads a first key, hands over to the key loop and finishes with the exit sequence, which ends
 * the process. Start-up settles the configuration first, then looks at the drives and the
 * database, and only then builds and draws the catalogue that the key loop works on.
 */
#include <string>

#include "browser/browser.h"
#include "config/config.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/dos.h"
#include "shell/shell.h"

namespace {

// One framed line of the exit notice: the text from column 5, the frame
// closed in column 76.
void noticeLine(std::string_view text) {
    setTextColour(LightGrey);
    writeChar(' ');
    writeChar(DoubleVertical);
    writeText("  ");
    writeText(text);
    for (int column = 5 + static_cast<int>(text.size()); column < 76; ++column) writeChar(' ');
    writeChar(DoubleVertical);
    writeLineEnd();
}

// The top or bottom of the frame, from column 2 to column 76.
void noticeEdge(char left, char right) {
    setTextColour(LightGrey);
    writeChar(' ');
    writeText(frameRow(left, DoubleHorizontal, right, 75));
    writeLineEnd();
}

// The title row is written piece by piece for its colours, so its widths must add up by hand: 16
// characters from column 11, 12 of version, the bracket in column 39 and 36 blanks to column 75.
void drawExitNotice() {
    noticeEdge(DoubleTopLeft, DoubleTopRight);

    // The title row: "KOLVE-Launcher [" from column 11.
    writeChar(' ');
    writeChar(DoubleVertical);
    writeText(std::string(8, ' '));
    setTextColour(White);
    writeText("KOLVE-Launcher [");
    setTextColour(Yellow);
    writeText("VERSION 1.06");
    setTextColour(White);
    writeChar(']');
    setTextColour(LightGrey);
    writeText(std::string(36, ' '));
    writeChar(DoubleVertical);
    writeLineEnd();

    noticeLine("");
    noticeLine("The launcher for Atari 8-bit emulators and SIO tools.");
    noticeLine("Comments live in KOLVE.DAT, saved settings in KOLVE.CFG.");

    noticeEdge(DoubleBottomLeft, DoubleBottomRight);
}

}  // namespace

void startConfiguration() {
    if (loadConfiguration()) return;
    runConfigurationEditor();
    saveConfiguration(ConfigFileName);
}

void startUp() {
    initConsole();
    clearScreen();
    writeText("KOLVE Configuration Test.....");
    writeLineEnd();

    startConfiguration();
    // Must come before buildCatalogue, which lists the drives found.
    probeEnvironment();
    checkDatabase();

    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    setCursorShape(CursorHidden);
    buildCatalogue();
    fullRedraw();
}

void exitSequence() {
    // The drive goes first: in DOS, CD with a path does not switch drives.
    std::string tail = "/C ";
    runShellCommand(tail.append(state.homeDrive.view()));
    tail = "/C CD ";
    runShellCommand(tail.append(state.homeDirectory.view()));

    setCursorShape(CursorNormal);
    setTextColour(LightGrey);
    setBackground(Black);
    clearScreen();
    drawExitNotice();
    endProgram(0);
}

int runLauncher() {
    // A terminal that goes away ends the launcher as Q would.
    setEndOfInputHandler([] { exitSequence(); });
    startUp();
    // The key loop dispatches before it reads, so it needs one key beforehand.
    readCommandKey();
    runMainKeyLoop();
    exitSequence();
}
