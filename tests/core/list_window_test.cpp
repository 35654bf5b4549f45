// The one list of the file list, L, K and D: its cursor keys over each of
// the four lists' shapes, and typing a name to jump to it.
#include "core/list_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"

namespace {

// The four lists as they are shown: the file list's 15 rows, L's 17, K's
// 12, and D's report of 19 lines, which has no highlight.
ListWindow fileList(int count) {
    return {.count = count, .rows = 15};
}
ListWindow fullNames(int count) {
    return {.count = count, .rows = 17};
}
ListWindow diskSets(int count) {
    return {.count = count, .rows = 12};
}
ListWindow report(int count) {
    return {.count = count, .rows = 19, .highlight = false};
}

std::string moveName(ListMove move) {
    const char* names[] = {"Up", "PgUp", "Down", "PgDn", "Home", "End"};
    return names[move];
}

// The file list's keys as the DOS program had them, step by step, on a
// window of `rows`: an Up step, a Down step, the page keys as rows - 1
// steps, Home and End as a page of steps and then a scroll.
struct Steps {
    int count, rows, top, row;  // row: the highlighted row, from 1

    void up() {
        if (row > 1)
            --row;
        else if (top > 0)
            --top;
    }
    void down() {
        if (row < rows && top + row < count)
            ++row;
        else if (top + rows < count)
            ++top;
    }
    void apply(ListMove move) {
        const int page = rows - 1;
        switch (move) {
            case ListUp:
                up();
                break;
            case ListDown:
                down();
                break;
            case ListPageUp:
                for (int i = 0; i < page; ++i) up();
                break;
            case ListPageDown:
                for (int i = 0; i < page; ++i) down();
                break;
            case ListHome:
                for (int i = 0; i < page; ++i) up();
                while (top > 0 && top + row > 1) --top;
                break;
            case ListEnd:
                for (int i = 0; i < page; ++i) down();
                while (top + row < count) ++top;
                break;
        }
    }
};

}  // namespace

