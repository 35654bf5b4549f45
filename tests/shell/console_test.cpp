/*
 * Checks the text console through what ends up in its screen cells and where the cursor stands.
 * Each test places the cursor, writes, and reads the screen back with columns and rows counted
 * from 1. Between them they cover wrapping, scrolling, control characters, numbers and clearing.
 */
#include "platform/console.h"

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
    // The scroll happens as soon as the last cell is filled, not at the next character: Z moves up
    // to row 24 and the cursor waits at column 1 of row 25.
    writeChar('Z');
    EXPECT_EQ(screenText(1, 1, 6), "SECOND");
    EXPECT_EQ(screenText(80, 24, 1), "Z");
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 25);
}

TEST_F(ConsoleTest, SeventyNineCharactersOnRowTwentyFiveDoNotScroll) {
    put(1, 1, "TOP", White);
    gotoXY(1, 25);
    writeText(std::string(79, 'x'));
    EXPECT_EQ(screenText(1, 1, 3), "TOP");
}

TEST_F(ConsoleTest, BellAndBackspaceAreNotShown) {
    gotoXY(10, 5);
    // The literal is split because a hex escape takes in all hex digits after it: "\x07C" would be
    // one escape. On screen C lands in column 12, the backspace steps back onto it and D replaces
    // it.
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
    // The bars stand directly against the digits, so a blank before or after a number would shift
    // the text and fail.
    EXPECT_EQ(screenText(1, 1, 10), "-1|0|32767");
}

TEST_F(ConsoleTest, ClearScreenUsesTheCurrentBackground) {
    setBackground(Blue);
    clearScreen();
    EXPECT_EQ(cell(40, 12).bg, Blue);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 1);
}
