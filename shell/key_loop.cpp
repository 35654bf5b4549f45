#include <string>

#include "browser/blank_disk.h"
#include "browser/browser.h"
#include "config/config.h"
#include "core/command_key.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "database/database.h"
#include "launch/disk_sets.h"
#include "launch/launch.h"
#include "launch/tools.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "shell/shell.h"

namespace {

// The characters the UK layout gives for Shift+1 to Shift+8.
constexpr unsigned char UnmountKeys[9] = {0, '!', '"', KeyPound, '$', '%', '^', '&', '*'};

// ---- The keys, each to its slot or tool ----------------------------------------

// The digit, Shift or Alt key of a drive slot: its number, or 0.
int slotOfDigit(KeyValue key) {
    return key.isDigit() && key.ch >= '1' && key.ch <= '8' ? key.ch - '0' : 0;
}
int slotOfShift(KeyValue key) {
    for (int slot = 1; slot <= 8; ++slot)
        if (key.is(UnmountKeys[slot])) return slot;
    return 0;
}
// A US layout gives these for Shift+2 and Shift+3.
int slotOfUsShift(KeyValue key) {
    if (key.is('@')) return 2;
    if (key.is('#')) return 3;
    return 0;
}
int slotOfAlt(KeyValue key) {
    if (!key.extended || key.scan < ScanAlt1 || key.scan > ScanAlt8) return 0;
    return key.scan - ScanAlt1 + 1;
}

// The tool whose function key it is, or null.
const ToolRow* toolOfKey(KeyValue key) {
    for (const ToolRow& tool : toolRows())
        if (key.isScan(tool.functionKey)) return &tool;
    return nullptr;
}

bool digitKey(KeyValue key) {
    return slotOfDigit(key) != 0;
}
bool shiftKey(KeyValue key) {
    return slotOfShift(key) != 0;
}
bool usShiftKey(KeyValue key) {
    return slotOfUsShift(key) != 0;
}
bool altKey(KeyValue key) {
    return slotOfAlt(key) != 0;
}
bool toolKey(KeyValue key) {
    return toolOfKey(key) != nullptr;
}
bool quitKey(KeyValue key) {
    return key.is('Q') || key.is(KeyEscape);
}

// ---- What must be so for a key to mean something ---------------------------------

bool folderHighlighted() {
    return highlightedEntry().kind == Directory;
}
bool driveHighlighted() {
    return highlightedEntry().kind == Drive;
}

// ---- The actions -------------------------------------------------------------

template <ListMove Move>
Reaction moveList(KeyValue) {
    moveListCursor(Move);
    return RedrawFileList;
}

// Enter on a folder lists it. When that listing has a drive under the
// cursor (a root that holds nothing else), the same Enter opens the drive.
// A folder that cannot be listed leaves its notice on the screen.
Reaction openFolder(KeyValue) {
    if (openHighlightedFolder() && driveHighlighted()) openHighlightedDrive();
    return RedrawFull;
}
Reaction openDrive(KeyValue) {
    openHighlightedDrive();
    return RedrawFull;
}

// An option toggles, and what shows it is drawn again.
template <std::int16_t LauncherState::*Option, Reaction Shown>
Reaction toggle(KeyValue) {
    state.*Option = static_cast<std::int16_t>(1 - state.*Option);
    return Shown;
}

// M and P count 1 to 4 and round again, and keep the port in KOLVE.CFG.
template <std::int16_t LauncherState::*Port, Reaction Shown>
Reaction nextPort(KeyValue) {
    state.*Port = static_cast<std::int16_t>(state.*Port + 1);
    if (state.*Port == 5) state.*Port = 1;
    saveConfiguration(homeConfigurationFile());
    return Shown;
}

// O: the XFormer O/S toggles, the XLiT! machine goes round XL, XE, 800.
Reaction nextOperatingSystem(KeyValue) {
    state.xformerOs = static_cast<std::int16_t>(1 - state.xformerOs);
    state.xlitMachine =
        static_cast<std::int16_t>(state.xlitMachine >= 2 ? 0 : state.xlitMachine + 1);
    return RedrawFull;
}

// A screen of its own over the main screen, which comes back whole.
template <void (*Screen)()>
Reaction subScreen(KeyValue) {
    Screen();
    return RedrawFull;
}

Reaction editHighlightedComment(KeyValue) {
    state.selectedName = highlightedEntry().name;
    editComment();
    return RedrawFull;
}

// clang-format off
constexpr std::string_view SaveChangesText[] = {
    "╔═════════════════════╗",
    "║ Save Changes? (Y/N) ║",
    "╚═════════════════════╝",
};
constexpr std::string_view SaveChangesColours[] = {
    "WWWWWWWWWWWWWWWWWWWWWWW",
    "WWYYYYYYYYYYYYYYYRYRYWW",
    "WWWWWWWWWWWWWWWWWWWWWWW",
};
// clang-format on

constexpr Picture SaveChangesBox{28, 12, SaveChangesText, SaveChangesColours};

// Z: the nine lines again from the file, the editor, and the question. The
// answer key belongs to the dialogue alone.
Reaction runConfigurationDialogue(KeyValue) {
    reloadConfiguration();
    runConfigurationEditor();
    drawPicture(SaveChangesBox);
    if (readWholeKey().is('Y')) saveConfiguration(homeConfigurationFile());
    buildCatalogue();
    return RedrawFull | CheckBrowseFolder;
}

// A drive slot that changed has its label drawn again.
Reaction labelsIf(bool changed) {
    return changed ? RedrawDriveLabels : RedrawNothing;
}
// An image whose folder does not fit a drive is said so on row 19.
Reaction mountSlotOfKey(KeyValue key) {
    if (mountSlot(slotOfDigit(key))) return RedrawDriveLabels;
    if (!imageHighlighted() || fitsDrivePath(state.browseDirectory)) return RedrawNothing;
    sayPathTooLongToMount();
    return RedrawHostNameRow;
}
Reaction unmountSlotOfKey(KeyValue key) {
    return labelsIf(unmountSlot(slotOfShift(key)));
}
Reaction unmountSlotOfUsKey(KeyValue key) {
    return labelsIf(unmountSlot(slotOfUsShift(key)));
}
Reaction markSlotOfKeyPhysical(KeyValue key) {
    return labelsIf(markSlotPhysical(slotOfAlt(key)));
}
// X's prompt stood where row 19 has the keys or the highlighted name.
Reaction exchangeSlotsOfKeys(KeyValue) {
    exchangeSlotsByKeys();
    return RedrawDriveLabels | RedrawHostNameRow;
}

Reaction launchToolOfKey(KeyValue key) {
    launchTool(toolOfKey(key)->tool);
    return RedrawFull;
}

Reaction leave(KeyValue) {
    return LeaveMainScreen;
}

// The launch keys' row names them and their tools from the tool table.
std::string toolKeysName() {
    return functionKeyName(toolRows().front()) + " to " + functionKeyName(toolRows().back());
}
std::string toolKeysHelp() {
    std::string help = "start ";
    const std::span<const ToolRow> tools = toolRows();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (i > 0) help += i + 1 == tools.size() ? " or " : ", ";
        help += tools[i].name;
    }
    return help;
}
const std::string ToolKeysName = toolKeysName();
const std::string ToolKeysHelp = toolKeysHelp();

