/*
 * Runs the text, name, number and comment fields on scripted keys and checks what they hand back,
 * the bells they ring and the cells they draw. type() queues the keys before the field is called,
 * and the field reads them until one ends it. A script without such a key ends in KeyScriptEnded
 * instead, which leaves the screen as it stood during editing, marker included. Results come back
 * twice: state.fieldText holds the text up to the cursor, while the caller's text is filled with
 * blanks to 132 characters, except by the number field.
 */
#include "core/entry_fields.h"

#include <string>

#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "tests/support/kolve_test.h"

namespace {

// An extended key as the keyboard gives it: 0, then its code.
std::string ext(unsigned char scan) {
    // A list of two characters keeps the leading zero; built from a C string, the text would end
    // at it.
    return std::string{'\0', static_cast<char>(scan)};
}

std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    // resize cuts as well as fills, so a text longer than the width would lose its end here.
    s.resize(width, ' ');
    return s;
}

std::string times(int n, std::string_view keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

}  // namespace

class EntryFieldsTest : public KolveTest {
  protected:
    // Starts with a value of its own, so a field that left it alone would fail the comparison. The
    // table tests reuse it: a later case starts with the result of the one before.
    Text<255> text{"old content"};

    void SetUp() override {
        KolveTest::SetUp();
        // readCommandKey records its key in these two. The fields must not, so the Z has to be
        // there afterwards.
        state.lastKey = 'Z';
        state.lastScan = 0;
    }
};

// ---- editTextField ----------------------------------------------------------

