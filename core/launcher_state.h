#pragma once
// The one record of the launcher's working state. It exists once, as
// `state`, for the whole run; every operation reads and writes it directly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/fixed_text.h"

// A directory search's own record; only the directory search knows what
// it holds.
struct SearchState;

constexpr const char* KolveVersionLine = "KOLVE Version 1.06";
constexpr const char* NoComment = "NONE ENTERED!";
constexpr const char* SlotEmpty = "Empty!";
constexpr const char* SlotPhysical = "Physical!";

// A tail holds eight drives of the longest paths (100 characters of
// directory, 12 of name) with every option: at most 938 characters.
constexpr int LaunchTailLimit = 1024;

// The tools, in the order of F1 to F4, of their paths in KOLVE.CFG and of
// the rows of the tool table.
enum Tool : int { ToolXformer = 0, ToolSio2pc = 1, ToolApe = 2, ToolXlit = 3 };
constexpr int ToolCount = 4;

enum EntryKind : std::int16_t { ImageFile = 0, Directory = 2, Drive = 3 };

struct CatalogueEntry {
    Text<12> name;  // 8.3 name as the directory search gives it, "..", or "D:"
    EntryKind kind = ImageFile;
    std::int32_t size = 0;  // bytes of an image; 0 for directories and drives
};

// The catalogue's rows, numbered from 1 (row 0 is never used). It takes as
// many rows as a folder has entries: a row written past the end grows the
// table, a row read past the end is a cleared row, as row 1 of an empty
// catalogue is.
class CatalogueRows {
  public:
    CatalogueEntry& operator[](std::int32_t row) {
        if (row < 0) return scratch_ = CatalogueEntry{};
        if (static_cast<std::size_t>(row) >= rows_.size()) rows_.resize(row + std::size_t{1});
        return rows_[static_cast<std::size_t>(row)];
    }
    const CatalogueEntry& operator[](std::int32_t row) const {
        static const CatalogueEntry cleared;
        return row >= 0 && static_cast<std::size_t>(row) < rows_.size()
                   ? rows_[static_cast<std::size_t>(row)]
                   : cleared;
    }
    // Every row cleared; the memory of a larger folder is given back.
    void clear() {
        std::vector<CatalogueEntry>().swap(rows_);
        rows_.resize(2);
        search_.reset();
    }
    // Room for rows 1 to count, taken at once.
    void reserve(std::int32_t count) { rows_.reserve(static_cast<std::size_t>(count) + 1); }
    // Rows made elsewhere, row 0 first, become the catalogue without a copy,
    // with the search they were read from.
    void take(std::vector<CatalogueEntry>&& rows, std::shared_ptr<const SearchState> search) {
        rows_ = std::move(rows);
        if (rows_.size() < 2) rows_.resize(2);
        search_ = std::move(search);
    }
    // The search that found the rows: it holds the folder's listing, with
    // every entry's host name, for as long as the rows are shown. Null when
    // the folder could not be listed.
    const SearchState* search() const { return search_.get(); }

  private:
    std::vector<CatalogueEntry> rows_ = std::vector<CatalogueEntry>(2);
    CatalogueEntry scratch_;
    std::shared_ptr<const SearchState> search_;
};

struct DriveSlot {
    Text<100> path;   // browse directory the image was mounted from, with its backslash
    Text<12> label;   // "Empty!", "Physical!" or the image's name
    Text<12> status;  // "OK", "Err!" or empty: the last launch check
};

struct LauncherState {
    // Launch options (shown on the option panels, written into the tails).
    std::int16_t emulatorPanel = 0;  // 0 the XLiT! panel, 1 the XFormer panel
    std::int16_t basicOn = 0;        // 1 start with BASIC
    std::int16_t xformerOs = 0;      // XFormer O/S: 1 XE, 0 800
    std::int16_t soundOff = 0;       // 1 sound off (both tools)
    std::int16_t joystickFlag = 0;   // XFormer: 1 joystick off; XLiT!: 1 joystick 2
    std::int16_t modemPort = 0;      // XFormer modem COM port
    std::int16_t sio2pcPort = 0;     // SIO2PC serial port
    std::int16_t xlitMachine = 0;    // XLiT! machine: 0 XL, 1 XE, 2 800
    std::int16_t xlitSioFast = 0;    // XLiT! SIO: 1 fast, 0 slow
    std::int16_t xlitVga = 0;        // XLiT! display: 1 VGA, 0 mode X
    std::int16_t xlitGerman = 0;     // XLiT! language: 1 German, 0 English

    // Configuration values (KOLVE.CFG).
    std::int16_t cableValue = 0;                // PC XFormer cable value; -1 autodetect
    std::int16_t cableEnabled = 0;              // exactly 1: the SIO cable is enabled
    Text<255> browseDirectory;                  // the directory listed; ends with a backslash
    std::array<Text<255>, ToolCount> toolPath;  // in the order of Tool

    // Environment, found by the start-up probe.
    Text<255> databasePath;                      // homeDirectory + "KOLVE.DAT"
    Text<26> driveLetters;                       // "ABC...Z": letter d is character d
    std::array<std::int16_t, 27> driveExists{};  // numbered 1 (A:) to 26 (Z:); 0 unused
    Text<255> homeDirectory;                     // where KOLVE.EXE lives, with its backslash
    Text<2> homeDrive;                           // first two characters of homeDirectory

    // Browser state.
    Text<2> browseDrive;          // first two characters of browseDirectory
    CatalogueRows catalogue;      // rows 1 to entryCount: every entry of the folder
    std::int32_t entryCount = 0;  // rows in use, directories, images and drives
    std::int32_t listTop = 0;     // rows scrolled above the first visible row
    std::int32_t listCursor = 0;  // highlighted visible row, 1 to 15
    // The folder's stamp (folderStamp) as the catalogue was read; 0 before
    // any catalogue was read, so that there is no folder to follow.
    std::uint64_t catalogueStamp = 0;

    // Drive slots D1: to D8: (index 1 to 8; 0 unused).
    std::array<DriveSlot, 9> slots;

    // Launch state.
    Text<255> launchProgram;
    Text<LaunchTailLimit> launchArguments;      // the tail, whole
    std::array<std::int16_t, 9> slotTailEnd{};  // where D1: to D8:'s piece ends in it; 0 none
    std::int16_t launchRefused = 0;

    // Key state: the last key, upper-cased, or '@' after an extended key,
    // whose second code is then in lastScan.
    unsigned char lastKey = 0;
    std::int16_t lastScan = 0;

    // Texts shared between the fields, the lookup and the editor.
    Text<255> fieldText;        // what the last text entry field returned
    Text<255> selectedName;     // the catalogue name whose comment is looked up
    Text<255> selectedComment;  // its comment, or "NONE ENTERED!"
};

extern LauncherState state;

// The highlighted catalogue row.
inline CatalogueEntry& highlightedEntry() {
    return state.catalogue[state.listTop + state.listCursor];
}

// An empty catalogue leaves its cleared first row behind, an image row with
// no name: it stands for nothing, so nothing is shown, mounted or commented
// for it.
inline bool catalogueIsEmpty() {
    return state.entryCount < 1;
}

// An image is under the cursor.
inline bool imageHighlighted() {
    return !catalogueIsEmpty() && highlightedEntry().kind == ImageFile;
}
