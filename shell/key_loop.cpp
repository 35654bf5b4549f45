#include <string>

#include "browser/blank_disk.h"
#include "browser/browser.h"
#include "config/config.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "database/database.h"
#include "launch/disk_sets.h"
#include "launch/launch.h"
#include "launch/tools.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/shell.h"

namespace {

// The characters the UK layout gives for Shift+1 to Shift+8.
constexpr unsigned char UnmountKeys[9] = {0, '!', '"', KeyPound, '$', '%', '^', '&', '*'};

template <std::int16_t LauncherState::*Option>
bool toggle() {
    state.*Option = static_cast<std::int16_t>(1 - state.*Option);
    return true;
}

// M and P count 1 to 4 and round again, and keep the port in KOLVE.CFG.
template <std::int16_t LauncherState::*Port>
bool nextPort() {
    state.*Port = static_cast<std::int16_t>(state.*Port + 1);
    if (state.*Port == 5) state.*Port = 1;
    saveConfiguration(homeConfigurationFile());
    return true;
}

// O: the XFormer O/S toggles, the XLiT! machine goes round XL, XE, 800.
bool nextOperatingSystem() {
    toggle<&LauncherState::xformerOs>();
    state.xlitMachine =
        static_cast<std::int16_t>(state.xlitMachine >= 2 ? 0 : state.xlitMachine + 1);
    return true;
}

bool writeInWhite() {
    setTextColour(White);
    return true;
}

bool editHighlightedComment() {
    state.selectedName = highlightedEntry().name;
    editComment();
    return true;
}

bool xlitPanelShown() {
    return state.emulatorPanel == 0;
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
void runConfigurationDialogue() {
    reloadConfiguration();
    runConfigurationEditor();
    drawPicture(SaveChangesBox);
    if (readWholeKey().is('Y')) saveConfiguration(homeConfigurationFile());
    buildCatalogue();
    fullRedraw();
    folderOpens(state.browseDirectory.view());
}

// The digit, Shift or Alt key of a drive slot: its number, or 0.
int slotOfDigit() {
    for (int slot = 1; slot <= 8; ++slot)
        if (lastKeyIs(static_cast<unsigned char>('0' + slot))) return slot;
    return 0;
}
int slotOfShift() {
    for (int slot = 1; slot <= 8; ++slot)
        if (lastKeyIs(UnmountKeys[slot])) return slot;
    return 0;
}
// A US layout gives these for Shift+2 and Shift+3.
int slotOfUsShift() {
    if (lastKeyIs('@')) return 2;
    if (lastKeyIs('#')) return 3;
    return 0;
}
int slotOfAlt() {
    if (state.lastKey != ExtendedMark || state.lastScan < ScanAlt1 || state.lastScan > ScanAlt8)
        return 0;
    return state.lastScan - ScanAlt1 + 1;
}

// The tool whose function key was pressed, or null.
const ToolRow* toolOfKey() {
    for (const ToolRow& tool : toolRows())
        if (lastKeyIsExtended(tool.functionKey)) return &tool;
    return nullptr;
}

bool digitKey() {
    return slotOfDigit() != 0;
}
bool shiftKey() {
    return slotOfShift() != 0;
}
bool usShiftKey() {
    return slotOfUsShift() != 0;
}
bool altKey() {
    return slotOfAlt() != 0;
}
bool toolKey() {
    return toolOfKey() != nullptr;
}
bool folderHighlighted() {
    return lastKeyIs(KeyEnter) && highlightedEntry().kind == Directory;
}
bool driveHighlighted() {
    return lastKeyIs(KeyEnter) && highlightedEntry().kind == Drive;
}
// An empty catalogue has no image to hold a comment or to look into.
bool commentKeyOnImage() {
    return lastKeyIs('C') && imageHighlighted();
}
bool diskKeyOnImage() {
    return lastKeyIs('D') && imageHighlighted();
}

bool mountSlotOfKey() {
    return mountSlot(slotOfDigit());
}
bool unmountSlotOfKey() {
    return unmountSlot(slotOfShift());
}
bool unmountSlotOfUsKey() {
    return unmountSlot(slotOfUsShift());
}
bool markSlotOfKeyPhysical() {
    return markSlotPhysical(slotOfAlt());
}
void launchToolOfKey() {
    launchTool(toolOfKey()->tool);
}

template <unsigned char Key>
bool key() {
    return lastKeyIs(Key);
}
template <unsigned char Scan>
bool extended() {
    return lastKeyIsExtended(Scan);
}
bool anyKey() {
    return true;
}
bool quitKey() {
    return lastKeyIs('Q') || lastKeyIs(KeyEscape);
}
void nothing() {}

// A run that always leaves something to redraw.
template <void (*Run)()>
bool done() {
    Run();
    return true;
}

// X's prompt stood where row 19 has the keys or the highlighted name.
void redrawAfterExchange() {
    drawDriveLabels();
    drawHostNameRow();
}

// The redraw of the option cells that only the panel shown has.
void redrawResolution() {
    if (xlitPanelShown()) drawResolutionCell();
}
void redrawLanguage() {
    if (xlitPanelShown()) drawLanguageCell();
}
void redrawModem() {
    if (state.emulatorPanel == 1) drawModemCell();
}

// The rows are independent tests in a fixed order; a key matches at most
// one of them, except that both Enter rows look at the same key: the second
// sees the catalogue the first rebuilt.
constexpr KeyRow keyTable[] = {
    {"Enter", folderHighlighted, done<enterDirectory>, nullptr,
     "open the highlighted folder; .. goes up"},
    {"Enter", driveHighlighted, done<enterDrive>, nullptr, "open the highlighted drive"},
    {"Up", extended<ScanUp>, done<moveCursorUp>, nullptr, "move up the file list"},
    {"PgUp", extended<ScanPgUp>, done<moveCursorPageUp>, nullptr, "move up by 14 rows"},
    {"Down", extended<ScanDown>, done<moveCursorDown>, nullptr, "move down the file list"},
    {"PgDn", extended<ScanPgDn>, done<moveCursorPageDown>, nullptr, "move down by 14 rows"},
    {"Home", extended<ScanHome>, done<moveCursorHome>, nullptr, "go to the first entry"},
    {"End", extended<ScanEnd>, done<moveCursorEnd>, nullptr, "go to the last entry"},
    // Whatever the key, what is written from here on starts out white.
    {"", anyKey, writeInWhite, nullptr, ""},
    {"F", key<'F'>, done<searchDatabase>, fullRedraw, "find a word in all comments"},
    {"B", key<'B'>, toggle<&LauncherState::basicOn>, fullRedraw, "BASIC on or off"},
    {"O", key<'O'>, nextOperatingSystem, fullRedraw,
     "operating system: 800 or XE for XFormer, XL, XE or 800 for XLiT!"},
    {"I", key<'I'>, toggle<&LauncherState::xlitSioFast>, fullRedraw, "XLiT! SIO speed"},
    {"S", key<'S'>, toggle<&LauncherState::soundOff>, fullRedraw, "sound on or off"},
    {"E", key<'E'>, toggle<&LauncherState::emulatorPanel>, fullRedraw,
     "show the XLiT! or the XFormer option panel"},
    {"J", key<'J'>, toggle<&LauncherState::joystickFlag>, drawJoystickCell,
     "joystick (XFormer: on or off; XLiT!: joystick 1 or 2)"},
    {"R", key<'R'>, toggle<&LauncherState::xlitVga>, redrawResolution,
     "XLiT! display, VGA or mode X"},
    {"G", key<'G'>, toggle<&LauncherState::xlitGerman>, redrawLanguage,
     "XLiT! language, English or German"},
    {"M", key<'M'>, nextPort<&LauncherState::modemPort>, redrawModem,
     "XFormer modem port COM1 to COM4 (saves the configuration)"},
    {"P", key<'P'>, nextPort<&LauncherState::sio2pcPort>, drawSio2pcPortCell,
     "SIO2PC port 1 to 4 (saves the configuration)"},
    {"C", commentKeyOnImage, editHighlightedComment, fullRedraw,
     "write the comment of the highlighted image"},
    {"D", diskKeyOnImage, done<showDiskContents>, fullRedraw,
     "what is on the highlighted image: its facts and its directory"},
    {"L", key<'L'>, done<showFullNames>, fullRedraw,
     "the folder's full host names; type a name to jump to it"},
    {"Z", key<'Z'>, done<runConfigurationDialogue>, fullRedraw,
     "the configuration screen, then \"Save Changes? (Y/N)\""},
    {"N", key<'N'>, done<newBlankDisk>, fullRedraw, "a new blank disk in this folder"},
    {"K", key<'K'>, done<runDiskSets>, fullRedraw, "disk sets: save, load or delete"},
    {"X", key<'X'>, exchangeSlotsByKeys, redrawAfterExchange,
     "swap two drives: X, then two digits"},
    {"H", key<'H'>, done<showHelpScreen>, fullRedraw, "this list of keys"},
    {"1 to 8", digitKey, mountSlotOfKey, drawDriveLabels,
     "mount the highlighted image in D1: to D8:"},
    {"Shift+1 to Shift+8", shiftKey, unmountSlotOfKey, drawDriveLabels, "empty D1: to D8:"},
    {"@ #", usShiftKey, unmountSlotOfUsKey, drawDriveLabels, "empty D2: and D3: too (US layout)"},
    {"Alt+1 to Alt+8", altKey, markSlotOfKeyPhysical, drawDriveLabels,
     "mark D1: to D8: as the real drive on the SIO cable"},
    {"F1 to F4", toolKey, done<launchToolOfKey>, fullRedraw,
     "start PC XFormer, SIO2PC, A.P.E or XLiT!"},
    // The loop ends after these.
    {"Q, Esc", quitKey, done<nothing>, nullptr, "leave KOLVE"},
};

}  // namespace

std::span<const KeyRow> mainKeyTable() {
    return keyTable;
}

void dispatchKey() {
    for (const KeyRow& row : keyTable) {
        if (!row.matches()) continue;
        if (row.run() && row.redraw) row.redraw();
    }
}

void runMainKeyLoop() {
    while (state.lastKey != 'Q' && state.lastKey != KeyEscape) {
        dispatchKey();
        readCommandKey();
    }
}
