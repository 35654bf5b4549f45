/*
 * Draws frames and boxes over a filled patch of screen and compares the result, cell by cell, with
 * small pictures of text and colour.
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
        // The yellow filling shows both a cell the drawing missed and one it should have left
        // alone.
        for (int row = 1; row <= 6; ++row) put(1, row, "########", Yellow);
        setBackground(Black);
    }
};

TEST_F(BoxTest, AnOutlineLeavesTheInsideAsItIs) {
    drawFrame(2, 2, 7, 5, SingleFrame, White);
    constexpr std::string_view text[] = {
        "########", "#┌────┐#", "#│####│#", "#│####│#", "#└────┘#", "########",
    };
    constexpr std::string_view colours[] = {
        "YYYYYYYY", "YWWWWWWY", "YWYYYYWY", "YWYYYYWY", "YWWWWWWY", "YYYYYYYY",
    };
    expectPicture(1, 1, text, colours);
}

TEST_F(BoxTest, ABoxBlanksItsInside) {
    drawBox(1, 2, 4, 4, DoubleFrame, Cyan);
    constexpr std::string_view text[] = {"########", "╔══╗####", "║  ║####", "╚══╝####"};
    constexpr std::string_view colours[] = {"YYYYYYYY", "CCCCYYYY", "CCCCYYYY", "CCCCYYYY"};
    expectPicture(1, 1, text, colours);
}

TEST_F(BoxTest, AFrameRowHasItsEndsEvenWhenTooNarrow) {
    EXPECT_EQ(frameRow('<', '-', '>', 5), "<--->");
    // The two ends are the least a row has: width 5 leaves three cells between them, widths 2 and
    // 0 none.
    EXPECT_EQ(frameRow('<', '-', '>', 2), "<>");
    EXPECT_EQ(frameRow('<', '-', '>', 0), "<>");
}

}  // namespace
