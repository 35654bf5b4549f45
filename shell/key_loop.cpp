#include <string>

#include "browser/browser.h"
#include "browser/disk_image.h"
#include "config/config.h"
#include "database/database.h"
#include "launch/launch.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/launcher_state.h"
#include "shell/shell.h"

namespace {

constexpr unsigned char ExtendedMark = '@';

// The characters the UK layout gives for Shift+1 to Shift+8.
constexpr unsigned char UnmountKeys[9] = {0, '!', '"', KeyPound, '$', '%', '^', '&', '*'};

bool isKey(unsigned char key) {
    return state.lastKey == key && state.lastScan == 0;
}
bool isExtended(unsigned char scan) {
    return state.lastKey == ExtendedMark && state.lastScan == scan;
}

void toggle(std::int16_t& option) {
    option = static_cast<std::int16_t>(1 - option);
}

// M and P count 1 to 4 and round again.
void advancePort(std::int16_t& port) {
    port = static_cast<std::int16_t>(port + 1);
    if (port == 5) port = 1;
}

std::string homeConfigurationFile() {
    return std::string(state.homeDirectory.view()).append("KOLVE.CFG");
}

void drawSaveChangesBox() {
    const std::string line(21, DoubleHorizontal);
    setBackground(Black);
    put(28, 12, DoubleTopLeft + line + DoubleTopRight, White);
    put(28, 13, std::string(1, DoubleVertical) + ' ', White);
    put(30, 13, "Save Changes? (", Yellow);
    put(45, 13, "Y", LightRed);
    put(46, 13, "/", Yellow);
    put(47, 13, "N", LightRed);
    put(48, 13, ")", Yellow);
    put(49, 13, std::string(" ") + DoubleVertical, White);
    put(28, 14, DoubleBottomLeft + line + DoubleBottomRight, White);
}

// Z: the nine lines again from the file, the editor, and the question. The
// answer key belongs to the dialogue alone.
void runConfigurationDialogue() {
    reloadConfiguration();
    runConfigurationEditor();
    drawSaveChangesBox();
    unsigned char key, scan;
    readWholeKey(key, scan);
    if (key == 'y' || key == 'Y') saveConfiguration(homeConfigurationFile());
}

void dispatchSlotKeys() {
    for (int slot = 1; slot <= 8; ++slot) {
        if (isKey(static_cast<unsigned char>('0' + slot))) mountSlot(slot);
        if (isKey(UnmountKeys[slot])) unmountSlot(slot);
        if (slot == 1 && state.lastKey == ExtendedMark && state.lastScan >= ScanAlt1 &&
            state.lastScan <= ScanAlt8)
            markSlotPhysical(state.lastScan - ScanAlt1 + 1);
    }
}

void dispatchLaunchKeys() {
    const unsigned char keys[4] = {ScanF1, ScanF2, ScanF3, ScanF4};
    for (int tool = 0; tool < 4; ++tool) {
        if (isExtended(keys[tool])) {
            launchTool(static_cast<Tool>(tool));
            fullRedraw();
        }
    }
}

}  // namespace

void fullRedraw() {
    drawMainScreen();
    drawFileList();
    drawDriveLabels();
}

void readCommandKey() {
    state.lastScan = 0;
    unsigned char key = readKey();
    if (key >= 'a' && key <= 'z') key = static_cast<unsigned char>(key - 'a' + 'A');
    state.lastKey = key;
    if (key == KeyExtended) {
        state.lastScan = readKey();
        state.lastKey = ExtendedMark;
    }
}

// The rows are independent tests in a fixed order; a key matches at most
// one of them, except that both Enter rows look at the same key.
void dispatchKey() {
    if (isKey(KeyEnter) && highlightedEntry().kind == Directory) enterDirectory();
    if (isKey(KeyEnter) && highlightedEntry().kind == Drive) enterDrive();
    if (isExtended(ScanUp)) moveCursorUp();
    if (isExtended(ScanPgUp)) moveCursorPageUp();
    if (isExtended(ScanDown)) moveCursorDown();
    if (isExtended(ScanPgDn)) moveCursorPageDown();
    if (isExtended(ScanHome)) moveCursorHome();
    if (isExtended(ScanEnd)) moveCursorEnd();

    setTextColour(White);

    if (isKey('F')) {
        searchDatabase();
        fullRedraw();
    }
    if (isKey('B')) {
        toggle(state.basicOn);
        fullRedraw();
    }
    if (isKey('O')) {
        toggle(state.xformerOs);
        state.xlitMachine =
            static_cast<std::int16_t>(state.xlitMachine >= 2 ? 0 : state.xlitMachine + 1);
        fullRedraw();
    }
    if (isKey('I')) {
        toggle(state.xlitSioFast);
        fullRedraw();
    }
    if (isKey('S')) {
        toggle(state.soundOff);
        fullRedraw();
    }
    if (isKey('E')) {
        toggle(state.emulatorPanel);
        fullRedraw();
    }
    if (isKey('J')) {
        toggle(state.joystickFlag);
        drawJoystickCell();
    }
    if (isKey('R')) {
        toggle(state.xlitVga);
        if (state.emulatorPanel == 0) drawResolutionCell();
    }
    if (isKey('G')) {
        toggle(state.xlitGerman);
        if (state.emulatorPanel == 0) drawLanguageCell();
    }
    if (isKey('M')) {
        advancePort(state.modemPort);
        if (state.emulatorPanel == 1) drawModemCell();
        saveConfiguration(homeConfigurationFile());
    }
    if (isKey('P')) {
        advancePort(state.sio2pcPort);
        drawSio2pcPortCell();
        saveConfiguration(homeConfigurationFile());
    }
    // An empty catalogue's row 1 is a cleared image row with no name: there
    // is no image whose comment could be written.
    if (isKey('C') && highlightedEntry().kind == ImageFile && state.entryCount >= 1) {
        state.selectedName = highlightedEntry().name;
        editComment();
        fullRedraw();
    }
    // What is on the highlighted image; nothing for a folder or a drive.
    if (isKey('D') && highlightedEntry().kind == ImageFile && state.entryCount >= 1) {
        showDiskContents();
        fullRedraw();
    }
    if (isKey('Z')) {
        runConfigurationDialogue();
        buildCatalogue();
        fullRedraw();
    }
    dispatchSlotKeys();
    dispatchLaunchKeys();
}

void runMainKeyLoop() {
    while (state.lastKey != 'Q' && state.lastKey != KeyEscape) {
        dispatchKey();
        readCommandKey();
    }
}
