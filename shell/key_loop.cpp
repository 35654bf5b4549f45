#include <string>

#include "browser/browser.h"
#include "config/config.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "launch/launch.h"
#include "launch/tools.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/shell.h"

namespace {

// The characters the UK layout gives for Shift+1 to Shift+8.
constexpr unsigned char UnmountKeys[9] = {0, '!', '"', KeyPound, '$', '%', '^', '&', '*'};

bool toggle(std::int16_t& option) {
    option = static_cast<std::int16_t>(1 - option);
    return true;
}

// M and P count 1 to 4 and round again.
void advancePort(std::int16_t& port) {
    port = static_cast<std::int16_t>(port + 1);
    if (port == 5) port = 1;
}

bool xlitPanelShown() {
    return state.emulatorPanel == 0;
}

void drawSaveChangesBox() {
    setBackground(Black);
    drawFrame(28, 12, 50, 14, DoubleFrame, White);
    put(29, 13, " ", White);
    put(30, 13, "Save Changes? (", Yellow);
    put(45, 13, "Y", LightRed);
    put(46, 13, "/", Yellow);
    put(47, 13, "N", LightRed);
    put(48, 13, ")", Yellow);
    put(49, 13, " ", White);
}

// Z: the nine lines again from the file, the editor, and the question. The
// answer key belongs to the dialogue alone.
void runConfigurationDialogue() {
    reloadConfiguration();
    runConfigurationEditor();
    drawSaveChangesBox();
    if (readWholeKey().is('Y')) saveConfiguration(homeConfigurationFile());
    buildCatalogue();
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

// The redraw of the option cells that only the panel shown has.
void redrawResolution() {
    if (xlitPanelShown()) drawResolutionCell();
}
void redrawLanguage() {
    if (xlitPanelShown()) drawLanguageCell();
}
void redrawModem() {
    if (!xlitPanelShown()) drawModemCell();
}

// The rows are independent tests in a fixed order; a key matches at most
// one of them, except that both Enter rows look at the same key: the second
// sees the catalogue the first rebuilt.
constexpr KeyRow keyTable[] = {
    {"Enter", [] { return lastKeyIs(KeyEnter) && highlightedEntry().kind == Directory; },
     done<enterDirectory>, nullptr, "open the highlighted folder; .. goes up"},
    {"Enter", [] { return lastKeyIs(KeyEnter) && highlightedEntry().kind == Drive; },
     done<enterDrive>, nullptr, "open the highlighted drive"},
    {"Up", extended<ScanUp>, done<moveCursorUp>, nullptr, "move up the file list"},
    {"PgUp", extended<ScanPgUp>, done<moveCursorPageUp>, nullptr, "move up by 14 rows"},
    {"Down", extended<ScanDown>, done<moveCursorDown>, nullptr, "move down the file list"},
    {"PgDn", extended<ScanPgDn>, done<moveCursorPageDown>, nullptr, "move down by 14 rows"},
    {"Home", extended<ScanHome>, done<moveCursorHome>, nullptr, "go to the first entry"},
    {"End", extended<ScanEnd>, done<moveCursorEnd>, nullptr, "go to the last entry"},
    // Whatever the key, what is written from here on starts out white.
    {"", anyKey,
     [] {
         setTextColour(White);
         return true;
     },
     nullptr, ""},
    {"F", key<'F'>, done<searchDatabase>, fullRedraw, "find a word in all comments"},
    {"B", key<'B'>, [] { return toggle(state.basicOn); }, fullRedraw, "BASIC on or off"},
    {"O", key<'O'>,
     [] {
         toggle(state.xformerOs);
         state.xlitMachine =
             static_cast<std::int16_t>(state.xlitMachine >= 2 ? 0 : state.xlitMachine + 1);
         return true;
     },
     fullRedraw, "operating system: 800 or XE for XFormer, XL, XE or 800 for XLiT!"},
    {"I", key<'I'>, [] { return toggle(state.xlitSioFast); }, fullRedraw, "XLiT! SIO speed"},
    {"S", key<'S'>, [] { return toggle(state.soundOff); }, fullRedraw, "sound on or off"},
    {"E", key<'E'>, [] { return toggle(state.emulatorPanel); }, fullRedraw,
     "show the XLiT! or the XFormer option panel"},
    {"J", key<'J'>, [] { return toggle(state.joystickFlag); }, drawJoystickCell,
     "joystick (XFormer: on or off; XLiT!: joystick 1 or 2)"},
    {"R", key<'R'>, [] { return toggle(state.xlitVga); }, redrawResolution,
     "XLiT! display, VGA or mode X"},
    {"G", key<'G'>, [] { return toggle(state.xlitGerman); }, redrawLanguage,
     "XLiT! language, English or German"},
    {"M", key<'M'>,
     [] {
         advancePort(state.modemPort);
         saveConfiguration(homeConfigurationFile());
         return true;
     },
     redrawModem, "XFormer modem port COM1 to COM4 (saves the configuration)"},
    {"P", key<'P'>,
     [] {
         advancePort(state.sio2pcPort);
         saveConfiguration(homeConfigurationFile());
         return true;
     },
     drawSio2pcPortCell, "SIO2PC port 1 to 4 (saves the configuration)"},
    {"C", [] { return lastKeyIs('C') && imageHighlighted(); },
     [] {
         state.selectedName = highlightedEntry().name;
         editComment();
         return true;
     },
     fullRedraw, "write the comment of the highlighted image"},
    {"Z", key<'Z'>, done<runConfigurationDialogue>, fullRedraw,
     "the configuration screen, then \"Save Changes? (Y/N)\""},
    {"1 to 8", [] { return slotOfDigit() != 0; }, [] { return mountSlot(slotOfDigit()); },
     drawDriveLabels, "mount the highlighted image in D1: to D8:"},
    {"Shift+1 to Shift+8", [] { return slotOfShift() != 0; },
     [] { return unmountSlot(slotOfShift()); }, drawDriveLabels, "empty D1: to D8:"},
    {"Alt+1 to Alt+8", [] { return slotOfAlt() != 0; },
     [] { return markSlotPhysical(slotOfAlt()); }, drawDriveLabels,
     "mark D1: to D8: as the real drive on the SIO cable"},
    {"F1 to F4", [] { return toolOfKey() != nullptr; },
     [] {
         launchTool(toolOfKey()->tool);
         return true;
     },
     fullRedraw, "start PC XFormer, SIO2PC, A.P.E or XLiT! with the mounted drives"},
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
