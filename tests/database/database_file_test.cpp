/*
 * Checks how KOLVE.DAT is created and how the comment stored for a disk name is read back, with
 * each test writing the raw bytes it needs. Input goes in through the file and state.selectedName,
 * and the result comes out in state.selectedComment, so the name must be set before lookupComment
 * is called. The tables fix the rules of a line: the name is compared over at most 11 characters,
 * the comment is columns 19 to 150, a CR ends the line and 1Ah ends the file.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "database/database.h"
#include "tests/database/database_fixture.h"

// ---- createDatabase -------------------------------------------------------

TEST_F(DatabaseTest, CreateWritesTheHeaderLineAlone) {
    createDatabase();
    std::string bytes = readDatabase();
    // The 152 bytes are 19 of title, 131 full stops and CR LF, so the four bytes from offset 148
    // are two stops and the line end.
    EXPECT_EQ(bytes.size(), 152u);
    EXPECT_EQ(bytes, header());
    EXPECT_EQ(bytes.substr(0, 19), "KOLVE Database File");
    EXPECT_EQ(bytes.substr(148), "..\r\n");
}

TEST_F(DatabaseTest, CreateEmptiesAnExistingFile) {
    // The old file is 152 + 153 = 305 bytes long, so equality with the header alone shows that the
    // rest was cut off.
    writeDatabase(header() + record("GAMES.ATR", "OLD"));
    createDatabase();
    EXPECT_EQ(readDatabase(), header());
}

TEST_F(DatabaseTest, CreatedFileHoldsNoComment) {
    createDatabase();
    state.selectedName = "GAMES.ATR";
    lookupComment();
    EXPECT_EQ(state.selectedComment, "NONE ENTERED!");
}

// ---- lookupComment --------------------------------------------------------

TEST_F(DatabaseTest, LookupCases) {
    struct Case {
        const char* name;
        std::string file;
        std::string selectedName;
        std::string expected;
    };
    // The line has 8 + 10 + 132 + 2 + 48 = 200 characters before its CR. The comment ends at
    // column 150, so neither the xx in columns 151 and 152 nor the T's may show up, and the T's
    // must not be taken for the next line.
    const std::string longLine = std::string("LONG.ATR").append(10, ' ') + std::string(132, 'L') +
                                 "xx" + std::string(48, 'T') + "\r";
    const Case cases[] = {
        {"header only", header(), "GAMES.ATR", "NONE ENTERED!"},
        {"a record found", header() + record("OTHER.ATR", "NO") + record("GAMES.ATR", "FUN"),
         "GAMES.ATR", comment132("FUN")},
        {"two records of one name: the first wins",
         header() + record("GAMES.ATR", "FIRST") + record("GAMES.ATR", "SECOND"), "GAMES.ATR",
         comment132("FIRST")},
        {"a 12-character name matches on 11", header() + record("ABCDEFGH.ATX", "ELEVEN"),
         "ABCDEFGH.ATR", comment132("ELEVEN")},
        {"upper and lower case differ", header() + record("games.atr", "SMALL"), "GAMES.ATR",
         "NONE ENTERED!"},
        {"a shorter name is a prefix key", header() + record("GAMES.ATR", "PREFIX"), "GAMES.AT",
         comment132("PREFIX")},
        {"a line shorter than the key does not match", header() + "GAMES\r", "GAMES.ATR",
         "NONE ENTERED!"},
        {"a line shorter than column 19 gives no characters", header() + "GAMES.ATR  x\r",
         "GAMES.ATR", ""},
        {"a short comment line gives what it has",
         header() + "GAMES.ATR" + std::string(9, ' ') + "SHORT\r", "GAMES.ATR", "SHORT"},
        {"a CR LF record is read like a CR record",
         header() + record("FIRST.ATR", "ONE", "\r\n") + record("SECOND.ATR", "TWO"), "SECOND.ATR",
         comment132("TWO")},
        {"the CR LF record itself", header() + record("FIRST.ATR", "ONE", "\r\n"), "FIRST.ATR",
         comment132("ONE")},
        {"a long line is read to its 152nd character", header() + longLine, "LONG.ATR",
         std::string(132, 'L')},
        {"the rest of a long line is skipped with its end",
         header() + longLine + record("NEXT.ATR", "N"), "NEXT.ATR", comment132("N")},
        {"1Ah hides the records behind it",
         header() + record("FRONT.ATR", "SEEN") + "\x1A" + record("BEHIND.ATR", "HIDDEN"),
         "BEHIND.ATR", "NONE ENTERED!"},
        {"1Ah inside a line ends it and the file",
         header() + "CUT.ATR" + std::string(11, ' ') + "HALF\x1A" + "REST\r" +
             record("AFTER.ATR", "X"),
         "AFTER.ATR", "NONE ENTERED!"},
        {"the comment before a 1Ah is kept",
         header() + "CUT.ATR" + std::string(11, ' ') + "HALF\x1A", "CUT.ATR", "HALF"},
        {"the header never matches an image", header(), "KOLVE.ATR", "NONE ENTERED!"},
        {"an empty name matches nothing", header() + record("GAMES.ATR", "ANY"), "",
         "NONE ENTERED!"},
        {"a file without the header", record("GAMES.ATR", "BARE"), "GAMES.ATR", comment132("BARE")},
        {"an empty file", "", "GAMES.ATR", "NONE ENTERED!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(c.file);
        state.selectedName = c.selectedName;
        // No case expects this value, so a lookup that leaves the field untouched fails even where
        // the expected comment is empty.
        state.selectedComment = "stale";
        lookupComment();
        EXPECT_EQ(state.selectedComment.view(), c.expected);
        EXPECT_EQ(readDatabase(), c.file) << "the lookup never writes";
    }
}

TEST_F(DatabaseTest, LookupKeepsEveryByteOfTheComment) {
    // The length is given because the NUL in second place would otherwise end the text after A. CR
    // and 1Ah are left out, since they end a line.
    std::string comment("A\0B\x07\x08\n\xFF\xDB", 8);
    writeDatabase(header() + record("BYTES.ATR", comment));
    state.selectedName = "BYTES.ATR";
    lookupComment();
    EXPECT_EQ(state.selectedComment.view(), comment132(comment));
}

TEST_F(DatabaseTest, LookupSurvivesGarbage) {
    struct Case {
        const char* name;
        std::string file;
        std::string selectedName;
        std::string expected;
    };
    std::string noise;
    // 7919 is odd, so each run of 256 bytes holds every byte value once. The first byte is 13, a
    // CR, and the first 1Ah (26) comes at i = 195, where the file ends for the reader.
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>((i * 7919 + 13) % 256));
    const std::string tenMegabytes(10 * 1024 * 1024, 'A');
    // A lone LF does not end a line: the last case is one line of 12 characters, which matches the
    // name but stops before column 19, so its comment is empty.
    const Case cases[] = {
        {"binary garbage", noise, "GAMES.ATR", "NONE ENTERED!"},
        {"NUL bytes only", std::string(5000, '\0'), "GAMES.ATR", "NONE ENTERED!"},
        {"NUL bytes match a name of NULs", std::string(5000, '\0'), std::string(11, '\0'),
         std::string(132, '\0')},
        {"10 MB without a CR, no match", tenMegabytes, "GAMES.ATR", "NONE ENTERED!"},
        {"10 MB without a CR, matching its start", tenMegabytes, std::string(12, 'A'),
         std::string(132, 'A')},
        {"LF-only lines run together", std::string("GAMES.ATR\nx\n"), "GAMES.ATR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(c.file);
        state.selectedName = c.selectedName;
        lookupComment();
        EXPECT_EQ(state.selectedComment.view(), c.expected);
    }
}

TEST_F(DatabaseTest, LookupOfARemovedFileEndsWithFileNotFound) {
    writeDatabase(header());
    std::filesystem::remove(databaseFile());
    state.selectedName = "GAMES.ATR";
    // The end of the program arrives as a thrown ProgramEnded, so its exit code and report can be
    // examined. FAIL leaves the test if the lookup returns normally.
    try {
        lookupComment();
        FAIL() << "the lookup went on without its file";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, 2);
        EXPECT_EQ(end.report.substr(0, 18), "Runtime error 002 ");
    }
}

TEST_F(DatabaseTest, LookupReadsAReadOnlyFile) {
    writeDatabase(header() + record("GAMES.ATR", "READ ONLY"));
    // Without write permission, a lookup that opened the file for writing as well would be refused
    // under an ordinary user account.
    ASSERT_EQ(chmod(databaseFile().c_str(), 0444), 0);
    state.selectedName = "GAMES.ATR";
    lookupComment();
    EXPECT_EQ(state.selectedComment.view(), comment132("READ ONLY"));
}
