#include "core/entry_fields.h"

#include <span>
#include <string>
#include <string_view>

#include "core/command_key.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

constexpr int WorkingCells = 132;  // the text and comment fields
constexpr int NumberCells = 4;
// Three of these rows make up the 132 working cells.
constexpr int RowCells = 44;       // one drawn row
constexpr int ParkingColumn = 70;  // right after the comment editor's third row
constexpr int ParkingRow = 11;
constexpr char Marker = '_';

// What a DOS name, a path or a set name may hold: every character a DOS
// name can (an alias's '~' among them), the blank, and the separators of a
// path.
bool isDosNameCharacter(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if (c >= 'A' && c <= 'Z') return true;
    constexpr std::string_view others = " !#$%&'()-@^_`{}~./:?\\";
    return c != 0 && others.find(static_cast<char>(c)) != std::string_view::npos;
}

// A DOS name's characters and the dot between its name and extension.
bool isFileNameCharacter(unsigned char c) {
    constexpr std::string_view notInAName = " /:?\\";
    return isDosNameCharacter(c) && notInAName.find(static_cast<char>(c)) == std::string_view::npos;
}

// Printable ASCII and the upper half of the code page: every byte that
// shows as itself and that no file of the launcher reads as a line end or
// an end of file.
bool isPrintable(unsigned char c) {
    return c >= 0x20 && c != 0x7F;
}

// The character a field takes for the key, or 0 when it takes none.
unsigned char acceptedCharacter(const KeyValue& key, FieldCharacters characters) {
    if (key.extended) return 0;
    switch (characters) {
        case FieldCharacters::DosName:
            return isDosNameCharacter(key.ch) ? key.ch : 0;
        case FieldCharacters::FileName:
            return isFileNameCharacter(key.ch) ? key.ch : 0;
        case FieldCharacters::Path:
            return isPrintable(key.typed) ? key.ch : 0;
        case FieldCharacters::Text:
            return isPrintable(key.typed) ? key.typed : 0;
    }
    return 0;
}

// A key that stands for a character: one a field does not take is
// refused audibly. Enter, Backspace, ESC and the other extended keys are
// keys of the field, not characters.
bool isCharacterKey(KeyValue key) {
    if (key.extended) return key.scan == ScanNoCharacter;
    return !key.is(KeyEnter) && !key.is(KeyBackspace) && !key.is(KeyEscape);
}

void refuse() {
    writeChar('\a');
}

// Keeps the limit between 0 and the buffer size, so that typing cannot store a character past the
// last cell.
int clampLength(int maxLength, int cells) {
    if (maxLength < 0) return 0;
    return maxLength > cells ? cells : maxLength;
}

void putChar(int column, int row, char c) {
    gotoXY(column, row);
    writeChar(c);
}

// ---- The comment field's three rows ----------------------------------------

struct CommentCursor {
    int column;
    int row;
};

// Cell 50 of a field at column 26, row 9 lies at column 32, row 10. Index 132 is one past the last
// cell and would fall on a fourth row, so it gets the fixed parking cell, which fits only a field
// opened at 26, 9.
CommentCursor cursorCell(int k, int column, int row) {
    if (k == WorkingCells) return {ParkingColumn, ParkingRow};
    return {column + k % RowCells, row + k / RowCells};
}

void drawCommentRows(const std::string& cells, int column, int row) {
    setTextColour(White);
    for (int r = 0; r < 3; ++r) {
        gotoXY(column, row + r);
        writeText(std::string_view(cells).substr(r * RowCells, RowCells));
    }
}

void drawCommentMarker(char c, int k, int column, int row) {
    CommentCursor at = cursorCell(k, column, row);
    setTextColour(LightRed);
    putChar(at.column, at.row, c);
}

// The marker shows the character it stands on; on a blank it is '_', except
// on cell 1, which shows as it is once the field has been entered.
char markerCharacter(const std::string& cells, int k) {
    // There is no cell at index 132, so this test must come before the lookup.
    if (k == WorkingCells) return Marker;
    char under = cells[static_cast<std::size_t>(k)];
    if (k == 0) return under;
    return under == ' ' ? Marker : under;
}

// Backspace uses this to blank the deleted cell and everything after it, not just one character.
void clearToEnd(std::string& cells, int from) {
    for (std::size_t i = static_cast<std::size_t>(from); i < cells.size(); ++i) cells[i] = ' ';
}

// Enter moves to the next row; on the third row it ends the field.
bool commentEnter(int& k) {
    // From cell 10 Enter goes to 44, from cell 50 to 88; from 88 on it returns true.
    if (k < RowCells) {
        k = RowCells;
        return false;
    }
    if (k < 2 * RowCells) {
        k = 2 * RowCells;
        return false;
    }
    return true;
}

