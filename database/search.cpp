#include <algorithm>
#include <functional>
#include <string>

#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/host_name.h"
#include "core/key_hint.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "core/picture.h"
#include "core/shown_text.h"
#include "database/database.h"
#include "database/record.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"

namespace {

constexpr int BoxColumn = 6;
constexpr int FieldColumn = 23;
constexpr int FieldRow = 9;
constexpr int FieldWidth = 44;
constexpr int SearchMaxLength = 43;
constexpr int NameRow = 12;
constexpr int HostNameRow = 13;  // up to column 70, inside the frame
constexpr int FirstCommentRow = 14;
constexpr int CommentRows = 3;
constexpr int CommentWidth = 44;
constexpr int PromptColumn = 15;
constexpr int PromptRow = 18;
constexpr std::size_t SearchLineLength = 255;

// clang-format off
constexpr std::string_view SearchScreenText[] = {
    "                    KOLVE DATABASE SEARCH FACILITY                  ",
    "╔══════════════════════════════════════════════════════════════════╗",
    "║    Search For:                                                   ║",
    "╠══════════════════════════════════════════════════════════════════╣",
    "║                                                                  ║",
    "║    Disk Name:                                                    ║",
    "║                                                                  ║",
    "║    Comment:                                                      ║",
    "║                                                                  ║",
    "║                                                                  ║",
    "║                                                                  ║",
    "║                                                                  ║",
    "║                                                                  ║",
    "╚══════════════════════════════════════════════════════════════════╝",
};
constexpr std::string_view SearchScreenColours[] = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCYYYYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCYYYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
};
// clang-format on

constexpr Picture SearchScreen{BoxColumn, 7, SearchScreenText, SearchScreenColours};

void drawSearchScreen() {
    setBackground(Black);
    clearScreen();
    drawPicture(SearchScreen);
}

// The search text found without regard to case: comments keep the case
// they were typed in, and the records of older versions are all capitals.
// Every other character, '*' and '?' among them, stands for itself.
class WithoutCase {
  public:
    explicit WithoutCase(std::string_view text)
        : text_(text), searcher_(text_.begin(), text_.end(), Hash{}, Equal{}) {}
    bool isIn(std::string_view line) const {
        return std::search(line.begin(), line.end(), searcher_) != line.end();
    }

  private:
    struct Hash {
        std::size_t operator()(char c) const {
            return cp437UpperCase(static_cast<unsigned char>(c));
        }
    };
    struct Equal {
        bool operator()(char a, char b) const {
            return cp437UpperCase(static_cast<unsigned char>(a)) ==
                   cp437UpperCase(static_cast<unsigned char>(b));
        }
    };
    std::string text_;
    std::boyer_moore_horspool_searcher<std::string::const_iterator, Hash, Equal> searcher_;
};

// The cells are blanked first, so a short line leaves nothing of the hit
// before it.
void putShown(int column, int row, std::string_view line, std::size_t from, int width) {
    setTextColour(White);
    putBlanks(column, row, width);
    gotoXY(column, row);
    if (from >= line.size()) return;
    writeShown(line.substr(from, static_cast<std::size_t>(width)));
}

// An image of the folder listed under an alias is named under its DOS name
// by the name the user knows it by; a hit for any other name leaves the row
// blank.
void drawHostName(std::string_view line) {
    std::string_view name = line.substr(NameColumn, std::min(NameLength, line.size()));
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    setTextColour(White);
    putBlanks(FieldColumn, HostNameRow, FieldWidth + 4);
    put(FieldColumn, HostNameRow, cutInTheMiddle(aliasedHostName(name), FieldWidth + 4), Cyan);
}

constexpr std::string_view HitHint = "Press [~ESC~] to quit, or any other to search again.";

// The search under way: the lines of KOLVE.DAT read so far, and the hit
// shown.
struct Search {
    TextFile file;
    const WithoutCase& searched;
    std::string hit;
    bool lineRead = false;  // the rest of the last line read is still to be passed over
};

void drawHit(Search& search) {
    const std::string_view line = search.hit;
    putShown(FieldColumn, NameRow, line, NameColumn, static_cast<int>(NameLength));
    drawHostName(line);
    for (int row = 0; row < CommentRows; ++row)
        putShown(FieldColumn, FirstCommentRow + row, line,
                 CommentColumn + static_cast<std::size_t>(row * CommentWidth), CommentWidth);
    drawKeyHint(PromptColumn, PromptRow, HitHint, LightMagenta);
}

// A match lies within one line and anywhere in it, the header line and
// every line's last character included; each line gives one hit at most.
bool findNextHit(Search& search) {
    if (search.lineRead && !textEof(search.file)) textSkipLine(search.file);
    while (!textEof(search.file)) {
        const std::string_view line = textRead(search.file, SearchLineLength);
        search.lineRead = true;
        if (search.searched.isIn(line)) {
            search.hit = line;
            return true;
        }
        if (!textEof(search.file)) textSkipLine(search.file);
    }
    return false;
}

ScreenAnswer quitSearch(Search&, KeyValue) {
    return LeaveScreen;
}

ScreenAnswer searchAgain(Search& search, KeyValue) {
    return findNextHit(search) ? RedrawScreen : LeaveScreen;
}

constexpr ScreenKeyRow<Search> HitKeys[] = {
    {.keys = "Esc", .matches = isKey<KeyEscape>, .run = quitSearch, .help = "end the search"},
    {.keys = "Any other key",
     .matches = anyKey,
     .run = searchAgain,
     .help = "the next comment that holds the word; after the last one the search ends"},
};

}  // namespace

ScreenKeys searchKeys() {
    return screenKeysOf<ScreenKeyRow<Search>>("F: find in the comments", HitKeys);
}

void searchDatabase() {
    drawSearchScreen();
    setTextColour(LightRed);
    putBlanks(FieldColumn, FieldRow, FieldWidth);
    Text<255> typed;
    editTextField(SearchMaxLength, typed, FieldColumn, FieldRow, FieldCharacters::Text);
    Text<255> searchText = state.fieldText;

    const WithoutCase searched(searchText.view());
    state.databasePath = state.homeDirectory;
    state.databasePath += DatabaseFileName;
    Search search{{}, searched, {}, false};
    textOpenRead(search.file, state.databasePath);
    const bool found = !searchText.empty() && findNextHit(search);
    if (found) {
        drawHit(search);
        runScreenLoop<Search>({.keys = HitKeys, .redraw = drawHit}, search);
    }
    textClose(search.file);

    if (!found) {
        put(PromptColumn, PromptRow, "String not found. Press any key to exit the search",
            LightMagenta);
        readWholeKey();
    }
}
