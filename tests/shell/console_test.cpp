/*
 * Pins down how the text console places characters, moves its cursor, scrolls and reacts to a
 * change of width. Each test writes through the console calls, then reads cells and cursor back,
 * counting columns and rows from 1. The 80x25 area wraps and scrolls as text is written, while
 * columns beyond 80 are cut at the edge. For resizes, a drawer is installed, the width is changed,
 * and a key is read before the results are checked.
 */
#include "platform/console/console.h"

#include "platform/console/keyboard.h"
#include "tests/support/kolve_test.h"

class ConsoleTest : public KolveTest {};

TEST_F(ConsoleTest, ColumnEightyWrapsToTheNextRow) {
    gotoXY(79, 3);
    writeText("ABC");
    EXPECT_EQ(screenText(79, 3, 2), "AB");
    EXPECT_EQ(screenText(1, 4, 1), "C");
    EXPECT_EQ(cursorColumn(), 2);
    EXPECT_EQ(cursorRow(), 4);
}

TEST_F(ConsoleTest, TheEightiethCharacterOfRowTwentyFiveScrolls) {
    put(1, 1, "TOP", White);
    put(1, 2, "SECOND", White);
    gotoXY(80, 25);
    // The scroll comes with this character itself, not with the next one: Z is already on row 24
    // and the cursor waits at column 1 of row 25.
    writeChar('Z');
    EXPECT_EQ(screenText(1, 1, 6), "SECOND");
    EXPECT_EQ(screenText(80, 24, 1), "Z");
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 25);
}

TEST_F(ConsoleTest, SeventyNineCharactersOnRowTwentyFiveDoNotScroll) {
    put(1, 1, "TOP", White);
    gotoXY(1, 25);
    // The x's fill columns 1 to 79, so column 80 stays free and row 1 keeps its text.
    writeText(std::string(79, 'x'));
    EXPECT_EQ(screenText(1, 1, 3), "TOP");
}

TEST_F(ConsoleTest, BellAndBackspaceAreNotShown) {
    gotoXY(10, 5);
    // The literals are split because a hex escape takes in every hex digit after it: "\x07C" would
    // be one character. C lands in column 12, backspace steps back to it, and D overwrites it.
    writeText(
        "AB\x07"
        "C\x08"
        "D");
    EXPECT_EQ(screenText(10, 5, 4), "ABD ");
    EXPECT_EQ(console().bells, 1);
}

TEST_F(ConsoleTest, LineEndGoesToColumnOneOfTheNextRow) {
    gotoXY(30, 7);
    writeText("X");
    writeLineEnd();
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 8);
    put(1, 1, "KEEP", White);
    gotoXY(30, 25);
    writeLineEnd();
    EXPECT_EQ(screenText(1, 1, 4), "    ") << "a line end on row 25 scrolls";
}

TEST_F(ConsoleTest, NumbersAreWrittenWithJustTheirDigits) {
    gotoXY(1, 1);
    writeNumber(-1);
    writeChar('|');
    writeNumber(0);
    writeChar('|');
    writeNumber(32767);
    EXPECT_EQ(screenText(1, 1, 10), "-1|0|32767");
}

TEST_F(ConsoleTest, ClearScreenUsesTheCurrentBackground) {
    setBackground(Blue);
    clearScreen();
    EXPECT_EQ(cell(40, 12).bg, Blue);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 1);
}

// On a wider terminal the screen keeps its 80x25 rules; the columns to the
// right of it hold what is written there, cut at the edge, never wrapped.
TEST_F(ConsoleTest, RightOfColumnEightyTextIsCutAtTheEdgeAndNothingWraps) {
    useScreenWidth(100);
    EXPECT_EQ(screenWidth(), 100);
    // Columns 95 to 100 hold six characters, so G and H are dropped.
    put(95, 25, "ABCDEFGH", White);
    EXPECT_EQ(screenText(95, 25, 6), "ABCDEF");
    EXPECT_EQ(screenText(1, 1, 1), " ") << "writing up to the last column does not scroll";
    put(1, 1, "TOP", White);
    gotoXY(79, 3);
    writeText("XYZ");
    EXPECT_EQ(screenText(79, 3, 3), "XY ") << "column 80 still wraps";
    EXPECT_EQ(screenText(1, 4, 1), "Z");
    gotoXY(80, 25);
    writeChar('!');
    EXPECT_EQ(screenText(1, 1, 3), "   ") << "the 80th character of row 25 still scrolls";
    EXPECT_EQ(screenText(95, 24, 6), "ABCDEF") << "the whole width scrolls";
}

