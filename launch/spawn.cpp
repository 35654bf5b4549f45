#include <string>
#include <string_view>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/temp_files.h"

namespace {

// Rows 10 to 21, whole: where the copies' messages land.
constexpr int CopyAreaRow = 10;
constexpr int CopyAreaCells = 12 * ScreenColumns;

// A directory as CD takes it: C:\ATARI\KOLVE\ becomes C:\ATARI\KOLVE. A root
// keeps its backslash, because "CD D:" only reports D:'s current directory:
// the tool would run, and KOLVE come back, wherever D: happened to be.
std::string directoryToEnter(std::string_view directory) {
    if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':')
        directory.remove_suffix(1);
    return std::string(directory);
}

// The drive first, then its directory, both through the command interpreter
// so that they hold for KOLVE and its children alike.
void enterThroughShell(std::string_view drive, std::string_view directory) {
    runShellCommand(std::string("/C ").append(drive));
    runShellCommand("/C CD " + directoryToEnter(directory));
}

void returnHome() {
    enterThroughShell(state.homeDrive, state.homeDirectory);
}

// The child gets the terminal, and the handlers it would find without KOLVE,
// for the length of its run only; the user hears why one did not start.
void runLaunchProgram(Tool tool) {
    if (!readyToStart(tool)) return;
    swapVectors();
    ProgramStart outcome = execProgram(state.launchProgram, state.launchArguments);
    swapVectors();
    reportStart(outcome);
}

// The XLiT! directory as a prefix of its files: through the last backslash
// of the configured path, C:\ATARI\XLIT\ for C:\ATARI\XLIT\ATARI.EXE. A
// path with no backslash names no directory, so XLiT! is staged and run in
// the current one: just its drive for D:XLIT.EXE, nothing for XLIT.EXE.
std::string xlitFolder() {
    std::string_view tool = state.toolPath[ToolXlit].view();
    std::size_t last = tool.rfind('\\');
    if (last != std::string_view::npos) return std::string(tool.substr(0, last + 1));
    if (tool.size() >= 2 && tool[1] == ':') return std::string(tool.substr(0, 2));
    return std::string();
}

void sayXlitInUse() {
    gotoXY(1, 5);
    std::string folder = currentDirectory();
    if (folder.back() != '\\') folder += '\\';
    writeNotice("XLiT! is in use: another KOLVE runs it in " + folder + ". Nothing was staged.",
                LightRed);
    writeNotice("Press any key to return to KOLVE", White);
    readWholeKey();
}

void blankCopyArea(int colour) {
    setTextColour(colour);
    setBackground(Black);
    gotoXY(1, CopyAreaRow);
    writeText(std::string(CopyAreaCells, ' '));
}

// Each mounted image of D1: to D4: becomes kolve1.atr to kolve4.atr in the
// current directory, which is XLiT!'s by now.
void stageImages() {
    for (int slot = 1; slot <= 4; ++slot) {
        const DriveSlot& drive = state.slots[slot];
        if (drive.label == SlotEmpty || drive.label == SlotPhysical) continue;
        std::string tail = "/C COPY ";
        tail.append(drive.path.view()).append(drive.label.view());
        tail.append(" kolve").append(std::to_string(slot)).append(".atr");
        runShellCommand(tail);
    }
}

}  // namespace

// PC XFormer, SIO2PC and A.P.E run in the browse directory, where the
// images they are given were most likely mounted from.
void spawnTool(Tool tool) {
    setBackground(Black);
    clearScreen();
    gotoXY(1, 2);
    setTextColour(White);
    writeText("Spawning: ");
    writeText(state.launchProgram);
    writeChar(' ');
    writeText(state.launchArguments);

    enterThroughShell(state.browseDrive, state.browseDirectory);
    runLaunchProgram(tool);
    returnHome();
    setCursorShape(CursorHidden);
}

// XLiT! runs in its own directory on copies of the images; what it wrote
// to them is kept, and then they go with every other kolve?.atr there.
void spawnXlit() {
    setBackground(Black);
    clearScreen();
    std::string folder = xlitFolder();
    if (!folder.empty()) changeDirectoryOrFail(directoryToEnter(folder));
    // XLiT! reads fixed names: a second launcher staging into the same
    // folder would give one's drives to the other's XLiT!, and its DEL
    // would take the other's copies away while they are in use. The lock
    // is kept until the copies are deleted.
    FolderLock oneStaging(currentDirectory());
    if (oneStaging.busy()) {
        sayXlitInUse();
        returnHome();
        setCursorShape(CursorHidden);
        return;
    }
    // Copies that a crash left half made during an earlier staging.
    removeStaleTemporaryFiles(currentDirectory());

    // What the interpreter says while it copies stays unseen, black on black.
    blankCopyArea(Black);
    gotoXY(1, CopyAreaRow);
    stageImages();
    StagedCopies copies = noteStagedCopies();
    blankCopyArea(White);
    gotoXY(1, 5);

    buildXlitArguments();
    runLaunchProgram(ToolXlit);
    if (keepXlitWrites(copies)) runShellCommand("/C DEL " + folder + "kolve?.atr");
    returnHome();
    setCursorShape(CursorHidden);
}
