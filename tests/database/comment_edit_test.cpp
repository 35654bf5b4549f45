#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "database/database.h"
#include "tests/database/database_fixture.h"

class CommentEditTest : public DatabaseTest {
  protected:
    // The C key as the main loop runs it: the panel's lookup has left the
    // comment of the highlighted image, then the editor runs on its keys.
    void editWith(std::string_view name, std::string_view keys) {
        state.selectedName = name;
        // The editor opens on whatever comment is in the state, so without this lookup it would
        // start from that of an earlier image.
        lookupComment();
        type(keys);
        editComment();
        // Keys left mean the field closed sooner than the test intended, and they would go into
        // the next edit.
        EXPECT_TRUE(console().keys.empty()) << "keys left over";
    }
};

TEST_F(CommentEditTest, RewritesTheRecordInPlace) {
    const std::string before = header() + record("OTHER.ATR", "NOT THIS") +
                               record("GAMES.ATR", "OLD COMMENT") + record("LAST.XFD", "NOR THIS");
    writeDatabase(before);
    // Typing overwrites, so NEW replaces OLD and the rest of the old comment stays.
    editWith("GAMES.ATR", "NEW\x1B");
    std::string after = readDatabase();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after, header() + record("OTHER.ATR", "NOT THIS") +
                         record("GAMES.ATR", "NEW COMMENT") + record("LAST.XFD", "NOR THIS"));
}

// What was typed is what KOLVE.DAT holds: every printable character in its
// own case, a letter of the upper half of code page 437 as its byte; what
// the field refuses rings the bell and leaves no byte behind, so nothing
// can break a record's line.
TEST_F(CommentEditTest, StoresWhatWasTypedByteForByte) {
    struct Case {
        const char* name;
        std::string keys;
        std::string stored;  // the comment columns of the record
        int bells = 0;
    };
    const Case cases[] = {
        {"a comma and small letters", "Side A, needs BASIC\x1B", "Side A, needs BASIC"},
        {"every character the field used to drop", ",;\"[]*+=<>|\x1B", ",;\"[]*+=<>|"},
        // e acute, a umlaut, n tilde and the pound sign as the keyboard gives them.
        {"letters of code page 437 as their bytes",
         "caf\x82 M\x84"
         "dchen Espa\xA4"
         "a \x9C"
         "5\x1B",
         "caf\x82 M\x84"
         "dchen Espa\xA4"
         "a \x9C"
         "5"},
        {"a CR, a 1Ah, a LF and a tab are refused", "A\x1A\n\tB\x1B", "AB", 3},
        {"a character the page lacks is refused", std::string("A") + '\0' + "\xFF" + "B\x1B", "AB",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(header() + record("GAMES.ATR", ""));
        const int bellsBefore = console().bells;
        editWith("GAMES.ATR", c.keys);
        EXPECT_EQ(console().bells - bellsBefore, c.bells);
        EXPECT_EQ(readDatabase(), header() + record("GAMES.ATR", c.stored));
        lookupComment();
        EXPECT_EQ(state.selectedComment.view(), comment132(c.stored));
    }
}

TEST_F(CommentEditTest, AppendsExactlyOneRecordForANewImage) {
    const std::string before = header() + record("OTHER.ATR", "THERE");
    writeDatabase(before);
    editWith("NEWGAME.ATR", "HELLO\x1B");
    std::string after = readDatabase();
    // A record is 153 bytes: 18 for the padded name, 132 for the comment, two blanks and the CR.
    ASSERT_EQ(after.size(), before.size() + 153);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size()), record("NEWGAME.ATR", "HELLO"));
    EXPECT_EQ(after.back(), '\r');
    EXPECT_EQ(after.substr(after.size() - 3), "  \r") << "columns 151 and 152 stay blank";
}

TEST_F(CommentEditTest, EscapeAtOnceStoresBlanksForANewImage) {
    writeDatabase(header());
    // ESC closes the field but does not cancel the store, so a record of blanks appears and the
    // image now counts as having a comment.
    editWith("BLANK.ATR", "\x1B");
    EXPECT_EQ(readDatabase(), header() + record("BLANK.ATR", ""));
    lookupComment();
    EXPECT_EQ(state.selectedComment.view(), std::string(132, ' ')) << "no longer NONE ENTERED!";
}