TEST_F(EntryFieldsTest, TextFieldSessions) {
    using enum FieldCharacters;
    struct Case {
        const char* name;
        FieldCharacters characters;
        std::string keys;
        std::string typed;
        int bells = 0;  // one for each character refused
    };
    // Bells count refused characters, not bytes: the 17 are eleven signs from + to |, five bytes
    // from tab to FF, and one ScanNoCharacter, which is two bytes long. At the limit, 43 X less
    // one by Backspace leave room for Y, and Z rings. The code 0x32 is also the character 2, so an
    // extended key read as two characters would show in the result. Literals are split after an
    // escape where a hex digit follows, or that digit would become part of the escape.
    const Case cases[] = {
        {"a path's small letters are upper-cased", Path, "c:\\atari\\xf\\xformer.exe\r",
         "C:\\ATARI\\XF\\XFORMER.EXE"},
        {"every character of a DOS name and a path", DosName, "09AZ !%&'()-./:?\\\r",
         "09AZ !%&'()-./:?\\"},
        {"every other character of a DOS name", DosName, "~_$#@!%^{}`\r", "~_$#@!%^{}`"},
        {"a DOS name's small letters are upper-cased", DosName, "game.atr\r", "GAME.ATR"},
        {"a file name takes no blank, wildcard or part of a path", FileName, "my ga?me:\\/.atr\r",
         "MYGAME.ATR", 5},
        {"a file name takes every other character of a DOS name", FileName, "~_$#@!%^{}`'()-.\r",
         "~_$#@!%^{}`'()-."},
        {"an alias and its folder", Path, "c:\\pitfa~1\\my_xf$\\xf.exe\r",
         "C:\\PITFA~1\\MY_XF$\\XF.EXE"},
        {"a DOS name takes nothing else, and says so", DosName,
         "+,;=*\"[]<>|\t\x7F\x80\x9C\xFF" + ext(ScanNoCharacter) + "\r", "", 17},
        {"a path takes every character a host name can show", Path,
         "games (a-z) [a], +;=\"*<>|\x82\x9C\r", "GAMES (A-Z) [A], +;=\"*<>|\x82\x9C"},
        {"a search keeps what was typed", Text,
         "Side A, needs BASIC; \"ok\" caf\x82 \x9C"
         "5\r",
         "Side A, needs BASIC; \"ok\" caf\x82 \x9C"
         "5"},
        {"control characters and characters the page lacks are refused", Text,
         "A\tB\x01\x7F" + ext(ScanNoCharacter) + "C\r", "ABC", 4},
        {"extended keys never count, nor their second code", DosName,
         ext(ScanRight) + ext(ScanHome) + ext(0x32) + "A\r", "A"},
        {"Backspace removes the last character", DosName, "AB\bC\r", "AC"},
        {"Backspace with nothing typed does nothing", Text, "\b\bA\r", "A"},
        {"ESC is ignored", Text,
         "A\x1b"
         "B\r",
         "AB"},
        {"Enter at once gives empty text", Path, "\r", ""},
        {"a 44th character is refused", Text, std::string(44, 'X') + "\r", std::string(43, 'X'), 1},
        {"Backspace at the limit makes room again", Path, std::string(43, 'X') + "\bYZ\r",
         std::string(42, 'X') + "Y", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putBlanks(1, 7, 80);
        setTextColour(LightMagenta);
        type(c.keys);
        // The bell count runs on through the table, so a case is judged by the difference.
        const int bellsBefore = console().bells;
        editTextField(43, text, 18, 7, c.characters);
        EXPECT_EQ(state.fieldText.str(), c.typed);
        // The fill goes to 132 although the limit typed against is 43.
        EXPECT_EQ(text.str(), padded(c.typed, 132));
        EXPECT_EQ(console().bells - bellsBefore, c.bells);
        // The row shows the text; the marker cell behind it is blanked.
        EXPECT_CELLS(18, 7, padded(c.typed, 44), LightMagenta, Black);
        EXPECT_EQ(state.lastKey, 'Z');
        EXPECT_EQ(state.lastScan, 0);
    }
}

// A set name or a disk name longer than its field is refused, never cut:
// the bell says so at the first character too many.
TEST_F(EntryFieldsTest, ACharacterPastTheLimitRingsTheBellAndChangesNothing) {
    setTextColour(LightMagenta);
    // The 12 characters up to R fit and X is the 13th. Column 34, behind them, was the marker's
    // cell and ends blank.
    type("ABCDEFGH.ATRX\r");
    editTextField(12, text, 22, 8, FieldCharacters::DosName);
    EXPECT_EQ(state.fieldText.str(), "ABCDEFGH.ATR");
    EXPECT_EQ(console().bells, 1);
    EXPECT_CELLS(22, 8, "ABCDEFGH.ATR ", LightMagenta, Black);
}

// A name field ends with Enter as a text field does, or goes back with
// Esc: then nothing typed is kept, nor drawn.
TEST_F(EntryFieldsTest, ANameFieldGoesBackWithEscAndKeepsNothing) {
    struct Case {
        const char* name;
        std::string keys;
        bool ended;
        std::string typed;
    } const cases[] = {
        {"Enter ends it", "ab\r", true, "AB"},
        {"Esc goes back", "ab\x1b", false, ""},
        {"Esc at once", "\x1b", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks the row, so that cells the field blanks can be told from cells it did not touch.
        put(1, 8, std::string(80, '#'), Cyan);
        setTextColour(LightMagenta);
        type(c.keys);
        EXPECT_EQ(editNameField(12, text, 22, 8, FieldCharacters::DosName), c.ended);
        EXPECT_EQ(state.fieldText.str(), c.typed);
        // After Esc the caller's text is 132 blanks, not its earlier value; a caller that still
        // needs that value must keep a copy.
        EXPECT_EQ(text.str(), padded(c.typed, 132));
        // The cells typed into and the marker's.
        const int cells = static_cast<int>(c.keys.size());
        // In these cases the number of keys equals the number of cells: ab and its ending key make
        // 3, as do two letters and the marker. A case with Backspace or a refused character would
        // break that.
        EXPECT_EQ(screenText(22, 8, cells), padded(c.typed, static_cast<std::size_t>(cells)));
        EXPECT_EQ(screenText(21, 8, 1), "#");
        // The ending key is taken from the queue as well, so it cannot reach whatever reads next.
        EXPECT_TRUE(console().keys.empty());
    }
}

TEST_F(EntryFieldsTest, TextFieldMarkerFollowsTheTextInTheCallersColour) {
    setTextColour(LightRed);
    type("ab");
    EXPECT_THROW(editTextField(43, text, 23, 9, FieldCharacters::Text), KeyScriptEnded);
    EXPECT_CELLS(23, 9, "ab_", LightRed, Black);
}

TEST_F(EntryFieldsTest, TextFieldStartsEmptyWithTheMarkerInCellOne) {
    setTextColour(LightMagenta);
    EXPECT_THROW(editTextField(43, text, 18, 7, FieldCharacters::Path), KeyScriptEnded);
    // The first cell shows the marker, not the o of the old content: the field does not open on
    // the value passed in.
    EXPECT_CELLS(18, 7, "_", LightMagenta, Black);
}

TEST_F(EntryFieldsTest, TextFieldAtItsLimitKeepsTheMarkerInTheFortyFourthCell) {
    put(1, 7, std::string(80, '#'), Cyan);
    setTextColour(LightMagenta);
    type(std::string(44, 'X'));
    EXPECT_THROW(editTextField(43, text, 18, 7, FieldCharacters::Path), KeyScriptEnded);
    // The 44th X is refused, so the marker stays in column 61 (18 + 43), the field's last cell,
    // and the neighbours on both sides keep their #.
    EXPECT_EQ(screenText(18, 7, 44), std::string(43, 'X') + "_");
    EXPECT_EQ(screenText(62, 7, 1), "#") << "the field draws 44 cells and no more";
    EXPECT_EQ(screenText(17, 7, 1), "#");
}

// ---- editNumberField ----------------------------------------------------------

TEST_F(EntryFieldsTest, NumberFieldSessions) {
    struct Case {
        const char* name;
        std::string keys;
        std::string digits;
        int bells = 0;
    };
    // The five bells of 1Ab-+ 2 are for A, b, the two signs and the blank. Here too 0x32 would
    // pass for the digit 2 if an extended key's code were read by itself.
    const Case cases[] = {
        {"four digits", "0100\r", "0100"},
        {"a fifth digit is refused", "12345\r", "1234", 1},
        {"letters and signs are refused", "1Ab-+ 2\r", "12", 5},
        {"Enter alone gives empty text", "\r", ""},
        {"Backspace removes the last digit", "12\b3\r", "13"},
        {"Backspace with nothing typed does nothing", "\b5\r", "5"},
        {"ESC is ignored",
         "1\x1b"
         "2\r",
         "12"},
        {"an extended key's code is no digit", ext(0x32) + ext(ScanF1) + "7\r", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(39, 22, "XXXXXX", Yellow);
        setTextColour(LightMagenta);
        type(c.keys);
        const int bellsBefore = console().bells;
        editNumberField(4, text, 39, 22);
        EXPECT_EQ(console().bells - bellsBefore, c.bells);
        EXPECT_EQ(state.fieldText.str(), c.digits);
        // Unlike the text field, the digits come back without blanks behind them, so the length
        // tells how many were kept.
        EXPECT_EQ(text.str(), c.digits);
        // Where Enter is the sole key the cells are not compared. In the other cases the five
        // cells hold digits and blanks, with no X left.
        if (c.keys != "\r") {
            EXPECT_CELLS(39, 22, padded(c.digits, 5), LightMagenta, Black);
        }
        EXPECT_EQ(state.lastKey, 'Z');
    }
}

TEST_F(EntryFieldsTest, NumberFieldDrawsFourCellsABlankAndTheMarker) {
    put(39, 22, "XXXXXXX", Yellow);
    setTextColour(LightMagenta);
    type("12");
    EXPECT_THROW(editNumberField(4, text, 39, 22), KeyScriptEnded);
    // The field has five cells, four for digits and one for the marker behind the fourth: columns
    // 39 to 43, so the X in 44 stays.
    EXPECT_CELLS(39, 22, "12_  ", LightMagenta, Black);
    EXPECT_EQ(screenText(44, 22, 1), "X");
}

// ---- editCommentField ----------------------------------------------------------

TEST_F(EntryFieldsTest, CommentFieldSessions) {
    const std::string full = times(12, "ABCDEFGHIJK");  // 132 characters
    struct Case {
        const char* name;
        std::string comment;
        std::string keys;
        std::string fieldText;
        std::string text;
        int bells = 0;
    };
    // The field text runs from the first cell to the cursor; the text covers all 132 cells. Typing
    // xy over ABCDEF gives xy and xyCDEF. Three Downs and an Up go from cell 0 to 44, 88, 88 and
    // back to 44, so 44 cells come back. Five Rights and two Lefts stand on cell 3; Backspace then
    // blanks from cell 2 on and leaves AB. Esc ends this field, where the text field ignores it;
    // Enter ends it from the third row or from the parking cell behind the last one.
    const Case cases[] = {
        {"ESC at once returns a full comment unchanged", full, "\x1b", "", full},
        {"NONE ENTERED! opens empty", NoComment, "hello\x1b", "hello", padded("hello", 132)},
        {"typing overwrites, never inserts", "ABCDEF", "xy\x1b", "xy", padded("xyCDEF", 132)},
        {"what was typed, every character and case kept", NoComment,
         "Side A, needs BASIC; [a] *+=<>|\"\x1b", "Side A, needs BASIC; [a] *+=<>|\"",
         padded("Side A, needs BASIC; [a] *+=<>|\"", 132)},
        {"letters of the upper half as their bytes", NoComment,
         "\x82\x84\xA4\x9C"
         "\x1b",
         "\x82\x84\xA4\x9C", padded("\x82\x84\xA4\x9C", 132)},
        {"control characters and characters the page lacks are refused", "AB",
         "\t\x01" + ext(ScanNoCharacter) + "\x1A\x7F" + "C\x1b", "C", padded("CB", 132), 5},
        {"every character of a DOS name", NoComment, "~_$#@!%^{}`\x1b", "~_$#@!%^{}`",
         padded("~_$#@!%^{}`", 132)},
        {"Enter moves to the second row, then the third, then ends", NoComment,
         "0123456789\r"
         "A\r"
         "B\r",
         std::string("0123456789") + std::string(34, ' ') + "A" + std::string(43, ' ') + "B",
         padded(std::string("0123456789") + std::string(34, ' ') + "A" + std::string(43, ' ') + "B",
                132)},
        {"Enter on the third row ends at once", NoComment, "\r\r\r", std::string(88, ' '),
         std::string(132, ' ')},
        {"Backspace blanks from the character before the cursor to the end", "ABCDEFGHIJ",
         times(5, ext(ScanRight)) + times(2, ext(ScanLeft)) + "\b\x1b", "AB", padded("AB", 132)},
        {"Backspace at the start does nothing", "ABC", "\b\x1b", "", padded("ABC", 132)},
        {"Right 132 times parks the cursor; Enter there ends", full,
         times(132, ext(ScanRight)) + "\r", full, full},
        {"typing after the last cell is refused", NoComment, std::string(133, 'Q') + "\r",
         std::string(132, 'Q'), std::string(132, 'Q'), 1},
        {"Down stops on the third row, Up goes back", "ABC",
         times(3, ext(ScanDown)) + ext(ScanUp) + "\x1b", padded("ABC", 44), padded("ABC", 132)},
        {"Left and Up at the start stay there", "ABC", ext(ScanLeft) + ext(ScanUp) + "Z\x1b", "Z",
         padded("ZBC", 132)},
        {"a longer comment is cut to 132 cells", full + "TAIL", "\x1b", "", full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comment to edit comes from the state, not from text, which takes the result. A
        // comment equal to NoComment opens as blank cells.
        state.selectedComment = c.comment;
        type(c.keys);
        const int bellsBefore = console().bells;
        // Three rows of 44 cells: cell n, counted from 0, stands in column 26 + n % 44 of row 9 +
        // n / 44. Cell 50 is in column 32 of row 10.
        editCommentField(132, text, 26, 9);
        EXPECT_EQ(console().bells - bellsBefore, c.bells);
        EXPECT_EQ(state.fieldText.str(), c.fieldText);
        EXPECT_EQ(text.str(), c.text);
        // Every cell ends white: the cursor cell is drawn once more in its own colour.
        EXPECT_CELLS(26, 9, c.text.substr(0, 44), White, Black);
        EXPECT_CELLS(26, 10, c.text.substr(44, 44), White, Black);
        EXPECT_CELLS(26, 11, c.text.substr(88, 44), White, Black);
        // Column 70 of the last row is the parking cell behind the 132; it too must end blank and
        // white.
        EXPECT_CELLS(70, 11, " ", White, Black);
        EXPECT_EQ(state.lastKey, 'Z');
    }
}

TEST_F(EntryFieldsTest, CommentMarkerOnAnEmptyCommentIsAnUnderscoreAtFirst) {
    state.selectedComment = NoComment;
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    EXPECT_CELLS(26, 9, "_", LightRed, Black);
    EXPECT_CELLS(27, 9, std::string(43, ' '), White, Black);
}

TEST_F(EntryFieldsTest, CommentMarkerBackOnABlankFirstCellIsALightRedBlank) {
    state.selectedComment = NoComment;
    type(ext(ScanRight) + ext(ScanLeft));
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    // Coming back with Left shows the blank cell itself in light red; the underscore of the
    // freshly opened field does not return here.
    EXPECT_CELLS(26, 9, " ", LightRed, Black);
    EXPECT_CELLS(27, 9, " ", White, Black);
}

TEST_F(EntryFieldsTest, CommentMarkerShowsTheCharacterUnderTheCursor) {
    state.selectedComment = "ABC";
    type(ext(ScanRight));
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    EXPECT_CELLS(26, 9, "A", White, Black);
    // A letter under the cursor is recoloured, not hidden by an underscore, and the cell just left
    // is white again.
    EXPECT_CELLS(27, 9, "B", LightRed, Black);
    EXPECT_CELLS(28, 9, "C", White, Black);
}

TEST_F(EntryFieldsTest, CommentMarkerOnABlankCellIsAnUnderscore) {
    state.selectedComment = "AB";
    type(ext(ScanRight) + ext(ScanRight));
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    // Reached by moving right, a blank cell does get the underscore, unlike the first cell after a
    // move back.
    EXPECT_CELLS(28, 9, "_", LightRed, Black);
}

TEST_F(EntryFieldsTest, CommentEnterOnTheFirstRowMovesTheMarkerToTheSecondRow) {
    state.selectedComment = NoComment;
    type("0123456789\r");
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    EXPECT_CELLS(26, 10, "_", LightRed, Black);
    // Column 36 held the marker after ten digits (26 + 10); Enter must clear it there when the
    // cursor goes to the next row.
    EXPECT_CELLS(36, 9, " ", White, Black);
}

TEST_F(EntryFieldsTest, CommentEnterOnTheSecondRowMovesTheMarkerToTheThirdRow) {
    state.selectedComment = NoComment;
    type("\r\r");
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    // Two Enters take the cursor from cell 0 to 44 and then to 88, the start of row 11.
    EXPECT_CELLS(26, 11, "_", LightRed, Black);
}

TEST_F(EntryFieldsTest, CommentCursorParksAtColumnSeventyRowEleven) {
    state.selectedComment = NoComment;
    type(times(132, ext(ScanRight)));
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    // 132 steps from cell 0 end one past the last cell, which is column 69. The cursor does not
    // wrap to a row 12 but stands beside the third row, in column 70.
    EXPECT_CELLS(70, 11, "_", LightRed, Black);
    EXPECT_CELLS(69, 11, " ", White, Black);
}

TEST_F(EntryFieldsTest, CommentBackspaceFromTheParkingCellBlanksIt) {
    state.selectedComment = std::string(132, 'W');
    type(times(132, ext(ScanRight)) + "\b");
    EXPECT_THROW(editCommentField(132, text, 26, 9), KeyScriptEnded);
    EXPECT_CELLS(70, 11, " ", White, Black);
    // Cell 132 is blanked and the marker stands on it.
    EXPECT_CELLS(69, 11, "_", LightRed, Black);
    // Backspace takes the one cell before the cursor, so 43 of the row's 44 cells keep their W,
    // columns 26 to 68.
    EXPECT_CELLS(26, 11, std::string(43, 'W'), White, Black);
}
