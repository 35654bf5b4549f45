/*
 * Pins the mapping between code page 437 bytes and Unicode in both directions, and what is built
 * on it: turning UTF-8 names into screen cells and folding case within the page. A table of known
 * pairs fixes single glyphs, then a run over the bytes proves that no two share a glyph and that
 * the reverse lookup undoes the forward one. The name tests work on whole strings, where a
 * character without a byte becomes a question mark and marks the name as not typeable.
 */
#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Case {
    const char* name;
    unsigned char byte;
    char32_t glyph;
};

TEST(Cp437, GlyphsOfTheLauncherScreens) {
    const Case cases[] = {
        {"00h shows blank", 0x00, U' '},
        {"smiley", 0x01, U'\u263A'},
        {"bullet", 0x07, U'\u2022'},
        {"note", 0x0D, U'\u266A'},
        {"right triangle", 0x10, U'\u25BA'},
        {"pilcrow", 0x14, U'\u00B6'},
        {"arrow up", 0x18, U'\u2191'},
        {"arrow left", 0x1B, U'\u2190'},
        {"triangle down", 0x1F, U'\u25BC'},
        {"letter", 'A', U'A'},
        {"house", 0x7F, U'\u2302'},
        {"C cedilla", 0x80, U'\u00C7'},
        {"pound", 0x9C, U'\u00A3'},
        {"peseta", 0x9E, U'\u20A7'},
        {"guillemet", 0xAF, U'\u00BB'},
        {"light shade", 0xB0, U'\u2591'},
        {"single vertical", 0xB3, U'\u2502'},
        {"double vertical", 0xBA, U'\u2551'},
        {"double top right", 0xBB, U'\u2557'},
        {"double bottom right", 0xBC, U'\u255D'},
        {"double bottom left", 0xC8, U'\u255A'},
        {"double top left", 0xC9, U'\u2554'},
        {"single horizontal", 0xC4, U'\u2500'},
        {"double horizontal", 0xCD, U'\u2550'},
        {"single top left", 0xDA, U'\u250C'},
        {"full block", 0xDB, U'\u2588'},
        {"sharp s", 0xE1, U'\u00DF'},
        {"square root", 0xFB, U'\u221A'},
        {"no-break space", 0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph);
    }
}

// Each byte from 01h up has a glyph of its own, so the reverse lookup finds
// the very byte again.
TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
    // The run starts at 1 because 00h shows the same blank as 20h: with 0 included, the insert
    // would fail at 20h, and the blank's reverse lookup gives 20h, not 0.
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        char32_t glyph = cp437ToUnicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(glyph).second);
        EXPECT_EQ(cp437FromUnicode(glyph), b);
    }
}

// The reverse lookup answers -1 for no byte, which an int can tell from FFh, a valid byte.
// 0x110000 lies one past the last Unicode code point, so a value outside the range must be
// answered too.
TEST(Cp437, CharactersTheCodePageLacks) {
    EXPECT_EQ(cp437FromUnicode(U'\u20AC'), -1);  // euro sign
    EXPECT_EQ(cp437FromUnicode(U'\u00E3'), -1);  // a tilde
    EXPECT_EQ(cp437FromUnicode(0x1F600), -1);
    EXPECT_EQ(cp437FromUnicode(0x110000), -1);
    EXPECT_EQ(cp437FromUnicode(U' '), 0x20);
}

}  // namespace

// A host name compared with what a user typed: only a name whose every
// character has its byte can be typed at all.
TEST(Cp437, ANameOfTypeableCharactersOnly) {
    struct Case {
        const char* name;
        std::string utf8;
        bool whole;
        std::string cells;
    };
    // One character gives one cell, however many bytes it takes: C3 A9 becomes the single byte
    // 82h, and C5 93, which the page lacks, a single question mark. The tab is refused although
    // byte 09h has a glyph of its own.
    const Case cases[] = {
        {"ASCII", "Games (A-Z)", true, "Games (A-Z)"},
        {"letters of the upper half", "Jeux vid\xC3\xA9o \xC2\xA3", true, "Jeux vid\x82o \x9C"},
        {"a letter the page lacks", "\xC5\x93uvre", false, "?uvre"},
        {"a byte that is no UTF-8", "bad\xFF", false, "bad?"},
        {"a control character", "tab\there", false, "tab?here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cells;
        EXPECT_EQ(cp437OfUtf8(c.utf8, cells), c.whole);
        // The cells that cp437OfUtf8 leaves behind are compared only when it succeeds;
        // cp437CellsOfUtf8 has to give the question marks in either case.
        if (c.whole) {
            EXPECT_EQ(cells, c.cells);
        }
        EXPECT_EQ(cp437CellsOfUtf8(c.utf8), c.cells);
    }
}

TEST(Cp437, UpperCaseFoldsThePairsThePageHas) {
    const std::pair<unsigned char, unsigned char> pairs[] = {
        {'a', 'A'},   {'z', 'Z'},   {0x82, 0x90}, {0x84, 0x8E}, {0xA4, 0xA5},
        {0x87, 0x80}, {0x81, 0x9A}, {0x94, 0x99}, {0x86, 0x8F}, {0x91, 0x92},
    };
    for (auto [small, capital] : pairs) {
        SCOPED_TRACE(static_cast<int>(small));
        EXPECT_EQ(cp437UpperCase(small), capital);
        // A capital folds to itself, so folding a name twice does no harm.
        EXPECT_EQ(cp437UpperCase(capital), capital);
    }
    // A letter without a capital in the page, a sign and a digit stay.
    for (int same : {0x85, 0x9C, 0xE1, int{'5'}, int{'~'}, int{'['}})
        EXPECT_EQ(cp437UpperCase(static_cast<unsigned char>(same)), same) << same;
}