TEST_F(CommentEditTest, EscapeAtOnceRewritesTheUnchangedRecord) {
    const std::string before = header() + record("GAMES.ATR", "KEEP ME");
    writeDatabase(before);
    editWith("GAMES.ATR", "\x1B");
    EXPECT_EQ(readDatabase(), before);
}

TEST_F(CommentEditTest, AnotherExtensionGetsItsOwnRecord) {
    const std::string before = header() + record("GAMES.ATR", "THE ATR ONE");
    writeDatabase(before);
    editWith("GAMES.XFD", "XFD\x1B");
    EXPECT_EQ(state.fieldText, "XFD");
    EXPECT_EQ(screenText(26, 9, 12), "XFD         ") << "the field opened blank";
    EXPECT_EQ(readDatabase(), before + record("GAMES.XFD", "XFD"));
}

TEST_F(CommentEditTest, TheAppendedRecordIsRewrittenNextTime) {
    writeDatabase(header());
    editWith("GAMES.ATR", "FIRST\x1B");
    const std::size_t length = readDatabase().size();
    editWith("GAMES.ATR", "SECOND\x1B");
    EXPECT_EQ(readDatabase().size(), length);
    EXPECT_EQ(readDatabase(), header() + record("GAMES.ATR", "SECOND"));
}

TEST_F(CommentEditTest, TwelveCharacterNameRewritesTheRecordOfItsKey) {
    // The names differ just in their twelfth character and still match; the stored name becomes
    // the edited one. CHANGED covers the seven characters SHOWN F, so OR BOTH remains.
    writeDatabase(header() + record("ABCDEFGH.ATX", "SHOWN FOR BOTH"));
    editWith("ABCDEFGH.ATR", "CHANGED\x1B");
    EXPECT_EQ(readDatabase(), header() + record("ABCDEFGH.ATR", "CHANGEDOR BOTH"));
}

TEST_F(CommentEditTest, TheFieldTakes132CharactersAtColumn26Row9) {
    writeDatabase(header());
    std::string typed;
    // The repeating alphabet gives away a row that begins at the wrong cell; of the 140 characters
    // the last eight are refused.
    for (int i = 0; i < 140; ++i) typed.push_back(static_cast<char>('A' + i % 26));
    editWith("FULL.ATR", typed + "\x1B");
    EXPECT_EQ(screenText(26, 9, 44), typed.substr(0, 44));
    EXPECT_EQ(screenText(26, 11, 44), typed.substr(88, 44));
    EXPECT_EQ(readDatabase(), header() + record("FULL.ATR", typed.substr(0, 132)));
}

