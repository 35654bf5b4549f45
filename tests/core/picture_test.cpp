/*
 * Checks how pictures written in UTF-8 reach the screen as cells of code page 437. A picture has
 * two parallel layers, rows of glyphs and rows of colour letters. The tests take the conversion of
 * glyphs to bytes, the drawing of both layers at a position, and the rule that the layers agree
 * cell for cell. The drawing is read back from the fixture's screen.
 */
#include "core/picture.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "tests/support/kolve_test.h"

namespace {

class PictureTest : public KolveTest {};

// A box glyph is three bytes of UTF-8 but gives one byte. In the broken sequence E2 95 z the z
// continues nothing, so E2 and 95 become a '?' each and the z survives.
TEST(PictureText, UnicodeGlyphsBecomeTheirCodePageBytes) {
    struct Case {
        const char* name;
        std::string_view utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"ASCII stays", "Files: 1", "Files: 1"},
        {"single and double box lines", "┌─╔═╝", "\xDA\xC4\xC9\xCD\xBC"},
        {"the angle quotes of the title", "»v1.06«", "\xAFv1.06\xAE"},
        {"a glyph the code page lacks", "€", "?"},
        {"a broken sequence is one unknown byte each", "a\xE2\x95z", "a??z"},
        {"a lone continuation byte", "\x80", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437);
    }
}

// A row of a picture is drawn from its column for as many cells as it
// has; what stands right of a short row stays.
TEST_F(PictureTest, RowsAreDrawnInTheirColoursAndNoFurther) {
    // Ten '#' a row give the picture something to leave alone. Its first row covers columns 3 to
    // 8, so 1, 2, 9 and 10 keep theirs; its second ends at column 4.
    put(1, 1, std::string(10, '#'), Green);
    put(1, 2, std::string(10, '#'), Green);
    static constexpr std::string_view text[] = {"╔═╗ ab", "║x"};
    static constexpr std::string_view colours[] = {"CCCWRy", "Cw"};
    drawPicture({3, 1, text, colours});

    EXPECT_EQ(screenText(1, 1, 10), "##\xC9\xCD\xBB ab##");
    EXPECT_EQ(screenText(1, 2, 10), "##\xBAx######");
    EXPECT_EQ(cell(3, 1).fg, Cyan);
    EXPECT_EQ(cell(6, 1).fg, White);
    EXPECT_EQ(cell(7, 1).fg, LightRed);
    EXPECT_EQ(cell(8, 1).fg, Yellow);
    EXPECT_EQ(cell(8, 1).bg, Blue);
    EXPECT_EQ(cell(4, 2).fg, White);
    EXPECT_EQ(cell(4, 2).bg, Blue);
    EXPECT_EQ(cell(9, 1).fg, Green) << "right of the row stays";
    EXPECT_EQ(cursorColumn(), 5);
    EXPECT_EQ(cursorRow(), 2) << "the cursor stays behind the last cell";
}

// The program's pictures are checked as they are built; this is the check.
TEST(PictureLayers, EveryCellHasOneKnownColourLetter) {
    struct Case {
        const char* name;
        std::vector<std::string_view> text;
        std::vector<std::string_view> colours;
        bool match;
    };
    // Cells count, not bytes: the first text is twelve bytes but six cells, so it needs six
    // letters.
    const Case cases[] = {
        {"a glyph is one cell", {"╔═╗ ab"}, {"CCCWRy"}, true},
        {"a colour row one short", {"╔═╗ ab"}, {"CCCWR"}, false},
        {"a colour row one long", {"ab"}, {"WWW"}, false},
        {"a letter the legend lacks", {"ab"}, {"WX"}, false},
        {"a text row without colours", {"ab", "cd"}, {"WW"}, false},
        {"colours without a text row", {"ab"}, {"WW", "WW"}, false},
        {"no rows at all", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureLayersMatch(c.text, c.colours), c.match);
    }
}

}  // namespace
