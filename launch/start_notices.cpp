// What the launcher says under the "Spawning:" line when a tool cannot be
// started, or cannot be given its whole command line.

#include <string>
#include <string_view>
#include <vector>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "launch/tools.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr std::string_view PressAnyKey = "  Press any key.";

std::string_view reasonText(ProgramStart why) {
    switch (why) {
        case ProgramStart::NotFound:
            return "not found";
        case ProgramStart::NotAProgram:
            return "not a program";
        case ProgramStart::NoDosBox:
            return "DOSBox is not installed";
        case ProgramStart::NoRoomForView:
            return "no room for the tool's private folder in TMPDIR";
        case ProgramStart::NoPrivateFolder:
            return "the tool's private folder cannot be made in TMPDIR";
        default:
            return "the system would not start it";
    }
}

bool started(ProgramStart outcome) {
    return outcome == ProgramStart::Host || outcome == ProgramStart::Dos;
}

// The drives, mounted or physical, whose pieces lie past what a DOS program
// receives: "D6: D7: D8:".
std::string drivesLeftOut(std::size_t received) {
    std::string drives;
    for (int slot = 1; slot <= 8; ++slot) {
        std::size_t end = static_cast<std::size_t>(state.slotTailEnd[slot]);
        if (end == 0 || end <= received || state.slots[slot].label == SlotEmpty) continue;
        if (!drives.empty()) drives += ' ';
        drives += "D" + std::to_string(slot) + ":";
    }
    return drives;
}

// The drives, mounted or physical, past the last one a tool sees: "D5: D7:".
std::string drivesPastTheTool(int lastSlot) {
    std::string drives;
    for (int slot = lastSlot + 1; slot <= 8; ++slot) {
        if (state.slots[slot].label == SlotEmpty) continue;
        if (!drives.empty()) drives += ' ';
        drives += "D" + std::to_string(slot) + ":";
    }
    return drives;
}

}  // namespace

void writeNotice(std::string_view text, int colour) {
    int row = cursorColumn() == 1 ? cursorRow() : cursorRow() + 1;
    if (row > ScreenRows) {
        writeLineEnd();
        row = ScreenRows;
    }
    gotoXY(1, row);
    setTextColour(colour);
    setBackground(Black);
    writeText(text);
}

void sayCannotStart(ProgramStart why) {
    std::string line = "Cannot start ";
    line += programPath(state.launchProgram);
    line += ": ";
    line += reasonText(why);
    line += ".";
    writeNotice(line + std::string(PressAnyKey), LightRed);
    readWholeKey();
}

bool readyToStart(Tool tool) {
    ProgramStart start = programStart(state.launchProgram);
    if (!started(start)) {
        sayCannotStart(start);
        return false;
    }
    // A tool given its drives on its command line; XLiT!'s own screen shows
    // the four copies it works on.
    const ToolRow& row = toolRow(tool);
    std::string past = row.stagesCopies ? std::string() : drivesPastTheTool(row.lastSlot);
    if (!past.empty()) {
        writeNotice("Not taken by " + std::string(row.name) + " (D1: to D" +
                        std::to_string(row.lastSlot) + ": only): " + past +
                        std::string(PressAnyKey),
                    Yellow);
        readWholeKey();
    }
    if (start != ProgramStart::Dos) return true;
    std::string drives = drivesLeftOut(dosCommandTail(state.launchArguments).size());
    if (drives.empty()) return true;
    writeNotice(
        "Not on the DOS command line (126 characters): " + drives + std::string(PressAnyKey),
        Yellow);
    readWholeKey();
    return true;
}

void reportStart(ProgramStart outcome) {
    // A view that an earlier launcher left is carried back even when this
    // tool does not start: what it kept is told first.
    std::vector<std::string> kept = takeKeptToolWrites();
    for (const std::string& line : kept) writeNotice(line, Yellow);
    if (!started(outcome)) {
        sayCannotStart(outcome);
    } else if (!kept.empty()) {
        writeNotice("Press any key to return to KOLVE", White);
        readWholeKey();
    }
}