// From every window a list can stand in, each key leaves the highlight and
// the window where the file list's steps leave them, whatever the height.
TEST(ListWindowTest, EveryKeyMovesAsTheFileListsStepsDo) {
    const ListMove moves[] = {ListUp, ListPageUp, ListDown, ListPageDown, ListHome, ListEnd};
    int checked = 0;
    for (int rows : {15, 17, 12}) {
        for (int count : {0, 1, 2, 11, 12, 13, 14, 15, 16, 17, 18, 30, 100}) {
            const int lastTop = std::max(count - rows, 0);
            for (int top = 0; top <= lastTop; ++top) {
                const int rowsUsed = std::max(std::min(rows, count - top), 1);
                for (int row = 1; row <= rowsUsed; ++row) {
                    for (ListMove move : moves) {
                        SCOPED_TRACE(std::to_string(count) + " entries in " + std::to_string(rows) +
                                     " rows, top " + std::to_string(top) + ", row " +
                                     std::to_string(row) + ", " + moveName(move));
                        Steps steps{count, rows, top, row};
                        steps.apply(move);
                        ListWindow list{
                            .count = count, .rows = rows, .top = top, .cursor = top + row - 1};
                        moveList(list, move);
                        ASSERT_EQ(list.top, steps.top);
                        ASSERT_EQ(list.cursor - list.top + 1, steps.row);
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

TEST(ListWindowTest, EachListPagesByItsOwnHeight) {
    struct Case {
        const char* name;
        ListWindow list;
        std::vector<ListMove> keys;
        int cursor, top;
    };
    const Case cases[] = {
        {"file list: PgDn from the top stays in the window", fileList(20), {ListPageDown}, 14, 0},
        {"file list: a second PgDn scrolls to the end",
         fileList(20),
         {ListPageDown, ListPageDown},
         19,
         5},
        {"file list: End on 100 entries", fileList(100), {ListEnd}, 99, 85},
        {"file list: End on 10 entries does not scroll", fileList(10), {ListEnd}, 9, 0},
        {"file list: Down on the last entry", fileList(3), {ListEnd, ListDown}, 2, 0},
        {"L: PgDn goes 16 rows", fullNames(40), {ListPageDown}, 16, 0},
        {"L: a second PgDn scrolls", fullNames(40), {ListPageDown, ListPageDown}, 32, 16},
        {"L: End, then Home", fullNames(3000), {ListEnd, ListHome}, 0, 0},
        {"L: End on 3000 entries", fullNames(3000), {ListEnd}, 2999, 2983},
        {"K: PgDn goes 11 sets", diskSets(30), {ListPageDown}, 11, 0},
        {"K: End", diskSets(30), {ListEnd}, 29, 18},
        {"K: Up at the first set", diskSets(30), {ListUp}, 0, 0},
        {"K: no sets", diskSets(0), {ListEnd, ListDown, ListPageDown}, 0, 0},
        {"D: PgDn scrolls 18 lines", report(40), {ListPageDown}, 0, 18},
        {"D: never past the last window", report(40), {ListPageDown, ListPageDown}, 0, 21},
        {"D: End, then Up", report(40), {ListEnd, ListUp}, 0, 20},
        {"D: Home", report(40), {ListPageDown, ListHome}, 0, 0},
        {"D: a report that fits does not move", report(10), {ListEnd, ListDown}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow list = c.list;
        for (ListMove move : c.keys) moveList(list, move);
        EXPECT_EQ(list.cursor, c.cursor);
        EXPECT_EQ(list.top, c.top);
    }
}

TEST(ListWindowTest, TheCursorKeysAreTheSixAndNoOthers) {
    ListMove move = ListUp;
    EXPECT_TRUE(listMoveOfKey(extendedKey(ScanPgDn), move));
    EXPECT_EQ(move, ListPageDown);
    EXPECT_TRUE(listMoveOfKey(extendedKey(ScanHome), move));
    EXPECT_EQ(move, ListHome);
    int keys = 0;
    for (int code = 0; code <= 255; ++code) {
        keys += isListMoveKey(extendedKey(static_cast<unsigned char>(code)));
        EXPECT_FALSE(isListMoveKey(characterKey(static_cast<unsigned char>(code)))) << code;
    }
    EXPECT_EQ(keys, 6);
}

// A highlight set from outside goes where the cursor keys would bring it.
TEST(ListWindowTest, AnEntryHighlightedIsScrolledInAtTheNearerEdge) {
    struct Case {
        const char* name;
        int top, index, wantTop;
    } const cases[] = {
        {"in view", 10, 18, 10},
        {"above the window", 100, 40, 40},
        {"below the window", 0, 39999, 39985},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow list = fileList(40000);
        list.top = c.top;
        highlightListEntry(list, c.index);
        EXPECT_EQ(list.cursor, c.index);
        EXPECT_EQ(list.top, c.wantTop);
    }
    EXPECT_EQ(entryInList(fileList(5), 9), 4);
    EXPECT_EQ(entryInList(fileList(5), -1), 0);
    EXPECT_EQ(entryInList(fileList(0), 3), 0);
}

// ---- Typing a name ----------------------------------------------------------------

namespace {

std::vector<std::string> names;
std::string nameOf(int index) {
    return names[static_cast<std::size_t>(index)];
}

std::vector<std::int64_t> clockTimes;
std::size_t clockReadings = 0;
std::int64_t scriptedClock() {
    return clockTimes[std::min(clockReadings++, clockTimes.size() - 1)];
}

class TypedJumpTest : public ::testing::Test {
  protected:
    void TearDown() override { setKeyClock(nullptr); }
};

}  // namespace

TEST(NameMatchTest, ANameHoldsWhatWasTypedAtItsStartAtAWordOrInside) {
    struct Case {
        const char* name;
        const char* typed;
        NameMatch match;
    } const cases[] = {
        {"Pitfall II - Lost Caverns.atr", "pit", MatchAtStart},
        {"Pitfall II - Lost Caverns.atr", "LOST", MatchAtWord},
        {"Pitfall II - Lost Caverns.atr", "(1984)", MatchNowhere},
        {"Almost There.atr", "MOST", MatchInside},
        {"Game(1984).atr", "1984", MatchAtWord},
        {"GAME.ATR", "game.atr.", MatchNowhere},
        {"GAME.ATR", "", MatchAtStart},
        // The code page's letter pairs fold as F's search folds them: u
        // umlaut 81h (octal 201) and U umlaut 9Ah (232), e acute 82h (202)
        // and E acute 90h (220).
        {"\232ber Alles (1984)(Kingsoft)(de).atr", "\201ber", MatchAtStart},
        {"\220l\202phant Rouge (1986).atr", "\202L\220", MatchAtStart},
        {"Ballade (1986)(\220diteurs).atr", "\202diteurs", MatchAtWord},
        // An accent is no case: E acute is not E.
        {"\220l\202phant Rouge (1986).atr", "ele", MatchNowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.typed);
        EXPECT_EQ(matchStartOrWord(c.name, c.typed), c.match);
    }
}

// The highlight goes to the first entry that holds what was typed best; a
// pause of a second starts the typing afresh; nothing holding it leaves the
// highlight where it was and says so.
TEST_F(TypedJumpTest, TypingJumpsToTheBestNameAndAPauseStartsAfresh) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::string keys;
        std::vector<std::int64_t> times;  // the clock at the start, then at each key
        int cursor;
        std::string typed;
        bool unmatched;
    };
    const std::vector<std::string> games = {
        "..", "Almost There.atr", "Pitfall II - Lost Caverns.atr", "Lost Tomb.atr", "Zaxxon.atr"};
    const Case cases[] = {
        {"a name that starts with it comes first", games, "lost", {0}, 3, "lost", false},
        {"a word inside, before a name that holds it inside",
         {"..", "Almost There.atr", "Pitfall II - Lost Caverns.atr"},
         "lost",
         {0},
         2,
         "lost",
         false},
        {"inside, when nothing better holds it",
         {"..", "Almost There.atr"},
         "most",
         {0},
         1,
         "most",
         false},
        {"a pause starts afresh", games, "lz", {0, 0, 1000}, 4, "z", false},
        {"no pause goes on", games, "za", {0, 0, 999}, 4, "za", false},
        {"nothing holds it: the highlight stays", games, "zq", {0}, 4, "zq", true},
    };
    setKeyClock(scriptedClock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        names = c.names;
        clockTimes = c.times;
        clockReadings = 0;
        ListWindow list = fullNames(static_cast<int>(names.size()));
        TypedJump jump = freshTypedJump();
        for (char key : c.keys) jumpToTyped(list, jump, key, nameOf, matchStartOrWord);
        EXPECT_EQ(list.cursor, c.cursor);
        EXPECT_EQ(jump.typed, c.typed);
        EXPECT_EQ(jump.unmatched, c.unmatched);
        EXPECT_EQ(clockReadings, c.keys.size() + 1) << "one reading at the start, one a key";
    }
}
