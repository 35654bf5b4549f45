/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions. A table pins
 * chosen glyphs, a sweep over the bytes proves that the two lookups undo each other, and the last
 * test covers characters that have no byte, for which the reverse lookup answers -1.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Case {
    const char* name;
    unsigned char byte;
    char32_t glyph;
};

// Bytes below 20h are expected as the pictures the screen shows, not as control codes: 0Dh is a
// note, not a carriage return.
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
    std::set<char32_t> seen;
    // Starts at 1 because 00h shows the same blank as 20h and would break the uniqueness check.
    // The counter is an int since an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        char32_t glyph = cp437ToUnicode(static_cast<unsigned char>(b));
        // insert reports false in second when the glyph was already there, which exposes two bytes
        // sharing one.
        EXPECT_TRUE(seen.insert(glyph).second);
        EXPECT_EQ(cp437FromUnicode(glyph), b);
    }
}

TEST(Cp437, CharactersTheCodePageLacks) {
    EXPECT_EQ(cp437FromUnicode(U'\u20AC'), -1);  // euro sign
    EXPECT_EQ(cp437FromUnicode(U'\u00E3'), -1);  // a tilde
    // Needs more than 16 bits, so a lookup that cut the value short would search for F600h
    // instead.
    EXPECT_EQ(cp437FromUnicode(0x1F600), -1);
    // One past 10FFFFh, the last Unicode code point.
    EXPECT_EQ(cp437FromUnicode(0x110000), -1);
    // Two bytes show a blank, and the lookup must settle on 20h, not 00h.
    EXPECT_EQ(cp437FromUnicode(U' '), 0x20);
}

}  // namespace
