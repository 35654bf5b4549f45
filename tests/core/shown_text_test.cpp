#include "core/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/long_names.h"

TEST(CutInTheMiddle, KeepsTheStartAndTheEndOfALongName) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t width;
        const char* shown;
    };
    const Case cases[] = {
        {"fits", "GAME.ATR", 8, "GAME.ATR"},
        {"shorter than the cells", "GAME.ATR", 50, "GAME.ATR"},
        {"one too long: the end gets the odd cell", "ABCDEFGHI", 8, "AB...GHI"},
        {"Side B stays", long_names::UltimaSideB, 50,
         "Ultima IV - Quest of th...(Disk 1 of 2 Side B).atr"},
        {"the [a] version stays", long_names::PitfallA, 19, "Pitfall ...)[a].atr"},
        {"too narrow for the dots: the end alone", "ABCDEFGH", 4, "EFGH"},
        {"no cells", "ABC", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = cutInTheMiddle(c.text, c.width);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.width);
    }
}
