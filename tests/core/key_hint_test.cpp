#include "core/key_hint.h"

#include <string_view>

#include "platform/console/console.h"
#include "tests/support/kolve_test.h"

namespace {

class KeyHintTest : public KolveTest {};

}  // namespace

// Keys in light red, words in the line's colour, a single blank written
// with its words; two blanks part the hints and leave the row's cells.
TEST_F(KeyHintTest, KeysAreLitAndTheGapsBetweenHintsLeaveTheRow) {
    put(1, 3, std::string(30, '#'), Green);
    drawKeyHint(2, 3, "~1~-~4~ kind  ~Enter~ make it", Yellow);
    constexpr std::string_view text[] = {"#1-4 kind##Enter make it#####"};
    constexpr std::string_view colours[] = {"?RYRYYYYY??RRRRRYYYYYYYY?????"};
    EXPECT_EQ(screenText(1, 3, 29), text[0]);
    for (int i = 0; i < 29; ++i) {
        const char want = colours[0][static_cast<std::size_t>(i)];
        const int colour = want == 'R' ? LightRed : want == 'Y' ? Yellow : Green;
        EXPECT_EQ(cell(1 + i, 3).fg, colour) << "column " << 1 + i;
    }
}

TEST_F(KeyHintTest, AKeyOfSeveralWordsIsLitWhole) {
    drawKeyHint(4, 24, "~Up Down PgUp~: move", White);
    EXPECT_CELLS(4, 24, "Up Down PgUp", LightRed, Black);
    EXPECT_CELLS(16, 24, ": move", White, Black);
}
