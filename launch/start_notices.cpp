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
        case ProgramStart::PathTooLong:
            return "a DOS program's path has at most 79 characters";
        default:
            return "the system would not start it";
    }
}

// Host and Dos are the two outcomes that count as a start; for the rest the caller goes to
// reasonText.
bool started(ProgramStart outcome) {
    return outcome == ProgramStart::Host || outcome == ProgramStart::Dos;
}

// The drives, mounted or physical, whose pieces lie past what a DOS program
// receives: "D6: D7: D8:".
std::string drivesLeftOut(std::size_t received) {
    std::string drives;
    for (int slot = 1; slot <= 8; ++slot) {
        std::size_t end = static_cast<std::size_t>(state.slotTailEnd[slot]);
        // An end of 0 means the slot has no piece in the tail. The last byte has to arrive too:
        // with 126 received, a piece ending at 126 is complete, while one ending at 130 is cut and
        // its drive is listed.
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

// A notice's row ends before column 80, so that no word or path is split
// where the screen ends.
constexpr std::size_t NoticeWidth = ScreenColumns - 1;

// The first row of a notice: the text up to its last blank that lets the
// row fit (the blank left out); where that would leave the row less than
// half full, as before a long path, up to a later backslash that fits
// (kept); cut at the width where there is neither. `rest` is what follows, without
// the blanks it starts with.
std::string_view firstNoticeRow(std::string_view text, std::string_view& rest) {
    std::size_t end = text.size(), next = text.size();
    if (text.size() > NoticeWidth) {
        const std::size_t blank = text.rfind(' ', NoticeWidth);
        const std::size_t backslash = text.rfind('\\', NoticeWidth - 1);
        const bool atBlank =
            blank != std::string_view::npos &&
            (blank >= NoticeWidth / 2 || backslash == std::string_view::npos || blank > backslash);
        if (atBlank) {
            end = blank;
            next = blank + 1;
        } else {
            end = next = backslash != std::string_view::npos ? backslash + 1 : NoticeWidth;
        }
    }
    rest = text.substr(next);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::string_view row = text.substr(0, end);
    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
    return row;
}

// One row of a notice below what the screen shows last; the screen moves
// up at the bottom.
void writeNoticeRow(std::string_view row, int colour) {
    int at = cursorColumn() == 1 ? cursorRow() : cursorRow() + 1;
    if (at > ScreenRows) {
        writeLineEnd();
        at = ScreenRows;
    }
    gotoXY(1, at);
    setTextColour(colour);
    setBackground(Black);
    writeText(row);
}

}  // namespace

void writeNotice(std::string_view text, int colour) {
    do {
        std::string_view rest;
        writeNoticeRow(firstNoticeRow(text, rest), colour);
        text = rest;
    } while (!text.empty());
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

void carryBackLeftToolWrites() {
    carryBackLeftToolViews();
    const std::vector<std::string> kept = takeKeptToolWrites();
    if (kept.empty()) return;
    writeNotice("KOLVE was stopped while a DOS tool ran. What the tool wrote is in place, but:",
                White);
    for (const std::string& line : kept) writeNotice(line, Yellow);
    writeNotice("Press any key to go on to KOLVE", White);
    readWholeKey();
}
