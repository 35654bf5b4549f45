#pragma once
// One list on a screen: which entry is highlighted and which entries are in
// view, moved by the cursor keys and by typing a name. The file list, L, K
// and D each keep one; each draws its own rows.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_key.h"

// The cursor keys of a list.
enum ListMove { ListUp, ListPageUp, ListDown, ListPageDown, ListHome, ListEnd };

struct ListWindow {
    int count = 0;   // entries in the list
    int rows = 1;    // rows shown at once
    int top = 0;     // entries scrolled above the first row shown
    int cursor = 0;  // the highlighted entry, counted from 0
    // A report has no highlight: the keys move its window instead.
    bool highlight = true;
};

// The move of a cursor key (Up, Down, PgUp, PgDn, Home, End); false for
// any other key.
bool listMoveOfKey(KeyValue key, ListMove& move);
bool isListMoveKey(KeyValue key);

// The highlight goes by one entry, by a page (one row of the old page stays
// in view) or to either end, and the window follows it no further than it
// must. A report's window moves the same steps and never past either end.
void moveList(ListWindow& list, ListMove move);

// Entry `index` highlighted: where it stands when it is in view, else
// scrolled in at the nearer edge.
void highlightListEntry(ListWindow& list, int index);
// The index, or the nearer end of the list when it lies outside it (0 for
// an empty list).
int entryInList(const ListWindow& list, int index);

// Whether the entry shown on row `shown` (from 0) is the highlighted one.
bool listRowHighlighted(const ListWindow& list, int shown);

// ---- Typing a name to jump to it ---------------------------------------------

// What was typed, and when: after a pause of a second typing starts afresh.
struct TypedJump {
    std::string typed;
    std::int64_t lastTyped = 0;
    bool unmatched = false;  // no name holds what was typed: the screen says so
};

// How a name holds what was typed; the better, the smaller.
enum NameMatch { MatchAtStart, MatchAtWord, MatchInside, MatchNowhere };
using NameMatcher = NameMatch (*)(std::string_view name, std::string_view typed);

// At the name's start, else at the start of a word in it ("lost" in
// "Pitfall II - Lost Caverns"), else anywhere in it; letters in either case.
NameMatch matchStartOrWord(std::string_view name, std::string_view typed);

// A jump that the next character starts afresh.
TypedJump freshTypedJump();
// A character typed: it adds to what was typed, or starts it afresh after a
// pause, and the highlight goes to the first entry whose name holds it best.
// When none holds it the highlight stays and the jump says so.
void jumpToTyped(ListWindow& list, TypedJump& jump, char c, std::string (*nameOf)(int index),
                 NameMatcher matcher);