// Lines before the record that the line-position count would misplace: the
// record is still rewritten where it truly begins.
TEST_F(CommentEditTest, RewritesAtTheTrueStartOfTheLine) {
    struct Case {
        const char* name;
        std::string before;  // the bytes ahead of the record
        std::string end;     // the record's line end
        std::string after;   // the bytes behind it
    };
    // Counting 153 bytes for a line goes wrong as soon as one has another length: behind NOTE and
    // its CR, five bytes, the record would be placed 148 bytes too far. The record also keeps its
    // own line end, CR or CR LF.
    const Case cases[] = {
        {"the standard layout", header() + record("ONE.ATR", "1"), "\r", record("TWO.ATR", "2")},
        {"a CR LF record before it", header() + record("ONE.ATR", "1", "\r\n"), "\r",
         record("TWO.ATR", "2")},
        {"a line of 200 characters before it", header() + std::string(200, 'W') + "\r", "\r",
         record("TWO.ATR", "2")},
        {"a short line before it", header() + "NOTE\r", "\r", ""},
        {"an empty line before it", header() + "\r", "\r", ""},
        {"a longer header", "KOLVE Database File" + std::string(140, '.') + "\r\n", "\r", ""},
        {"no header at all", "", "\r", record("TWO.ATR", "2")},
        {"the record itself ends in CR LF", header(), "\r\n", record("TWO.ATR", "2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(c.before + record("GAMES.ATR", "OLD", c.end) + c.after);
        editWith("GAMES.ATR", "NEW\x1B");
        EXPECT_EQ(readDatabase(), c.before + record("GAMES.ATR", "NEW", c.end) + c.after);
    }
}

// A matching line that the new record would overrun: it and everything
// behind it stay as they are, and the record goes to the end of the file.
// (A matching line that runs on past 152 characters is rewritten: below.)
TEST_F(CommentEditTest, NeverWritesOverAnotherLine) {
    struct Case {
        const char* name;
        std::string file;
    };
    const std::string name = std::string("GAMES.ATR").append(9, ' ');
    // The padded name and SHORT make 23 characters, so a record of 152 would run on into NEXT.ATR.
    // A 1Ah ends a DOS text, and what lies behind it has to stay untouched as well.
    const Case cases[] = {
        {"a short line of the name", header() + name + "SHORT\r" + record("NEXT.ATR", "KEEP")},
        {"a line of the name cut by 1Ah",
         header() + name + "CUT\x1A" + record("NEXT.ATR", "HIDDEN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(c.file);
        state.selectedName = "GAMES.ATR";
        // The comment is set by hand instead of looked up, so the field opens blank and the
        // expected record holds NEW alone.
        state.selectedComment = NoComment;
        type("NEW\x1B");
        editComment();
        EXPECT_EQ(readDatabase(), c.file + record("GAMES.ATR", "NEW"));
    }
}

// Whatever the last line of the file looks like, the stored record begins
// a line of its own, so the next lookup finds it, and every byte before it
// stays.
TEST_F(CommentEditTest, ANewRecordIsFoundWhateverTheLastLineLooksLike) {
    struct Case {
        const char* name;
        std::string file;
        std::string between;  // what the store puts before the record
    };
    const std::string one = header() + record("ONE.ATR", "1");
    std::string lfOnly = "KOLVE Database File" + std::string(131, '.') + "\n";
    lfOnly += record("ONE.ATR", "1", "\n");
    // A CR goes in front when the last line has none, even if it ends in LF; otherwise the record
    // would be the tail of that line and not be found. Behind a CR or CR LF, or in an empty file,
    // nothing is needed.
    const Case cases[] = {
        {"a last line of 200 characters without a CR", one + std::string(200, 'X'), "\r"},
        {"a last line of 152 characters without a CR", one + std::string(152, 'X'), "\r"},
        {"a last line of 153 characters without a CR", one + std::string(153, 'X'), "\r"},
        {"a last line of 400 characters without a CR", one + std::string(400, 'X'), "\r"},
        {"a short last line without a CR", one + "NOTE", "\r"},
        {"a file of LF line ends", lfOnly, "\r"},
        {"a last line of 200 characters with its CR", one + std::string(200, 'X') + "\r", ""},
        {"a last record in CR LF", header() + record("ONE.ATR", "1", "\r\n"), ""},
        {"the header alone", header(), ""},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(c.file);
        editWith("HELLO.ATR", "HELLO\x1B");
        EXPECT_EQ(readDatabase(), c.file + c.between + record("HELLO.ATR", "HELLO"));
        state.selectedName = "HELLO.ATR";
        lookupComment();
        EXPECT_EQ(state.selectedComment.view(), comment132("HELLO"));
        // A second store finds the first one's record and rewrites it.
        editWith("HELLO.ATR", "AGAIN\x1B");
        EXPECT_EQ(readDatabase(), c.file + c.between + record("HELLO.ATR", "AGAIN"));
    }
}

// A matching line longer than a record: its first 152 characters are what
// every reader takes as the record, so those are rewritten and the rest of
// the line stays.
TEST_F(CommentEditTest, ALineThatRunsOnGetsTheRecordInItsFirst152Characters) {
    const std::string name = std::string("GAMES.ATR").append(9, ' ');
    const std::string oldLine = name + std::string(180, 'L');
    const std::string tails[] = {"\r" + record("NEXT.ATR", "KEEP"), ""};
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail.empty() ? "the last line" : "a line before another record");
        writeDatabase(header() + oldLine + tail);
        editWith("GAMES.ATR", "NEW\x1B");
        // The field opens on the old comment, the line's characters 19 to 150.
        const std::string comment = "NEW" + std::string(129, 'L');
        // Of the line's 198 characters the record takes 152, with blanks in 151 and 152 where the
        // old line had L; the other 46 follow unchanged.
        std::string expected = record("GAMES.ATR", comment);
        expected.pop_back();  // the line's own characters follow, not a CR
        EXPECT_EQ(readDatabase(), header() + expected + oldLine.substr(152) + tail);
        lookupComment();
        EXPECT_EQ(state.selectedComment.view(), comment);
    }
}

TEST_F(CommentEditTest, ACutOffLastRecordIsCompletedInPlace) {
    const std::string before = header() + record("ONE.ATR", "1");
    // Unlike a short line in the middle of the file, this one has nothing behind it, so the record
    // may grow past its end. WHOLE covers five characters, HALF and a blank.
    writeDatabase(before + "GAMES.ATR" + std::string(9, ' ') + "HALF A COMM");
    editWith("GAMES.ATR", "WHOLE\x1B");
    EXPECT_EQ(readDatabase(), before + record("GAMES.ATR", "WHOLEA COMM"));
}

TEST_F(CommentEditTest, AStoredRecordIsAlwaysOneLine) {
    writeDatabase(header());
    state.selectedName = "ODD.ATR";
    // A CR inside the comment would split the record and a 1Ah would end the file for a DOS text
    // reader, so both are stored as blanks.
    state.selectedComment = std::string(
        "A\rB\x1A"
        "C");
    type("\x1B");
    editComment();
    EXPECT_EQ(readDatabase(), header() + record("ODD.ATR", "A B C"));
}

TEST_F(CommentEditTest, AnEmptyNameWritesNothing) {
    const std::string before = header() + record("GAMES.ATR", "UNTOUCHED");
    writeDatabase(before);
    state.selectedName = "";
    state.selectedComment = NoComment;
    // No keys are queued here: the editor has to return before it asks for one.
    editComment();
    EXPECT_EQ(console().reads, 0) << "no field was opened";
    EXPECT_EQ(readDatabase(), before);
}

TEST_F(CommentEditTest, AReadOnlyFileEndsWithAccessDeniedBeforeAnyWrite) {
    const std::string before = header() + record("GAMES.ATR", "OLD");
    // One name has a record and the other has none, so both the rewrite and the append are tried.
    for (const char* name : {"GAMES.ATR", "NEW.ATR"}) {
        SCOPED_TRACE(name);
        writeDatabase(before);
        ASSERT_EQ(chmod(databaseFile().c_str(), 0444), 0);
        state.selectedName = name;
        lookupComment();
        type("CHANGED\x1B");
        try {
            editComment();
            FAIL() << "a read-only file was written";
        } catch (const ProgramEnded& end) {
            // DOS error 5 is access denied, and the program passes the same number on as its exit
            // code.
            EXPECT_EQ(end.exitCode, 5);
            EXPECT_EQ(end.report.substr(0, 18), "Runtime error 005 ");
        }
        // The write permission comes back so that writeDatabase can fill the file again in the
        // next round.
        ASSERT_EQ(chmod(databaseFile().c_str(), 0644), 0);
        EXPECT_EQ(readDatabase(), before);
    }
}

TEST_F(CommentEditTest, ARemovedFileEndsWithFileNotFound) {
    writeDatabase(header());
    state.selectedName = "GAMES.ATR";
    lookupComment();
    // The file goes after the lookup, so it is the store that meets the missing file.
    std::filesystem::remove(databaseFile());
    type("GONE\x1B");
    try {
        editComment();
        FAIL() << "the editor went on without its file";
    } catch (const ProgramEnded& end) {
        // DOS error 2 is file not found. The database check at start-up creates a missing file;
        // the editor must not.
        EXPECT_EQ(end.exitCode, 2);
    }
    EXPECT_FALSE(std::filesystem::exists(databaseFile())) << "nothing was created";
}