// k stays within 0 to 132: Down from 87 reaches 131, and Up from the parked 132 returns to 88.
void moveCommentCursor(const KeyValue& key, int& k) {
    if (key.isScan(ScanUp) && k >= RowCells) k -= RowCells;
    if (key.isScan(ScanDown) && k < 2 * RowCells) k += RowCells;
    if (key.isScan(ScanLeft) && k > 0) --k;
    if (key.isScan(ScanRight) && k < WorkingCells) ++k;
}

// ---- One field being typed into, and the keys of each kind of field ----------

struct Field {
    std::string cells;  // the working text
    int k = 0;          // the cursor index: the cursor stands on cell k + 1
    int maxLength = 0;
    int column = 0, row = 0;  // of cell 1
    FieldCharacters characters = FieldCharacters::Text;
    bool dropped = false;  // left with Esc: nothing typed is kept
};

using FieldRow = ScreenKeyRow<Field>;

ScreenAnswer endField(Field&, KeyValue) {
    return LeaveScreen;
}

ScreenAnswer dropField(Field& field, KeyValue) {
    field.dropped = true;
    return LeaveScreen;
}

// Backspace in a row of text: the last character goes.
ScreenAnswer removeLast(Field& field, KeyValue) {
    if (field.k > 0) {
        clearToEnd(field.cells, field.k - 1);
        --field.k;
    }
    return RedrawScreen;
}

// The character takes the cell under the cursor, writing over what stands
// there (at the end, in a row of text): a field never inserts.
ScreenAnswer typeCharacter(Field& field, KeyValue key) {
    const unsigned char c = acceptedCharacter(key, field.characters);
    if (field.k < field.maxLength && c != 0)
        field.cells[static_cast<std::size_t>(field.k++)] = static_cast<char>(c);
    else
        refuse();
    return RedrawScreen;
}

ScreenAnswer typeDigit(Field& field, KeyValue key) {
    if (field.k < field.maxLength && key.isDigit())
        field.cells[static_cast<std::size_t>(field.k++)] = static_cast<char>(key.ch);
    else
        refuse();
    return RedrawScreen;
}

// Backspace in the comment blanks the character before the cursor and
// everything after it.
ScreenAnswer removeCommentTail(Field& field, KeyValue) {
    if (field.k > 0) {
        clearToEnd(field.cells, field.k - 1);
        setTextColour(White);
        putChar(ParkingColumn, ParkingRow, ' ');
        --field.k;
    }
    return RedrawScreen;
}

// Enter goes to the next row, and on the third row (or with the cursor at
// the field's last cell) ends the comment once it is drawn.
ScreenAnswer commentEnterKey(Field& field, KeyValue) {
    if (field.k == field.maxLength) return RedrawScreen | LeaveScreen;
    if (field.k < field.maxLength && commentEnter(field.k)) return RedrawScreen | LeaveScreen;
    return RedrawScreen;
}

ScreenAnswer moveCommentMarker(Field& field, KeyValue key) {
    moveCommentCursor(key, field.k);
    return RedrawScreen;
}

// Esc ends the comment as Enter does: it cancels nothing.
ScreenAnswer endComment(Field&, KeyValue) {
    return RedrawScreen | LeaveScreen;
}

bool isCommentCursorKey(KeyValue key) {
    return key.isScan(ScanUp) || key.isScan(ScanDown) || key.isScan(ScanLeft) ||
           key.isScan(ScanRight);
}

constexpr FieldRow TextFieldKeys[] = {
    {.keys = "Enter", .matches = isKey<KeyEnter>, .run = endField, .help = "end the field"},
    {.keys = "Backspace",
     .matches = isKey<KeyBackspace>,
     .run = removeLast,
     .help = "remove the last character"},
    {.keys = "Characters",
     .matches = isCharacterKey,
     .run = typeCharacter,
     .help = "typed at the end; one the field cannot take, or one too many, sounds the bell"},
};

constexpr FieldRow NameFieldKeys[] = {
    {.keys = "Enter", .matches = isKey<KeyEnter>, .run = endField, .help = "end the name"},
    {.keys = "Esc",
     .matches = isKey<KeyEscape>,
     .run = dropField,
     .help = "back, the name dropped"},
    TextFieldKeys[1],
    TextFieldKeys[2],
};

constexpr FieldRow NumberFieldKeys[] = {
    {.keys = "Enter", .matches = isKey<KeyEnter>, .run = endField, .help = "end the field"},
    {.keys = "Backspace",
     .matches = isKey<KeyBackspace>,
     .run = removeLast,
     .help = "remove the last digit"},
    {.keys = "Characters",
     .matches = isCharacterKey,
     .run = typeDigit,
     .help = "a digit is typed at the end; any other character sounds the bell"},
};

