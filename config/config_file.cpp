#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace {

constexpr std::size_t LineLimit = 255;

}  // namespace

// The options every run starts with; the file then replaces the ones it keeps.
void setStartValues() {
    state.emulatorPanel = 0;
    state.basicOn = 0;
    state.xformerOs = 0;
    state.soundOff = 0;
    state.joystickFlag = 0;
    state.modemPort = 3;
    state.sio2pcPort = 2;
    state.cableValue = -1;
    state.cableEnabled = 1;
    state.xlitMachine = 0;
    state.xlitSioFast = 1;
    state.xlitVga = 1;
    state.xlitGerman = 0;
}

// The paths a new file starts with.
void setDefaultPaths() {
    state.toolPath[ToolXformer] = "C:\\ATARI\\XF\\XFORMER.EXE";
    state.toolPath[ToolSio2pc] = "C:\\ATARI\\SIO2PC\\SIO2PC2.COM";
    state.toolPath[ToolApe] = "C:\\ATARI\\APE\\APE107.EXE";
    state.toolPath[ToolXlit] = "C:\\ATARI\\XLIT\\ATARI.EXE";
    state.browseDirectory = "C:\\ATARI\\IMAGES\\";
}

namespace {

std::int16_t readIntegerLine(TextFile& file) {
    std::int16_t value = textReadInteger(file);
    textSkipLine(file);
    return value;
}

void readTextLine(TextFile& file, Text<255>& text) {
    text = textRead(file, LineLimit);
    textSkipLine(file);
}

// Lines 2 to 9: the cable, the ports and the four tool paths.
void readToolSettings(TextFile& file) {
    state.cableEnabled = readIntegerLine(file);
    state.cableValue = readIntegerLine(file);
    state.sio2pcPort = readIntegerLine(file);
    state.modemPort = readIntegerLine(file);
    for (auto& path : state.toolPath) readTextLine(file, path);
}

// A file counts only when it is an ordinary file with this version's first line.
bool currentFileIsUpToDate() {
    SearchRec found;
    if (findFirst(ConfigFileName, AttrArchive, found) != 0) return false;
    TextFile file;
    textOpenRead(file, ConfigFileName);
    bool upToDate = textRead(file, LineLimit) == KolveVersionLine;
    textClose(file);
    return upToDate;
}

void readCurrentFile() {
    TextFile file;
    textOpenRead(file, ConfigFileName);
    textSkipLine(file);
    readToolSettings(file);
    state.xlitGerman = readIntegerLine(file);
    state.xlitVga = readIntegerLine(file);
    readTextLine(file, state.browseDirectory);
    textClose(file);
}

void writeNumberLine(TextFile& file, long value) {
    textWriteNumber(file, value);
    textWriteLineEnd(file);
}

void writeTextLine(TextFile& file, std::string_view text) {
    textWrite(file, text);
    textWriteLineEnd(file);
}

}  // namespace

bool loadConfiguration() {
    setStartValues();
    setTextColour(LightGrey);
    setBackground(Black);
    gotoXY(1, 1);
    writeText("Checking KOLVE.CFG file......... ");

    if (!currentFileIsUpToDate()) {
        writeText("Not found: Creating new file!");
        writeLineEnd();
        setDefaultPaths();
        return false;
    }
    writeText("OK!");
    writeLineEnd();
    readCurrentFile();
    return true;
}

std::string homeConfigurationFile() {
    return std::string(state.homeDirectory.view()).append(ConfigFileName);
}

// The platform writes the new file beside the old one and puts it in place
// only when it is complete, so a failed save leaves the old file whole.
void saveConfiguration(std::string_view fileName) {
    TextFile file;
    textCreate(file, fileName);
    writeTextLine(file, KolveVersionLine);
    writeNumberLine(file, state.cableEnabled);
    writeNumberLine(file, state.cableValue);
    writeNumberLine(file, state.sio2pcPort);
    writeNumberLine(file, state.modemPort);
    for (const auto& path : state.toolPath) writeTextLine(file, path);
    writeNumberLine(file, state.xlitGerman);
    writeNumberLine(file, state.xlitVga);
    writeTextLine(file, state.browseDirectory);
    textClose(file);
}

std::string savedStartFolder() {
    const std::string fileName = homeConfigurationFile();
    SearchRec found;
    if (findFirst(fileName, AttrArchive, found) != 0) return {};
    TextFile file;
    textOpenRead(file, fileName);
    std::string folder;
    if (textRead(file, LineLimit) == KolveVersionLine) {
        for (int line = 1; line <= 11; ++line) textSkipLine(file);  // past its ends
        folder = textRead(file, LineLimit);
        if (!folder.empty() && folder.back() != '\\') folder += '\\';
    }
    textClose(file);
    return folder;
}

// Without a file in the home directory (started through PATH from elsewhere
// and never saved) the values in memory are all there is; the editor then
// works on those instead of the program ending.
void reloadConfiguration() {
    std::string fileName = homeConfigurationFile();
    SearchRec found;
    if (findFirst(fileName, AttrArchive, found) != 0) return;
    TextFile file;
    textOpenRead(file, fileName);
    textSkipLine(file);
    readToolSettings(file);
    textClose(file);
}
