/*
 * Keeps a list's highlight and window in step. Cursor keys become a move, the move a target index,
 * and the target is clamped to the list before it is stored. Typed characters gather in a
 * TypedJump, and the best matching name is highlighted through the same function the cursor moves
 * use. A list without highlight moves only its top.
 */
#include "core/list_window.h"

#include <algorithm>

#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"

namespace {

constexpr std::int64_t TypingPause = 1000;  // ms after which typing starts afresh

// A page keeps one row of the old page in view.
int pageSteps(const ListWindow& list) {
    // With 15 rows a page is 14 steps; a list of one row still moves by 1.
    return std::max(list.rows - 1, 1);
}

// The entry a move goes to, before it is kept inside the list.
int targetOf(const ListWindow& list, int from, ListMove move) {
    switch (move) {
        case ListUp:
            return from - 1;
        case ListDown:
            return from + 1;
        case ListPageUp:
            return from - pageSteps(list);
        case ListPageDown:
            return from + pageSteps(list);
        case ListHome:
            return 0;
        case ListEnd:
            return list.count - 1;
    }
    return from;
}

// Either case of a letter, the code page's own pairs such as e acute and E
// acute among them, as F finds a word in the comments.
bool sameLetter(char a, char b) {
    return cp437UpperCase(static_cast<unsigned char>(a)) ==
           cp437UpperCase(static_cast<unsigned char>(b));
}

bool holdsAt(std::string_view name, std::string_view typed, std::size_t at) {
    // `at` must not exceed the name's size, or this unsigned subtraction wraps; the loop in
    // matchStartOrWord keeps to that.
    if (name.size() - at < typed.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (!sameLetter(name[at + i], typed[i])) return false;
    return true;
}

bool isWordCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z') || code >= 0x80;
}

}  // namespace

bool listMoveOfKey(KeyValue key, ListMove& move) {
    struct Entry {
        unsigned char scan;
        ListMove move;
    };
    static constexpr Entry keys[] = {
        {ScanUp, ListUp},         {ScanPgUp, ListPageUp}, {ScanDown, ListDown},
        {ScanPgDn, ListPageDown}, {ScanHome, ListHome},   {ScanEnd, ListEnd},
    };
    for (const Entry& entry : keys) {
        if (!key.isScan(entry.scan)) continue;
        move = entry.move;
        return true;
    }
    return false;
}

bool isListMoveKey(KeyValue key) {
    ListMove move;
    return listMoveOfKey(key, move);
}

void moveList(ListWindow& list, ListMove move) {
    if (list.highlight) {
        highlightListEntry(list, entryInList(list, targetOf(list, list.cursor, move)));
        return;
    }
    // The last top that still fills the window: 20 entries in 15 rows give 5, a list shorter than
    // its window 0.
    const int last = std::max(list.count - list.rows, 0);
    list.top = std::clamp(move == ListEnd ? last : targetOf(list, list.top, move), 0, last);
}

void highlightListEntry(ListWindow& list, int index) {
    list.cursor = index;
    // With 15 rows and top 0, index 20 gives a lower bound of 6, so top becomes 6; going back to
    // index 3 makes it 3. Callers pass an index from 0 up, and rows must be at least 1, or the
    // bounds cross.
    list.top = std::clamp(list.top, std::max(index - list.rows + 1, 0), index);
}

int entryInList(const ListWindow& list, int index) {
    return std::clamp(index, 0, std::max(list.count - 1, 0));
}

bool listRowHighlighted(const ListWindow& list, int shown) {
    return list.highlight && list.top + shown == list.cursor;
}

NameMatch matchStartOrWord(std::string_view name, std::string_view typed) {
    if (name.size() < typed.size()) return MatchNowhere;
    NameMatch best = MatchNowhere;
    for (std::size_t at = 0; at + typed.size() <= name.size(); ++at) {
        if (!holdsAt(name, typed, at)) continue;
        if (at == 0) return MatchAtStart;
        // Smaller is better, so a later word start replaces an earlier inside match: "art" in
        // "Start Art" is inside at 2, then at a word at 6.
        best = std::min(best, isWordCharacter(name[at - 1]) ? MatchInside : MatchAtWord);
    }
    return best;
}

TypedJump freshTypedJump() {
    TypedJump jump;
    // Set back by a whole pause, so the first character typed already counts as coming after one.
    jump.lastTyped = keyClockMilliseconds() - TypingPause;
    return jump;
}

void jumpToTyped(ListWindow& list, TypedJump& jump, char c, std::string (*nameOf)(int index),
                 NameMatcher matcher) {
    const std::int64_t now = keyClockMilliseconds();
    if (now - jump.lastTyped >= TypingPause) jump.typed.clear();
    jump.lastTyped = now;
    jump.typed.push_back(c);
    int found = -1;
    NameMatch best = MatchNowhere;
    for (int index = 0; index < list.count && best != MatchAtStart; ++index) {
        const NameMatch match = matcher(nameOf(index), jump.typed);
        // Strictly better only, so among equal matches the earliest entry keeps the highlight.
        if (match < best) {
            best = match;
            found = index;
        }
    }
    jump.unmatched = found < 0;
    if (found >= 0) highlightListEntry(list, found);
}
