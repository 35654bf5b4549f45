/*
 * Draws boxes and rules over a block of yellow # cells and compares characters and colours cell by
 * cell, so a cell the drawing must leave alone is noticed when it loses its # or its yellow. SetUp
 * lays the block before each test, and the pictures are read from the same corner, column 1, row
 * 1. The last test checks just the string that frameRow returns.
 */
#include "core/box.h"

#include <string_view>

#include "core/picture.h"
#include "tests/support/kolve_test.h"

namespace {

class BoxTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        for (int row = 1; row <= 6; ++row) put(1, row, "########", Yellow);
        setBackground(Black);
    }
};

TEST_F(BoxTest, AnOutlineLeavesTheInsideAsItIs) {
    drawFramedBox({.left = 2, .top = 2, .right = 7, .bottom = 5});
    constexpr std::string_view text[] = {
        "########", "#┌────┐#", "#│####│#", "#│####│#", "#└────┘#", "########",
    };
    constexpr std::string_view colours[] = {
        "YYYYYYYY", "YWWWWWWY", "YWYYYYWY", "YWYYYYWY", "YWWWWWWY", "YYYYYYYY",
    };
    expectPicture(1, 1, text, colours);
}

TEST_F(BoxTest, ABoxBlanksItsInside) {
    drawFramedBox({.left = 1,
                   .top = 2,
                   .right = 4,
                   .bottom = 4,
                   .style = DoubleFrame,
                   .blankInside = true,
                   .colour = Cyan});
    constexpr std::string_view text[] = {"########", "╔══╗####", "║  ║####", "╚══╝####"};
    // The blanked inside takes the frame's colour too: its row is cyan across all four cells.
    constexpr std::string_view colours[] = {"YYYYYYYY", "CCCCYYYY", "CCCCYYYY", "CCCCYYYY"};
    expectPicture(1, 1, text, colours);
}

// The title stands three cells in on the top edge, a rule's on the rule,
// both in yellow; the rule joins the sides.
TEST_F(BoxTest, TitlesAndRulesStandOnTheFrame) {
    constexpr FrameRule rules[] = {{.row = 4, .title = "R"}};
    drawFramedBox({.left = 1, .top = 2, .right = 8, .bottom = 6, .title = "Tt", .rules = rules});
    constexpr std::string_view text[] = {
        "########", "┌──Tt──┐", "│######│", "├──R───┤", "│######│", "└──────┘",
    };
    constexpr std::string_view colours[] = {
        "YYYYYYYY", "WWWYYWWW", "WYYYYYYW", "WWWYWWWW", "WYYYYYYW", "WWWWWWWW",
    };
    expectPicture(1, 1, text, colours);
    drawFrameRule({.left = 1, .top = 2, .right = 8, .bottom = 6, .rules = rules}, {.row = 3});
    // screenText gives the code page's bytes, not UTF-8: C3 and B4 are the tees at the sides, C4
    // the line between them.
    EXPECT_EQ(screenText(1, 3, 8), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xB4");
}

TEST_F(BoxTest, AFrameRowHasItsEndsEvenWhenTooNarrow) {
    // The width counts both ends: 5 leaves three cells to fill, 2 leaves none, and 0 still gives
    // both ends.
    EXPECT_EQ(frameRow('<', '-', '>', 5), "<--->");
    EXPECT_EQ(frameRow('<', '-', '>', 2), "<>");
    EXPECT_EQ(frameRow('<', '-', '>', 0), "<>");
}

}  // namespace
