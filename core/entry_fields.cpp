#include "core/entry_fields.h"

#include <string>
#include <string_view>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

constexpr int WorkingCells = 132;  // the text and comment fields
constexpr int NumberCells = 4;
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
bool isCharacterKey(const KeyValue& key) {
    if (key.extended) return key.scan == ScanNoCharacter;
    return !key.is(KeyEnter) && !key.is(KeyBackspace) && !key.is(KeyEscape);
}

void refuse() {
    writeChar('\a');
}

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
    if (k == WorkingCells) return Marker;
    char under = cells[static_cast<std::size_t>(k)];
    if (k == 0) return under;
    return under == ' ' ? Marker : under;
}

void clearToEnd(std::string& cells, int from) {
    for (std::size_t i = static_cast<std::size_t>(from); i < cells.size(); ++i) cells[i] = ' ';
}

// Enter moves to the next row; on the third row it ends the field.
bool commentEnter(int& k) {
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

void moveCommentCursor(const KeyValue& key, int& k) {
    if (key.isScan(ScanUp) && k >= RowCells) k -= RowCells;
    if (key.isScan(ScanDown) && k < 2 * RowCells) k += RowCells;
    if (key.isScan(ScanLeft) && k > 0) --k;
    if (key.isScan(ScanRight) && k < WorkingCells) ++k;
}

}  // namespace

void editTextField(int maxLength, Text<255>& text, int column, int row,
                   FieldCharacters characters) {
    maxLength = clampLength(maxLength, WorkingCells);
    std::string cells(WorkingCells, ' ');
    int k = 0;
    putChar(column, row, Marker);
    for (KeyValue key = readKeyValue(); !key.is(KeyEnter); key = readKeyValue()) {
        if (key.is(KeyBackspace) && k > 0) {
            clearToEnd(cells, k - 1);
            --k;
        }
        const unsigned char c = acceptedCharacter(key, characters);
        if (k < maxLength && c != 0)
            cells[static_cast<std::size_t>(k++)] = static_cast<char>(c);
        else if (isCharacterKey(key))
            refuse();
        gotoXY(column, row);
        writeText(std::string_view(cells).substr(0, RowCells));
        putChar(column + k, row, Marker);
    }
    state.fieldText = std::string_view(cells).substr(0, static_cast<std::size_t>(k));
    text = cells;
    putChar(column + k, row, ' ');
}

void editNumberField(int maxLength, Text<255>& text, int column, int row) {
    maxLength = clampLength(maxLength, NumberCells);
    std::string cells(NumberCells, ' ');
    int k = 0;
    putChar(column, row, Marker);
    for (KeyValue key = readKeyValue(); !key.is(KeyEnter); key = readKeyValue()) {
        if (key.is(KeyBackspace) && k > 0) {
            clearToEnd(cells, k - 1);
            --k;
        }
        if (k < maxLength && key.isDigit())
            cells[static_cast<std::size_t>(k++)] = static_cast<char>(key.ch);
        else if (isCharacterKey(key))
            refuse();
        gotoXY(column, row);
        writeText(cells);
        writeChar(' ');
        putChar(column + k, row, Marker);
    }
    std::string_view digits = std::string_view(cells).substr(0, static_cast<std::size_t>(k));
    state.fieldText = digits;
    text = digits;
    putChar(column + k, row, ' ');
}

void editCommentField(int maxLength, Text<255>& text, int column, int row) {
    maxLength = clampLength(maxLength, WorkingCells);
    std::string cells(WorkingCells, ' ');
    if (!(state.selectedComment == NoComment))
        cells.replace(0, state.selectedComment.first(WorkingCells).size(),
                      state.selectedComment.first(WorkingCells));
    int k = 0;

    drawCommentRows(cells, column, row);
    drawCommentMarker(cells[0] == ' ' ? Marker : cells[0], 0, column, row);
    for (bool ends = false; !ends;) {
        KeyValue key = readKeyValue();
        if (k == maxLength && key.is(KeyEnter)) ends = true;
        if (key.is(KeyBackspace) && k > 0) {
            clearToEnd(cells, k - 1);
            setTextColour(White);
            putChar(ParkingColumn, ParkingRow, ' ');
            --k;
        }
        const unsigned char c = acceptedCharacter(key, FieldCharacters::Text);
        if (k < maxLength && c != 0)
            cells[static_cast<std::size_t>(k++)] = static_cast<char>(c);
        else if (k < maxLength && key.is(KeyEnter))
            ends = commentEnter(k);
        else if (isCharacterKey(key))
            refuse();
        moveCommentCursor(key, k);
        drawCommentRows(cells, column, row);
        putChar(ParkingColumn, ParkingRow, ' ');
        drawCommentMarker(markerCharacter(cells, k), k, column, row);
        if (key.is(KeyEscape)) ends = true;
    }

    state.fieldText = std::string_view(cells).substr(0, static_cast<std::size_t>(k));
    text = cells;
    CommentCursor at = cursorCell(k, column, row);
    setTextColour(White);
    putChar(at.column, at.row, k == WorkingCells ? ' ' : cells[static_cast<std::size_t>(k)]);
}
