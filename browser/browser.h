#pragma once
// The image browser: the catalogue, the file list with its panel, the main
// screen with its option panels.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The catalogue of browseDirectory, reset to its first entry.
void buildCatalogue();

// A one-line notice in a box over the middle of the main screen; its text
// holds at most NoticeRoom characters.
constexpr std::size_t NoticeRoom = 69;
void drawNoticeBox(std::string_view text);
// The notice of a listing that is taking long: the folder and its count.
void drawListingNotice(std::string_view directory, std::size_t entriesRead);

// The 15 visible rows and the Disk Information and Comment panel cells.
void drawFileList();
// The size cell of the Disk Information box for a drive, from its disk size
// and free space in bytes (-1 when the drive does not answer).
void drawDriveSizeCell(std::int32_t diskBytes, std::int32_t freeBytes);
// The browser keys; each ends with drawFileList (or a rebuild and full redraw).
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
// True when the folder can be listed; otherwise a notice over the main
// screen says why until a key is pressed, and the screen is drawn again.
bool folderOpens(std::string_view directory);
// Enter on a Directory entry ("..": up one level) and on a Drive entry.
void enterDirectory();
void enterDrive();

// The whole main screen but the list, the panel cells and the drive labels.
void drawMainScreen();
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
