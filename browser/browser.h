#pragma once
// The image browser: the catalogue, the file list with its panel, the main
// screen with its option panels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/key_table.h"
#include "core/list_window.h"

// The catalogue of browseDirectory, reset to its first entry.
void buildCatalogue();

// A one-line notice in a box over the middle of the main screen; its text
// holds at most NoticeRoom characters.
constexpr std::size_t NoticeRoom = 69;
void drawNoticeBox(std::string_view text);
// The notice of a listing that is taking long: the folder and its count.
void drawListingNotice(std::string_view directory, std::size_t entriesRead);

// The 15 visible rows and the Disk Information and Comment panel cells;
// below the Drives box the highlighted entry's host name when its DOS
// name is an alias, else the SHIFT/ALT keys.
void drawFileList();
// Row 19 alone, as drawFileList leaves it: the highlighted alias's host
// name, or the SHIFT and ALT keys.
void drawHostNameRow();
// The host name of catalogue row `index` as cells: an image's or folder's
// own name on the host, a drive's host folder, ".." as it is.
std::string hostNameOfRow(int index);
// The row's DOS name is an alias of a longer or otherwise spelt host name.
bool rowHasAlias(int index);
// The host path of the folder listed, as cells.
std::string folderHostPathCells();
// The size cell of the Disk Information box for a drive, from its disk size
// and free space in bytes (-1 when the drive does not answer).
void drawDriveSizeCell(std::int32_t diskBytes, std::int32_t freeBytes);
// The cursor keys of the file list (the list window of core/list_window.h
// over the catalogue): the highlight moves, nothing is drawn.
void moveListCursor(ListMove move);
// A cursor key as the user presses it: the move, then the file list drawn.
void moveCursorUp();
void moveCursorPageUp();
void moveCursorDown();
void moveCursorPageDown();
void moveCursorHome();
void moveCursorEnd();
// Highlights catalogue row `index`: where it stands when it is in view,
// else scrolled in at the nearer edge, as the cursor keys would bring it.
void highlightRow(int index);
// L: the catalogue with the entries' full host names; Enter brings the
// chosen entry into the file list's highlight. The caller redraws.
void showFullNames();
// D: what is on the highlighted image, its facts and its directory; the
// image is opened once and only read. The caller redraws.
void showDiskContents();
// The keys of L and D, for the help screen.
ScreenKeys fullNamesKeys();
ScreenKeys diskScreenKeys();
// True when the folder can be listed; otherwise a notice over the screen
// says why until a key is pressed, and the caller draws the screen again.
bool folderOpens(std::string_view directory);
// Enter on a Directory entry ("..": up one level) and on a Drive entry: the
// catalogue of the folder or the drive's root, nothing drawn but the notice
// of a slow listing. A folder that cannot be listed is not entered: false,
// once a notice saying why has been read.
bool openHighlightedFolder();
void openHighlightedDrive();
// The same with the whole main screen drawn afterwards.
void enterDirectory();
void enterDrive();

// What a key of the main screen leaves to be drawn, as flags its action
// returns; the key loop draws from them, so no action draws the main screen
// behind its back.
enum Reaction : unsigned {
    RedrawNothing = 0,
    RedrawFileList = 1U << 0,  // the 15 rows and the panel cells
    RedrawDriveLabels = 1U << 1,
    RedrawHostNameRow = 1U << 2,   // row 19: the highlighted alias's host name, or the keys
    RedrawJoystickCell = 1U << 3,  // the option cells, each where the panel shown has it
    RedrawResolutionCell = 1U << 4,
    RedrawLanguageCell = 1U << 5,
    RedrawModemCell = 1U << 6,
    RedrawPortCell = 1U << 7,   // the SIO2PC port on the key bar
    RedrawFull = 1U << 8,       // the main screen, the file list, the drive labels
    LeaveMainScreen = 1U << 9,  // nothing to draw: the key loop ends
    // After the redraw, a folder shown that cannot be listed is said in a
    // notice over it, as at start-up.
    CheckBrowseFolder = 1U << 10,
};
constexpr Reaction operator|(Reaction a, Reaction b) {
    return static_cast<Reaction>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
void redrawAfterKey(Reaction reaction);

// Before each key of the main screen: a folder whose entries changed on the
// host since its catalogue was read is listed again, with the highlight on
// the same entry (on the same row where the list allows). What that leaves
// to draw (a folder that has gone is said), and whether the highlighted
// entry is still there: when it went with the change, the key was meant for
// it and is not used on another. A folder that did not change costs one
// look at its status and no read of its entries.
struct FolderFollowed {
    Reaction redraw;
    bool highlightKept;
};
FolderFollowed followFolder();

// The whole main screen but the list, the panel cells and the drive labels.
void drawMainScreen();
// Row 19 as the main screen has it: SHIFT unmounts, ALT marks the real drive.
void drawUnmountHint();
// On a terminal at least 120 columns wide, the columns right of the 80x25
// screen: the folder's host path (drawMainScreen draws that frame and has
// it drawn again at a new width), the host names of the listed entries
// beside their rows (drawFileList) and of the drives (drawDriveLabels).
void drawWideFrame();
void drawWideListNames();
void drawWideDriveNames();
// The main screen, the file list, the drive labels.
void fullRedraw();
void drawDriveLabels();
// Value cells that the option keys rewrite alone, exactly as the full redraw
// draws them. The joystick cell is drawn where the panel shown has it.
void drawJoystickCell();
void drawResolutionCell();
void drawLanguageCell();
void drawModemCell();
void drawSio2pcPortCell();