constexpr FieldRow CommentFieldKeys[] = {
    {.keys = "Enter",
     .matches = isKey<KeyEnter>,
     .run = commentEnterKey,
     .help = "the next row; on the third row the comment is kept"},
    {.keys = "Esc", .matches = isKey<KeyEscape>, .run = endComment, .help = "keep the comment"},
    {.keys = "Backspace",
     .matches = isKey<KeyBackspace>,
     .run = removeCommentTail,
     .help = "remove the character before the marker and all after it"},
    {.keys = "Up, Down, Left, Right",
     .matches = isCommentCursorKey,
     .run = moveCommentMarker,
     .help = "move the marker"},
    {.keys = "Characters",
     .matches = isCharacterKey,
     .run = typeCharacter,
     .help = "typed over the character under the marker; one the comment cannot take "
             "sounds the bell"},
};

void drawTextField(Field& field) {
    gotoXY(field.column, field.row);
    writeText(std::string_view(field.cells).substr(0, RowCells));
    putChar(field.column + field.k, field.row, Marker);
}

void drawNumberField(Field& field) {
    gotoXY(field.column, field.row);
    writeText(field.cells);
    writeChar(' ');
    putChar(field.column + field.k, field.row, Marker);
}

void drawCommentField(Field& field) {
    drawCommentRows(field.cells, field.column, field.row);
    putChar(ParkingColumn, ParkingRow, ' ');
    drawCommentMarker(markerCharacter(field.cells, field.k), field.k, field.column, field.row);
}

}  // namespace

ScreenKeys textFieldKeys() {
    return screenKeysOf<FieldRow>("Text fields: paths, words", TextFieldKeys);
}
ScreenKeys nameFieldKeys() {
    return screenKeysOf<FieldRow>("Name fields: a new disk's, a set's", NameFieldKeys);
}
ScreenKeys numberFieldKeys() {
    return screenKeysOf<FieldRow>("Number field: the cable value", NumberFieldKeys);
}
ScreenKeys commentFieldKeys() {
    return screenKeysOf<FieldRow>("C: the comment", CommentFieldKeys);
}

namespace {

// One row of text typed until a key of the table ends it.
Field typedRow(std::span<const FieldRow> keys, int maxLength, Text<255>& text, int column, int row,
               FieldCharacters characters) {
    Field field{std::string(WorkingCells, ' '),
                0,
                clampLength(maxLength, WorkingCells),
                column,
                row,
                characters};
    putChar(column, row, Marker);
    runScreenLoop<Field>({.keys = keys, .redraw = drawTextField, .read = readKeyValue}, field);
    if (field.dropped) {
        putBlanks(column, row, field.k + 1);
        field.cells.assign(WorkingCells, ' ');
        field.k = 0;
    }
    state.fieldText = std::string_view(field.cells).substr(0, static_cast<std::size_t>(field.k));
    text = field.cells;
    putChar(column + field.k, row, ' ');
    return field;
}

}  // namespace

void editTextField(int maxLength, Text<255>& text, int column, int row,
                   FieldCharacters characters) {
    typedRow(TextFieldKeys, maxLength, text, column, row, characters);
}

bool editNameField(int maxLength, Text<255>& text, int column, int row,
                   FieldCharacters characters) {
    return !typedRow(NameFieldKeys, maxLength, text, column, row, characters).dropped;
}

void editNumberField(int maxLength, Text<255>& text, int column, int row) {
    Field field{std::string(NumberCells, ' '), 0, clampLength(maxLength, NumberCells), column, row};
    putChar(column, row, Marker);
    runScreenLoop<Field>({.keys = NumberFieldKeys, .redraw = drawNumberField, .read = readKeyValue},
                         field);
    std::string_view digits =
        std::string_view(field.cells).substr(0, static_cast<std::size_t>(field.k));
    state.fieldText = digits;
    text = digits;
    putChar(column + field.k, row, ' ');
}

void editCommentField(int maxLength, Text<255>& text, int column, int row) {
    Field field{std::string(WorkingCells, ' '), 0, clampLength(maxLength, WorkingCells), column,
                row};
    if (!(state.selectedComment == NoComment))
        field.cells.replace(0, state.selectedComment.first(WorkingCells).size(),
                            state.selectedComment.first(WorkingCells));

    drawCommentRows(field.cells, column, row);
    drawCommentMarker(field.cells[0] == ' ' ? Marker : field.cells[0], 0, column, row);
    runScreenLoop<Field>(
        {.keys = CommentFieldKeys, .redraw = drawCommentField, .read = readKeyValue}, field);

    const int k = field.k;
    state.fieldText = std::string_view(field.cells).substr(0, static_cast<std::size_t>(k));
    text = field.cells;
    CommentCursor at = cursorCell(k, column, row);
    setTextColour(White);
    putChar(at.column, at.row, k == WorkingCells ? ' ' : field.cells[static_cast<std::size_t>(k)]);
}
