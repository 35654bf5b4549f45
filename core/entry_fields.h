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
    // upper-cased: a new disk's name, a disk set's name.
    DosName,
    // Every character a host name can show (printable ASCII and the upper
    // half of code page 437), ASCII letters upper-cased as DOS paths are.
    Path,
    // Every printable character, as typed: the search.
    Text,
};

void editTextField(int maxLength, Text<255>& text, int column, int row, FieldCharacters characters);
void editNumberField(int maxLength, Text<255>& text, int column, int row);
void editCommentField(int maxLength, Text<255>& text, int column, int row);

// The keys of each kind of field, for the help screen.
ScreenKeys textFieldKeys();
ScreenKeys numberFieldKeys();
ScreenKeys commentFieldKeys();
