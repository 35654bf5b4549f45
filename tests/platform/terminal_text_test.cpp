/*
 * Checks, byte for byte, the stream of escape codes and UTF-8 text that a coloured character
 * screen turns into. The picture tests start from a blank ScreenModel, fill cells through put and
 * compare the whole result of normalScreenPicture with a string that begins with Clear. The last
 * test gives code points straight to appendUtf8.
 */
#include "platform/terminal/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The colour reset stands first because many terminals erase with the current background colour.
const std::string Clear = "\x1b[0m\x1b[H\x1b[2J";

// Columns and rows count from 1: text at column 2 comes out behind one blank.
void put(ScreenModel& screen, int column, int row, const std::string& text, int fg,
         int bg = Black) {
    for (std::size_t i = 0; i < text.size(); ++i)
        screen.at(column + static_cast<int>(i), row) = {static_cast<unsigned char>(text[i]),
                                                        static_cast<std::uint8_t>(fg),
                                                        static_cast<std::uint8_t>(bg)};
}

TEST(NormalScreenPicture, BlankScreenIsJustCleared) {
    ScreenModel screen;
    EXPECT_EQ(normalScreenPicture(screen, false), Clear);
}

// The rows down to the last one that shows anything, each without its
// trailing blanks, so the cursor ends on the line below the last.
TEST(NormalScreenPicture, RowsFromTheTopUpToTheLastShown) {
    ScreenModel screen;
    put(screen, 2, 1, "\xC9\xCD", LightGrey);
    // KOLVE fills columns 11 to 15, so 1.06 at 16 follows directly and a new colour code marks the
    // change.
    put(screen, 11, 3, "KOLVE", White);
    put(screen, 16, 3, "1.06", Yellow);
    EXPECT_EQ(normalScreenPicture(screen, false),
              Clear + "\x1b[0;37;40m \xE2\x95\x94\xE2\x95\x90\x1b[0m\r\n" + "\r\n" +
                  "\x1b[0;37;40m          \x1b[0;97;40mKOLVE\x1b[0;93;40m1.06\x1b[0m\r\n");
}

TEST(NormalScreenPicture, ColoursOfTheTerminal) {
    struct Case {
        const char* name;
        int fg, bg;
        bool eightColours;
        const char* code;
    };
    // Bright colours use codes 90 to 97; with eight colours they become bold plus the plain code,
    // so light magenta is 1;35.
    const Case cases[] = {
        {"blue", Blue, Black, false, "\x1b[0;34;40m"},
        {"cyan", Cyan, Black, false, "\x1b[0;36;40m"},
        {"red", Red, Black, false, "\x1b[0;31;40m"},
        {"brown", Brown, Black, false, "\x1b[0;33;40m"},
        {"dark grey", DarkGrey, Black, false, "\x1b[0;90;40m"},
        {"light red", LightRed, Black, false, "\x1b[0;91;40m"},
        {"on blue", White, Blue, false, "\x1b[0;97;44m"},
        {"bright as bold with 8 colours", LightMagenta, Black, true, "\x1b[0;1;35;40m"},
        {"plain with 8 colours", LightGrey, Blue, true, "\x1b[0;37;44m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel screen;
        put(screen, 1, 1, "x", c.fg, c.bg);
        EXPECT_EQ(normalScreenPicture(screen, c.eightColours), Clear + c.code + "x\x1b[0m\r\n");
    }
}

TEST(NormalScreenPicture, BlanksOnBlueAreShown) {
    ScreenModel screen;
    // Blanks on a background other than black are visible, so they are not trimmed as trailing
    // ones.
    put(screen, 1, 2, "  ", LightGrey, Blue);
    EXPECT_EQ(normalScreenPicture(screen, false), Clear + "\r\n\x1b[0;37;44m  \x1b[0m\r\n");
}

TEST(AppendUtf8, EveryLength) {
    std::string out;
    // One code point for each UTF-8 length, 1 to 4 bytes; A3h, for example, becomes C2 A3.
    for (char32_t cp : {U'A', U'\u00A3', U'\u2550', U'\U0001F600'}) appendUtf8(out, cp);
    EXPECT_EQ(out, "A\xC2\xA3\xE2\x95\x90\xF0\x9F\x98\x80");
}

}  // namespace
