#include <iterator>
#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "launch/tools.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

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
    for (const ToolRow& tool : toolRows()) state.toolPath[tool.tool] = tool.defaultPath;
    state.browseDirectory = "C:\\ATARI\\IMAGES\\";
}

namespace {

// KOLVE.CFG after its version line, in the order of its lines: each a
// number or a text, read and written alike. The lines Z reads again come
// first.
struct ConfigLine {
    std::int16_t* (*number)() = nullptr;  // the field a number line holds
    Text<255>* (*text)() = nullptr;       // the field a text line holds
    bool readAgainByZ = false;
};

template <Tool T>
Text<255>* toolPathOf() {
    return &state.toolPath[T];
}
Text<255>* browseDirectoryOf() {
    return &state.browseDirectory;
}

constexpr ConfigLine Lines[] = {
    {.number = [] { return &state.cableEnabled; }, .readAgainByZ = true},
    {.number = [] { return &state.cableValue; }, .readAgainByZ = true},
    {.number = [] { return &state.sio2pcPort; }, .readAgainByZ = true},
    {.number = [] { return &state.modemPort; }, .readAgainByZ = true},
    // The tool paths, in the order of the tool table.
    {.text = toolPathOf<ToolXformer>, .readAgainByZ = true},
    {.text = toolPathOf<ToolSio2pc>, .readAgainByZ = true},
    {.text = toolPathOf<ToolApe>, .readAgainByZ = true},
    {.text = toolPathOf<ToolXlit>, .readAgainByZ = true},
    {.number = [] { return &state.xlitGerman; }},
    {.number = [] { return &state.xlitVga; }},
    {.text = browseDirectoryOf},
};

constexpr bool readAgainLinesComeFirst() {
    bool later = false;
    for (const ConfigLine& line : Lines) {
        if (line.readAgainByZ && later) return false;
        later = !line.readAgainByZ;
    }
    return true;
}
static_assert(readAgainLinesComeFirst(), "Z reads the file from its start");
static_assert(std::size(Lines) == 7 + ToolCount, "seven settings and each tool's path");
static_assert(Lines[std::size(Lines) - 1].text == browseDirectoryOf, "the start folder comes last");

constexpr std::size_t LineLimit = 255;

void readLine(TextFile& file, const ConfigLine& line) {
    if (line.number)
        *line.number() = textReadInteger(file);
    else
        *line.text() = textRead(file, LineLimit);
    textSkipLine(file);
}

// After the version line: every line, or those that Z reads again.
void readLines(TextFile& file, bool onlyReadAgainByZ) {
    for (const ConfigLine& line : Lines) {
        if (onlyReadAgainByZ && !line.readAgainByZ) break;
        readLine(file, line);
    }
}

void writeLine(TextFile& file, const ConfigLine& line) {
    if (line.number)
        textWriteNumber(file, *line.number());
    else
        textWrite(file, *line.text());
    textWriteLineEnd(file);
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
    readLines(file, false);
    textClose(file);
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
    textWrite(file, KolveVersionLine);
    textWriteLineEnd(file);
    for (const ConfigLine& line : Lines) writeLine(file, line);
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
        // The start folder is the last line: past the version line and
        // every line before it.
        for (std::size_t line = 0; line < std::size(Lines); ++line) textSkipLine(file);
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
    readLines(file, true);
    textClose(file);
}
