#pragma once
// The text entry fields of the configuration screen, the comment editor,
// the search and the name boxes: cell 1 at column, row; the result in
// state.fieldText and text. The comment field takes every printable
// character as typed, as the Text kind below does.

#include "core/fixed_text.h"
#include "core/key_table.h"

// What a single-row field takes. Whatever else is typed, and a character
// typed when the field is full, is refused with the bell: nothing typed is
// lost without a sign.
enum class FieldCharacters {
    // The characters of DOS names and paths and the blank, letters
    // upper-cased: a disk set's name.
    DosName,
    // What an 8.3 file name holds, its dot among them, letters upper-cased:
    // no blank, no wildcard, no part of a path. A new disk's name.
    FileName,
    // Every character a host name can show (printable ASCII and the upper
    // half of code page 437), ASCII letters upper-cased as DOS paths are.
    Path,
    // Every printable character, as typed: the search.
    Text,
};

void editTextField(int maxLength, Text<255>& text, int column, int row, FieldCharacters characters);
// The same for a name asked in a box of the launcher's own (a new disk's, a
// disk set's), where Esc goes back as everywhere else: false then, and
// nothing typed is kept (fieldText empty, text blank).
bool editNameField(int maxLength, Text<255>& text, int column, int row, FieldCharacters characters);
void editNumberField(int maxLength, Text<255>& text, int column, int row);
void editCommentField(int maxLength, Text<255>& text, int column, int row);

// The keys of each kind of field, for the help screen.
ScreenKeys textFieldKeys();
ScreenKeys nameFieldKeys();
ScreenKeys numberFieldKeys();
ScreenKeys commentFieldKeys();