// ---- The tables ------------------------------------------------------------------

constexpr MainKeyRow FileListKeys[] = {
    {.keys = "Enter",
     .matches = isKey<KeyEnter>,
     .applies = folderHighlighted,
     .run = openFolder,
     .help = "open the highlighted folder; .. goes up"},
    {.keys = "Enter",
     .matches = isKey<KeyEnter>,
     .applies = driveHighlighted,
     .run = openDrive,
     .help = "open the highlighted drive"},
    {.keys = "Up",
     .matches = isExtendedKey<ScanUp>,
     .run = moveList<ListUp>,
     .help = "move up the file list"},
    {.keys = "PgUp",
     .matches = isExtendedKey<ScanPgUp>,
     .run = moveList<ListPageUp>,
     .help = "move up by 14 rows"},
    {.keys = "Down",
     .matches = isExtendedKey<ScanDown>,
     .run = moveList<ListDown>,
     .help = "move down the file list"},
    {.keys = "PgDn",
     .matches = isExtendedKey<ScanPgDn>,
     .run = moveList<ListPageDown>,
     .help = "move down by 14 rows"},
    {.keys = "Home",
     .matches = isExtendedKey<ScanHome>,
     .run = moveList<ListHome>,
     .help = "go to the first entry"},
    {.keys = "End",
     .matches = isExtendedKey<ScanEnd>,
     .run = moveList<ListEnd>,
     .help = "go to the last entry"},
};

