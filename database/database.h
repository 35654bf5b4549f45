#pragma once
// The disk database KOLVE.DAT: creation, lookup, comment editing, search.

#include "core/key_table.h"

void createDatabase();
// The start-up line on row 1: KOLVE.DAT found, or created where databasePath says.
void checkDatabase();
// selectedName -> selectedComment ("NONE ENTERED!" when there is none).
void lookupComment();
// The C key: edit the highlighted image's comment and store it.
void editComment();
// The F key: the search screen; the keys of its hits, for the help screen.
void searchDatabase();
ScreenKeys searchKeys();