TEST_F(ConsoleTest, AnEightyColumnTerminalHasNoColumnEightyOne) {
    EXPECT_EQ(screenWidth(), 80);
    gotoXY(7, 3);
    // The whole call is ignored, not clamped: the row stays 3 as well, though row 1 alone would be
    // valid.
    gotoXY(81, 1);
    EXPECT_EQ(cursorColumn(), 7) << "column 81 cannot be placed";
    EXPECT_EQ(cursorRow(), 3);
}

namespace {

// Shared by the tests that install drawWideMark, so each sets it to 0 first.
int wideDraws = 0;
void drawWideMark() {
    ++wideDraws;
    // The place follows the current width, so at 90 columns the mark stands in column 89.
    put(screenWidth() - 1, 2, "W", Yellow);
}

}  // namespace

// A resize between two keys gives the new columns blank to the drawer of
// the screen shown and leaves the 80x25 cells alone.
TEST_F(ConsoleTest, AResizeRedrawsTheWideColumnsThroughTheirDrawer) {
    put(10, 5, "KEEP", LightRed);
    put(78, 2, "MN", White);
    useScreenWidth(120);
    put(100, 7, "OLD", White);
    wideDraws = 0;
    setWideColumnsDrawer(drawWideMark);
    // Two resizes before one key must give two draws, and the last width is the one that stays.
    console().resizeTo(160);
    console().resizeTo(90);
    type("a");
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(wideDraws, 2);
    EXPECT_EQ(screenWidth(), 90);
    EXPECT_EQ(screenText(89, 2, 1), "W");
    EXPECT_EQ(screenText(81, 7, 10), std::string(10, ' ')) << "nothing of the old columns";
    EXPECT_CELLS(10, 5, "KEEP", LightRed, Black);
    EXPECT_EQ(screenText(78, 2, 2), "MN");
    EXPECT_EQ(console().reads, 1) << "a resize is no key";

    clearScreen();
    console().resizeTo(140);
    type("b");
    EXPECT_EQ(readKey(), 'b');
    EXPECT_EQ(wideDraws, 2) << "clearScreen forgets the drawer";
    EXPECT_EQ(screenWidth(), 140);
}

TEST_F(ConsoleTest, ClearWideColumnsBlanksThemAndForgetsTheDrawer) {
    useScreenWidth(120);
    put(5, 5, "LEFT", White);
    put(90, 5, "RIGHT", White);
    wideDraws = 0;
    setWideColumnsDrawer(drawWideMark);
    clearWideColumns();
    EXPECT_EQ(screenText(90, 5, 5), "     ");
    EXPECT_EQ(screenText(5, 5, 4), "LEFT");
    console().resizeTo(130);
    // The drawer could still be called until the key has been read, so the count is checked only
    // afterwards.
    type("c");
    readKey();
    EXPECT_EQ(wideDraws, 0);
}

TEST_F(ConsoleTest, PutInRowRunsPastColumnEightyAndIsCutAtTheEdge) {
    useScreenWidth(90);
    // From column 75 to 90 there is room for 16 letters, A to P; G, in column 81, keeps the colour
    // given.
    putInRow(75, 25, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", Yellow);
    EXPECT_EQ(screenText(75, 25, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(cell(81, 25).fg, Yellow);
    put(1, 1, "TOP", White);
    putInRow(1, 25, std::string(90, '-'), White);
    EXPECT_EQ(screenText(1, 1, 3), "TOP") << "nothing scrolls";
    useScreenWidth(80);
    putInRow(79, 3, "XYZ", White);
    EXPECT_EQ(screenText(79, 3, 2), "XY");
    EXPECT_EQ(screenText(1, 4, 1), " ") << "nothing wraps";
}