const MainKeyRow CommandKeys[] = {
    {.keys = "F",
     .matches = isKey<'F'>,
     .run = subScreen<searchDatabase>,
     .help = "find a word in all comments"},
    {.keys = "B",
     .matches = isKey<'B'>,
     .run = toggle<&LauncherState::basicOn, RedrawFull>,
     .help = "BASIC on or off"},
    {.keys = "O",
     .matches = isKey<'O'>,
     .run = nextOperatingSystem,
     .help = "operating system: 800 or XE for XFormer, XL, XE or 800 for XLiT!"},
    {.keys = "I",
     .matches = isKey<'I'>,
     .run = toggle<&LauncherState::xlitSioFast, RedrawFull>,
     .help = "XLiT! SIO speed"},
    {.keys = "S",
     .matches = isKey<'S'>,
     .run = toggle<&LauncherState::soundOff, RedrawFull>,
     .help = "sound on or off"},
    {.keys = "E",
     .matches = isKey<'E'>,
     .run = toggle<&LauncherState::emulatorPanel, RedrawFull>,
     .help = "show the XLiT! or the XFormer option panel"},
    {.keys = "J",
     .matches = isKey<'J'>,
     .run = toggle<&LauncherState::joystickFlag, RedrawJoystickCell>,
     .help = "joystick (XFormer: on or off; XLiT!: joystick 1 or 2)"},
    {.keys = "R",
     .matches = isKey<'R'>,
     .run = toggle<&LauncherState::xlitVga, RedrawResolutionCell>,
     .help = "XLiT! display, VGA or mode X"},
    {.keys = "G",
     .matches = isKey<'G'>,
     .run = toggle<&LauncherState::xlitGerman, RedrawLanguageCell>,
     .help = "XLiT! language, English or German"},
    {.keys = "M",
     .matches = isKey<'M'>,
     .run = nextPort<&LauncherState::modemPort, RedrawModemCell>,
     .help = "XFormer modem port COM1 to COM4 (saves the configuration)"},
    {.keys = "P",
     .matches = isKey<'P'>,
     .run = nextPort<&LauncherState::sio2pcPort, RedrawPortCell>,
     .help = "SIO2PC port 1 to 4 (saves the configuration)"},
    // An empty catalogue has no image to hold a comment or to look into.
    {.keys = "C",
     .matches = isKey<'C'>,
     .applies = imageHighlighted,
     .run = editHighlightedComment,
     .help = "write the comment of the highlighted image"},
    {.keys = "D",
     .matches = isKey<'D'>,
     .applies = imageHighlighted,
     .run = subScreen<showDiskContents>,
     .help = "what is on the highlighted image: its facts and its directory"},
    {.keys = "L",
     .matches = isKey<'L'>,
     .run = subScreen<showFullNames>,
     .help = "the folder's full host names; type a name to jump to it"},
    {.keys = "Z",
     .matches = isKey<'Z'>,
     .run = runConfigurationDialogue,
     .help = "the configuration screen, then \"Save Changes? (Y/N)\""},
    {.keys = "N",
     .matches = isKey<'N'>,
     .run = subScreen<newBlankDisk>,
     .help = "a new blank disk in this folder"},
    {.keys = "K",
     .matches = isKey<'K'>,
     .run = subScreen<runDiskSets>,
     .help = "disk sets: save, load or delete"},
    {.keys = "X",
     .matches = isKey<'X'>,
     .run = exchangeSlotsOfKeys,
     .help = "swap two drives: X, then two digits"},
    {.keys = "H",
     .matches = isKey<'H'>,
     .run = subScreen<showHelpScreen>,
     .help = "this list of keys"},
    {.keys = "1 to 8",
     .matches = digitKey,
     .run = mountSlotOfKey,
     .help = "mount the highlighted image in D1: to D8:"},
    {.keys = "Shift+1 to Shift+8",
     .matches = shiftKey,
     .run = unmountSlotOfKey,
     .help = "empty D1: to D8:"},
    {.keys = "@ #",
     .matches = usShiftKey,
     .run = unmountSlotOfUsKey,
     .help = "empty D2: and D3: too (US layout)"},
    {.keys = "Alt+1 to Alt+8",
     .matches = altKey,
     .run = markSlotOfKeyPhysical,
     .help = "mark D1: to D8: as the real drive on the SIO cable"},
    {.keys = ToolKeysName, .matches = toolKey, .run = launchToolOfKey, .help = ToolKeysHelp},
    {.keys = "Q, Esc", .matches = quitKey, .run = leave, .help = "leave KOLVE"},
};

}  // namespace

std::span<const MainKeyRow> fileListKeyTable() {
    return FileListKeys;
}

std::span<const MainKeyRow> commandKeyTable() {
    return CommandKeys;
}

Reaction actOnKey(KeyValue key) {
    if (const MainKeyRow* row = rowTaking<Reaction>(FileListKeys, key)) return row->run(key);
    // The file list draws in its own colours; what any other key writes
    // starts out white.
    setTextColour(White);
    if (const MainKeyRow* row = rowTaking<Reaction>(CommandKeys, key)) return row->run(key);
    return RedrawNothing;
}

Reaction dispatchKey(KeyValue key) {
    const Reaction reaction = actOnKey(key);
    redrawAfterKey(reaction);
    return reaction;
}

namespace {

// The keys that act on the highlighted entry: opening it, mounting it,
// its comment, its contents.
bool actsOnHighlightedEntry(KeyValue key) {
    return key.is(KeyEnter) || key.is('C') || key.is('D') ||
           (key.isDigit() && key.ch >= '1' && key.ch <= '8');
}

}  // namespace

// The list follows its folder before each key. A key meant for an entry
// that went with a change only shows the list as it now is, so that it
// never acts on an entry the user did not see highlighted; every other key
// (Q and Esc among them) still does what it says.
void runMainKeyLoop(KeyValue key) {
    for (;; key = readCommandKey()) {
        const FolderFollowed followed = followFolder();
        redrawAfterKey(followed.redraw);
        if (!followed.highlightKept && actsOnHighlightedEntry(key)) continue;
        if ((dispatchKey(key) & LeaveMainScreen) != 0) return;
    }
}
