// The scan for a line by its first bytes: on every fixture it finds the line
// that reading line by line finds, and leaves the reader where that does.
#include <string>

#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"
#include "tests/support/line_scan.h"

// Found where gtest looks for it, beside LineFound.
std::ostream& operator<<(std::ostream& out, const LineFound& f) {
    // The size is printed because a missing or extra trailing blank in a padded record cannot be
    // seen in the text.
    return out << "line \"" << f.line << "\" (" << f.line.size() << " bytes), position "
               << f.position << (f.atEnd ? ", at the end" : "");
}

namespace {

using TextReadTest = KolveTest;

// Records of 152 characters, each ended by a lone CR, behind a header ended
// by CR LF, as the database keeps them; or each ended by CR LF, as a DOS
// editor leaves them.
std::string records(int count, int width = 152, std::string_view lineEnd = "\r") {
    // The header takes 150 + 2 = 152 bytes, so record i begins at 152 + i * (width + size of the
    // line end). breakingRecord relies on this.
    std::string bytes = "KOLVE Database File" + std::string(131, '.') + "\r\n";
    for (int i = 0; i < count; ++i) {
        std::string record = "GAME" + std::to_string(i) + ".ATR";
        // resize also cuts: at width 9, "GAME42.ATR" becomes "GAME42.AT".
        record.resize(static_cast<std::size_t>(width), ' ');
        bytes += record;
        bytes += lineEnd;
    }
    return bytes;
}

// records(count) with record `index` (its 152 characters and line end)
// replaced by `bytes`, to break the run of equal lines that the scan passes
// over at once.
std::string breakingRecord(int count, int index, std::string_view bytes,
                           std::string_view lineEnd = "\r") {
    std::string file = records(count, 152, lineEnd);
    const std::size_t record = 152 + lineEnd.size();
    // With a lone CR a record takes 153 bytes, so record 20 starts at 152 + 153 * 20 = 3212. The
    // replacement may be shorter or longer; the records behind it then shift and no longer lie at
    // even steps from those before it.
    file.replace(152 + record * static_cast<std::size_t>(index), record, bytes);
    return file;
}

// `text` and the blanks that make it a record of 152 characters and its CR.
std::string padded(std::string text) {
    // A CR inside the text counts towards the 152. "JUNK" and its CR take 5, so the line that
    // begins behind them has 147 characters: "GAME99.ATR" and 137 blanks.
    text.resize(152, ' ');
    return text + "\r";
}

// A file larger than the reader's 64 KiB buffer whose line "TARGET..."
// begins `shift` bytes from the boundary at 65536, so that the key, or the
// CR and LF before it, straddle the boundary.
std::string straddling(int shift, std::string_view lineEnd) {
    // The size before the line end, chosen so that the target starts at 65536 + shift. With shift
    // 1 and CR LF it is 65535: the CR is the last byte of the first buffer and the LF the first of
    // the next. With shift -5 the target starts at 65531, which leaves "TARGE" in front of the
    // boundary.
    const std::size_t before = static_cast<std::size_t>(65536 + shift) - lineEnd.size();
    std::string bytes;
    while (bytes.size() + 200 < before) bytes += std::string(150, 'x') + "\r\n";
    // The loop stops with 49 to 200 bytes to go, so this count cannot wrap below zero.
    bytes += std::string(before - bytes.size(), 'y');
    bytes += lineEnd;
    bytes += "TARGET.ATR" + std::string(8, ' ') + "FOUND ACROSS THE BOUNDARY\r";
    // More than another 64 KiB follows, so the end of the file is not near when the target is
    // found.
    bytes += std::string(70000, 'z') + "\r";
    return bytes;
}

TEST_F(TextReadTest, TheScanFindsWhatLineByLineReadingFinds) {
    // Longer than the 152 characters read, so a key placed behind it lies in the part of the line
    // that is skipped.
    const std::string longLine = std::string(200, 'L');
    // Must match the line that straddling builds, including its eight blanks.
    const std::string Target = "TARGET.ATR        FOUND ACROSS THE BOUNDARY";
    // An empty `line` means that nothing is found. A key must match from the start of a line and
    // fit within maxChars: "ABCDEF" read with 4 gives "ABCD", which cannot begin with the key.
    // Many cases put one irregular record into a run of equal ones, where jumping ahead by a fixed
    // step would land in the wrong place or miss a line start.
    struct Case {
        const char* name;
        std::string bytes;
        std::string key;
        std::size_t maxChars;
        std::string line;  // what both must find
    } const cases[] = {
        {"a record in the middle", records(50), "GAME17.ATR", 152,
         "GAME17.ATR" + std::string(142, ' ')},
        {"the last record", records(3000), "GAME2999.AT", 152,
         "GAME2999.ATR" + std::string(140, ' ')},
        {"no record", records(3000), "NOWHERE.ATR", 152, ""},
        {"the first line", "GAME1.ATR comment\r\nGAME1.ATR other\r\n", "GAME1.ATR", 152,
         "GAME1.ATR comment"},
        {"CR LF lines", "AAA\r\nBBB one\r\nCCC\r\n", "BBB", 152, "BBB one"},
        {"CR LF LF: the second LF begins the line", "AAA\r\n\nBBB\r\n", "BBB", 152, ""},
        {"CR CR: an empty line between", "AAA\r\rBBB\r", "BBB", 152, "BBB"},
        {"a line shorter than the key", "AB\rABC\r", "ABC", 152, "ABC"},
        {"a key cut by the line end", "ABC\rDEF\r", "ABCD", 152, ""},
        {"a key cut by the file end", "AAA\rBB", "BBB", 152, ""},
        {"a key past maxChars", "ABCDEF\r", "ABCDEF", 4, ""},
        {"a long line: maxChars read, the rest skipped",
         longLine + "KEY hidden\rKEY seen" + longLine + "\r", "KEY", 152,
         "KEY seen" + std::string(144, 'L')},
        {"the key behind maxChars of a long line is not a line", longLine + "KEY\r", "KEY", 152,
         ""},
        {"LF alone is an ordinary character", "AAA\nBBB\nCCC\r", "BBB", 152, ""},
        {"LF alone: the first line holds the key", "AAA\nBBB\r", "AAA\nB", 152, "AAA\nBBB"},
        {"1Ah in the middle ends the file", "AAA\rBBB\x1A\rCCC\r", "CCC", 152, ""},
        {"1Ah cuts the matching line", "AAA\rBBB ok\x1Amore\r", "BBB", 152, "BBB ok"},
        {"1Ah cuts the key",
         "AAA\rBB\x1A"
         "B\r",
         "BBB", 152, ""},
        {"an empty key matches nothing", "AAA\r", "", 152, ""},
        {"a key holding a CR matches nothing", "AA\rBB\r", "AA\rBB", 152, ""},
        {"empty file", "", "AAA", 152, ""},
        {"the key straddles the buffer boundary", straddling(-5, "\r"), "TARGET.ATR", 152, Target},
        {"the line end fills the buffer", straddling(0, "\r\n"), "TARGET.ATR", 152, Target},
        {"the LF begins the next buffer", straddling(1, "\r\n"), "TARGET.ATR", 152, Target},
        {"the CR begins the next buffer", straddling(1, "\r"), "TARGET.ATR", 152, Target},
        {"a CR inside a record begins a line", breakingRecord(50, 20, padded("JUNK\rGAME99.ATR")),
         "GAME99.ATR", 152, "GAME99.ATR" + std::string(137, ' ')},
        {"the record behind a CR inside a record", breakingRecord(50, 20, padded("JUNK\r")),
         "GAME21.ATR", 152, "GAME21.ATR" + std::string(142, ' ')},
        {"a CR LF inside a run of records", breakingRecord(50, 20, padded("GAME20.ATR") + "\n"),
         "GAME30.ATR", 152, "GAME30.ATR" + std::string(142, ' ')},
        {"a shorter record inside a run", breakingRecord(50, 20, "GAME20.ATR short\r"),
         "GAME30.ATR", 152, "GAME30.ATR" + std::string(142, ' ')},
        {"a record without its CR inside a run", breakingRecord(50, 20, std::string(153, 'n')),
         "GAME30.ATR", 152, "GAME30.ATR" + std::string(142, ' ')},
        {"the line swallowed by a record without its CR",
         breakingRecord(50, 20, std::string(153, 'n')), "GAME21.ATR", 152, ""},
        {"1Ah inside a run", breakingRecord(50, 20, padded("GAME20\x1A")), "GAME30.ATR", 152, ""},
        {"the first of two records with the key",
         breakingRecord(50, 40, padded("GAME30.ATR second")), "GAME30.ATR", 152,
         "GAME30.ATR" + std::string(142, ' ')},
        {"a key shorter than eight characters", records(100), "GAME42", 152,
         "GAME42.ATR" + std::string(142, ' ')},
        {"records too short for a run", records(50, 9), "GAME42.AT", 152, "GAME42.AT"},
        {"CR LF records: the last", records(3000, 152, "\r\n"), "GAME2999.AT", 152,
         "GAME2999.ATR" + std::string(140, ' ')},
        {"CR LF records: none", records(3000, 152, "\r\n"), "NOWHERE.ATR", 152, ""},
        {"CR LF records: the first of two with the key",
         breakingRecord(50, 40, padded("GAME30.ATR second") + "\n", "\r\n"), "GAME30.ATR", 152,
         "GAME30.ATR" + std::string(142, ' ')},
        {"a lone CR inside a run of CR LF records",
         breakingRecord(50, 20, padded("GAME20.ATR"), "\r\n"), "GAME30.ATR", 152,
         "GAME30.ATR" + std::string(142, ' ')},
        {"a CR inside a CR LF record begins a line",
         breakingRecord(50, 20, padded("JUNK\rGAME99.ATR") + "\n", "\r\n"), "GAME99.ATR", 152,
         "GAME99.ATR" + std::string(137, ' ')},
        {"an LF inside a CR LF record is an ordinary character",
         breakingRecord(50, 20, padded("GAME20\nGAME98.ATR") + "\n", "\r\n"), "GAME30.ATR", 152,
         "GAME30.ATR" + std::string(142, ' ')},
        {"an LF behind a CR LF begins the next line",
         breakingRecord(50, 20, padded("GAME20.ATR") + "\n\n", "\r\n"), "GAME21.ATR", 152, ""},
        {"the record behind a CR LF LF",
         breakingRecord(50, 20, padded("GAME20.ATR") + "\n\n", "\r\n"), "GAME22.ATR", 152,
         "GAME22.ATR" + std::string(142, ' ')},
        {"a record without its LF inside a CR LF run",
         breakingRecord(50, 20, padded("GAME20.ATR"), "\r\n"), "GAME21.ATR", 152,
         "GAME21.ATR" + std::string(142, ' ')},
        {"a shorter CR LF record inside a run",
         breakingRecord(50, 20, "GAME20.ATR short\r\n", "\r\n"), "GAME30.ATR", 152,
         "GAME30.ATR" + std::string(142, ' ')},
        {"no CR for more than a buffer", std::string(150000, 'q') + "\rTARGET\r", "TARGET", 152,
         "TARGET"},
    };
    // For example, 153 times "n" in place of record 20 removes its CR, so GAME21 becomes the tail
    // of that line and must not be found, while GAME30 further on must be. After CR LF LF the next
    // line begins with an LF, which hides GAME21 but not GAME22.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(onC("T.DAT"), c.bytes);
        LineFound expected = foundLineByLine("C:\\T.DAT", c.key, c.maxChars);
        // The reference is itself checked against the text written by hand; otherwise an error
        // shared by both ways of reading would pass unnoticed.
        EXPECT_EQ(expected.line, c.line);
        EXPECT_EQ(foundByScan("C:\\T.DAT", c.key, c.maxChars), expected);
    }
}

TEST_F(TextReadTest, ReadingGoesOnBehindTheFoundLine) {
    // The matching line has 7 + 200 characters, far more than the 8 asked for below, so the search
    // must leave the reader in the middle of the line.
    writeFile(onC("T.DAT"), "AAA\rBBB one" + std::string(200, '-') + "\r\nCCC\r");
    TextFile f;
    textOpenRead(f, "C:\\T.DAT");
    // The result is the line cut to maxChars, not just the key: "BBB one" and the first dash.
    EXPECT_EQ(textFindLine(f, "BBB", 8), "BBB one-");
    // Passes over the other 199 dashes and the CR LF. Without it the next read would return dashes
    // instead of "CCC".
    textSkipLine(f);
    EXPECT_EQ(textRead(f, 152), "CCC");
    textClose(f);
}

}  // namespace
