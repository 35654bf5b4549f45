/*
 * Checks the two ways of shortening a long file name to a number of cells, with three dots for
 * what is left out. Both return a name that fits unchanged, and both give up the dots for the end
 * alone at a width of 4. They differ in how they share the kept cells between the start and the
 * end.
 */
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
    // The dots take 3 cells. Width 8 leaves 5, 2 for the start and 3 for the end; width 50 leaves
    // 47, split 23 and 24.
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

// Where the end tells one disk from another, it gets two thirds of the
// cells kept: in the 32 cells of a drive at 160 columns Disk 1 and Disk 2
// read apart, which a cut in the middle ("...f 2 Side B).atr") hides.
TEST(CutKeepingTheEnd, GivesTheEndTwoThirdsOfTheCellsKept) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t width;
        const char* shown;
    };
    // The start gets a third of the kept cells, rounded down: width 32 keeps 29, split 9 and 20;
    // width 19 keeps 16, split 5 and 11.
    const Case cases[] = {
        {"fits", "GAME.ATR", 8, "GAME.ATR"},
        {"one too long", "ABCDEFGHIJ", 9, "AB...GHIJ"},
        {"Disk 1 at 32 cells", long_names::UltimaSideB, 32, "Ultima IV...k 1 of 2 Side B).atr"},
        {"Disk 2 at 32 cells", long_names::UltimaDisk2, 32, "Ultima IV...k 2 of 2 Side A).atr"},
        {"Side B in the 19 cells of D1: at 80 columns", long_names::UltimaSideB, 19,
         "Ultim...Side B).atr"},
        {"too narrow for the dots: the end alone", "ABCDEFGH", 4, "EFGH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = cutKeepingTheEnd(c.text, c.width);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.width);
    }
    // The middle cut splits the same 29 cells 14 and 15, and the last 15 characters begin behind
    // the disk number.
    EXPECT_NE(cutInTheMiddle(long_names::UltimaSideB, 32).find("...f 2 Side B"), std::string::npos);
}
