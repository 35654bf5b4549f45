// Text files: the reading rules for texts, line ends, integers and 1Ah, and
// the writing of new and appended files.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "tests/support/kolve_test.h"

namespace {

// Gives the tests two helpers: one turns a runtime error into its report text, the other lists a
// folder so that a test can prove no stray file was left.
class TextFileTest : public KolveTest {
  protected:
    // The report of the runtime error that `action` ends with ("" if none).
    template <typename Action>
    std::string reportOf(Action action) {
        // Only ProgramEnded is caught; another exception passes through and fails the test.
        // Because the error stops here, clean-up placed after the call to reportOf still runs.
        try {
            action();
        } catch (const ProgramEnded& end) {
            return end.report;
        }
        return "";
    }

    // The files in a folder of drive C:, by host name.
    std::vector<std::string> filesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted to compare equal with
        // a literal list. Capitals sort before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Reads texts of at most 255 characters and skips each line after it, as
// the configuration reader does, until the end.
std::vector<std::string> readLines(const char* path, std::size_t maxChars = 255) {
    TextFile f;
    textOpenRead(f, path);
    std::vector<std::string> lines;
    // The guard ends the loop after 100000 lines, so a reader that stops advancing fails the
    // comparison instead of hanging the test.
    for (int guard = 0; !textEof(f) && guard < 100000; ++guard) {
        lines.emplace_back(textRead(f, maxChars));
        // textRead stops before the CR. Without this skip the next read would start at the same CR
        // and return an empty text again and again.
        textSkipLine(f);
    }
    textClose(f);
    return lines;
}

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, TextsStopBeforeCrAndLinesEndAfterCrAndOneLf) {
    // A CR ends a line and takes one following LF with it, so CR LF LF leaves the second LF as the
    // first character of the next line. 1Ah counts as the end of the file even with bytes behind
    // it: "tw" is still returned, but "three" is not reached.
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } const cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR alone", "one\rtwo\r", {"one", "two"}},
        {"LF alone is an ordinary character", "one\ntwo\n", {"one\ntwo\n"}},
        {"CR LF LF keeps the second LF", "one\r\n\ntwo", {"one", "\ntwo"}},
        {"CR CR is an empty line", "one\r\rtwo", {"one", "", "two"}},
        {"no line end at the end", "one\r\ntwo", {"one", "two"}},
        {"1Ah ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"1Ah at a line start", "one\r\n\x1Atwo\r\n", {"one"}},
        {"300 characters: 255 read, the rest skipped",
         std::string(255, 'a') + std::string(45, 'b') + "\r\nnext\r\n",
         {std::string(255, 'a'), "next"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(onC("T.TXT"), c.bytes);
        EXPECT_EQ(readLines("C:\\T.TXT"), c.lines);
    }
}

TEST_F(TextFileTest, ALongFileReadsAcrossTheBuffer) {
    // The header is 19 + 131 = 150 characters and its CR LF, 152 bytes; each record is 152
    // characters and a CR, 153 bytes. Together that makes 152 + 2000 * 153 = 306152 bytes, several
    // times the reader's 64 KiB buffer.
    std::string bytes = "KOLVE Database File" + std::string(131, '.') + "\r\n";
    for (int i = 0; i < 2000; ++i) {
        std::string record = "GAME" + std::to_string(i) + ".ATR";
        record.resize(152, ' ');
        bytes += record + "\r";
    }
    writeFile(onC("KOLVE.DAT"), bytes);
    Lines lines = readLines("C:\\KOLVE.DAT", 152);
    ASSERT_EQ(lines.size(), 2001u);
    EXPECT_EQ(lines[1].substr(0, 9), "GAME0.ATR");
    EXPECT_EQ(lines[2000].substr(0, 12), "GAME1999.ATR");
    EXPECT_EQ(lines[2000].size(), 152u);
}

TEST_F(TextFileTest, ThePositionIsWhereTheNextLineBegins) {
    writeFile(onC("T.TXT"), "ab\r\ncd\ref\r\n");
    TextFile f;
    textOpenRead(f, "C:\\T.TXT");
    EXPECT_EQ(textPosition(f), 0);
    // Skipping without reading first passes over the whole line: "ab" and CR LF are 4 bytes. The
    // next line, "cd" and a lone CR, adds 3 and gives 7, so the "e" behind the CR must not be
    // taken as part of the line end. The position counts bytes consumed, not bytes buffered.
    textSkipLine(f);
    EXPECT_EQ(textPosition(f), 4);
    textSkipLine(f);
    EXPECT_EQ(textPosition(f), 7);
    textClose(f);
}

TEST_F(TextFileTest, IntegersSkipBlanksAndLineEnds) {
    // Values are 16 bits wide, so $FFFF is 65535 - 65536 = -1. For the empty line, the first read
    // passes over the line end and returns 9, which leaves the second at the end of the file with
    // 0. The literal holding 1Ah is split in two because the 5 behind it would otherwise be read
    // as another digit of the hex escape.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> values;  // read one per line
    } const cases[] = {
        {"plain", "1\r\n-1\r\n", {1, -1}},
        {"plus sign", "+5\r\n", {5}},
        {"hexadecimal", "$1F\r\n", {31}},
        {"hexadecimal word", "$FFFF\r\n", {-1}},
        {"blanks and tabs before", "  \t 7  \r\n", {7}},
        {"rest of the line skipped", "3 and more\r\n4\r\n", {3, 4}},
        {"an empty line: the next line's number", "\r\n9\r\n", {9, 0}},
        {"end of file reads 0", "2\r\n", {2, 0, 0}},
        {"1Ah ends the file",
         "2\r\n\x1A"
         "5\r\n",
         {2, 0}},
        {"limits", "32767\r\n-32768\r\n", {32767, -32768}},
        {"leading zeros", "007\r\n", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(onC("N.TXT"), c.bytes);
        TextFile f;
        textOpenRead(f, "C:\\N.TXT");
        std::vector<int> values;
        // The count of expected values sets the number of reads, not textEof, so that a case can
        // read past the end and see the zeros there.
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            values.push_back(textReadInteger(f));
            textSkipLine(f);
        }
        textClose(f);
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(TextFileTest, AMalformedNumberEndsWith106) {
    // Digits followed by a letter or a point are refused, although "3 and more" is accepted, since
    // there a blank ends the number. The last three lie just outside the range: one above 32767,
    // one below -32768, and a hexadecimal value that needs 17 bits.
    const char* cases[] = {"12abc", "abc", "+", "-", "$", "$G", "1.5", "32768", "-32769", "$10000"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        writeFile(onC("N.TXT"), std::string(text) + "\r\n");
        TextFile f;
        textOpenRead(f, "C:\\N.TXT");
        // rfind with start 0 returns 0 exactly when the report begins with this prefix; the
        // address behind "at" is left open.
        EXPECT_EQ(reportOf([&] { textReadInteger(f); }).rfind("Runtime error 106 at ", 0), 0u);
    }
}

TEST_F(TextFileTest, WrittenLinesEndInCrLf) {
    TextFile f;
    textCreate(f, "C:\\KOLVE.CFG");
    textWrite(f, "KOLVE Version 1.06");
    textWriteLineEnd(f);
    textWriteNumber(f, -1);
    textWriteLineEnd(f);
    textClose(f);
    EXPECT_EQ(readFile(onC("KOLVE.CFG")), "KOLVE Version 1.06\r\n-1\r\n");
    // A helper file used while writing would show up here if it outlived textClose.
    EXPECT_EQ(filesIn(driveC()), std::vector<std::string>{"KOLVE.CFG"});
}

TEST_F(TextFileTest, CreatingUsesTheNameAsWrittenOrTheFileThatAnswersToIt) {
    // The existing file answers to KOLVE.CFG although its letters differ in case. It must be
    // overwritten under its own name, not joined by a second file.
    writeFile(onC("Kolve.Cfg"), "old");
    TextFile f;
    textCreate(f, "C:\\KOLVE.CFG");
    textWrite(f, "new");
    textClose(f);
    // No file answers to this name, so the new one keeps the small letters as written. The same
    // TextFile may be opened again once it is closed.
    textCreate(f, "C:\\kolve1.atr");
    textClose(f);
    EXPECT_EQ(filesIn(driveC()), (std::vector<std::string>{"Kolve.Cfg", "kolve1.atr"}));
    EXPECT_EQ(readFile(onC("Kolve.Cfg")), "new");
}

TEST_F(TextFileTest, AReplacedFileKeepsItsModeAndItsLink) {
    writeFile(onC("real.cfg"), "old");
    // 0640 differs from the mode a new file usually gets, so a replacement that forgets to carry
    // the mode over is noticed.
    chmod(onC("real.cfg").c_str(), 0640);
    // The link's target is relative to the link's own folder. Replacing the link itself would
    // leave "old" in real.cfg and a plain file in the link's place.
    std::filesystem::create_symlink("real.cfg", onC("KOLVE.CFG"));
    TextFile f;
    textCreate(f, "C:\\KOLVE.CFG");
    textWrite(f, "new");
    textClose(f);
    EXPECT_TRUE(std::filesystem::is_symlink(onC("KOLVE.CFG")));
    EXPECT_EQ(readFile(onC("real.cfg")), "new");
    struct stat st;
    ASSERT_EQ(stat(onC("real.cfg").c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TextFileTest, AFileIsReplacedOnlyWhenItsNewContentIsComplete) {
    writeFile(onC("KOLVE.CFG"), "old content");
    TextFile f;
    textCreate(f, "C:\\KOLVE.CFG");
    textWrite(f, "new");
    // Read between the write and the close on purpose: a textCreate that emptied the file at once
    // would show "" here.
    EXPECT_EQ(readFile(onC("KOLVE.CFG")), "old content");
    textClose(f);
    EXPECT_EQ(readFile(onC("KOLVE.CFG")), "new");
}

TEST_F(TextFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    writeFile(onC("KOLVE.CFG"), "old content");
    // A file size limit makes the write fail as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process that passes the limit. Ignored, it lets the write fail
    // with an error code that the program can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since a lowered hard limit could not be raised again without
    // privileges. The 500 bytes written below do not fit in 100.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string report = reportOf([&] {
        TextFile f;
        textCreate(f, "C:\\KOLVE.CFG");
        textWrite(f, std::string(500, 'x'));
        textClose(f);
    });
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(report.rfind("Runtime error 101 at ", 0), 0u) << report;
    EXPECT_EQ(readFile(onC("KOLVE.CFG")), "old content");
    EXPECT_EQ(filesIn(driveC()), std::vector<std::string>{"KOLVE.CFG"});
}

TEST_F(TextFileTest, AFailedWriteEndsWith101AndKeepsTheFile) {
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "create");
        // Written anew in each round, so the append case does not depend on what the create case
        // left.
        writeFile(onC("KOLVE.DAT"), "before");
        std::string report = reportOf([&] {
            TextFile f;
            append ? textOpenAppend(f, "C:\\KOLVE.DAT") : textCreate(f, "C:\\KOLVE.DAT");
            textWrite(f, "record");
            // The hook is set after textWrite, so the error must come from textClose, where the
            // buffered text goes out. It returns the errno to fail with, or 0 to let other points
            // pass.
            setFaultHook([](FaultPoint point) { return point == FaultPoint::Write ? ENOSPC : 0; });
            textClose(f);
        });
        // Cleared before the next round; reportOf has caught the error, so this line is reached.
        setFaultHook(nullptr);
        EXPECT_EQ(report.rfind("Runtime error 101 at ", 0), 0u) << report;
        EXPECT_EQ(readFile(onC("KOLVE.DAT")), "before");
    }
}

// A device is no text file to write: refused at the opening, before any
// byte could reach it.
TEST_F(TextFileTest, ADeviceIsRefusedForWriting) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    mapDrives("D=/dev");
    // The reports differ in the address: 0002 stands for textCreate and 0003 for textOpenAppend.
    // Error 101 here would mean that the opening succeeded and a later write failed.
    EXPECT_EQ(reportOf([] {
                  TextFile f;
                  textCreate(f, "D:\\FULL");
              }),
              "Runtime error 005 at 0002:0000.\n");
    EXPECT_EQ(reportOf([] {
                  TextFile f;
                  textOpenAppend(f, "D:\\FULL");
              }),
              "Runtime error 005 at 0003:0000.\n");
}

TEST_F(TextFileTest, AppendingAddsAfterTheLastByte) {
    writeFile(onC("KOLVE.DAT"), "header\r\n");
    TextFile f;
    textOpenAppend(f, "C:\\KOLVE.DAT");
    // The record ends in a lone CR behind a header ended by CR LF; appending adds exactly the
    // bytes given and no line end of its own.
    textWrite(f, std::string(152, 'r'));
    textWrite(f, "\r");
    textClose(f);
    EXPECT_EQ(readFile(onC("KOLVE.DAT")), "header\r\n" + std::string(152, 'r') + "\r");
}

TEST_F(TextFileTest, FailuresEndWithTheirNumbers) {
    writeFile(onC("LOCKED.DAT"), "keep");
    chmod(onC("LOCKED.DAT").c_str(), 0444);
    makeDirectory(onC("DIR"));
    struct Case {
        const char* name;
        // The three opening functions share this signature, so one table can drive them. Their
        // addresses are 0001 for reading, 0002 for creating and 0003 for appending.
        void (*open)(TextFile&, std::string_view);
        const char* path;
        const char* report;
    } const cases[] = {
        {"reading a missing file", textOpenRead, "C:\\NOPE.CFG",
         "Runtime error 002 at 0001:0000.\n"},
        {"reading in a missing directory", textOpenRead, "C:\\NOPE\\X.CFG",
         "Runtime error 003 at 0001:0000.\n"},
        {"reading on an unmapped drive", textOpenRead, "Q:\\X.CFG",
         "Runtime error 015 at 0001:0000.\n"},
        {"reading a directory", textOpenRead, "C:\\DIR", "Runtime error 005 at 0001:0000.\n"},
        {"replacing a read-only file", textCreate, "C:\\LOCKED.DAT",
         "Runtime error 005 at 0002:0000.\n"},
        {"creating in a missing directory", textCreate, "C:\\NOPE\\X.CFG",
         "Runtime error 003 at 0002:0000.\n"},
        {"creating over a directory", textCreate, "C:\\DIR", "Runtime error 005 at 0002:0000.\n"},
        {"appending to a read-only file", textOpenAppend, "C:\\LOCKED.DAT",
         "Runtime error 005 at 0003:0000.\n"},
        {"appending to a missing file", textOpenAppend, "C:\\NOPE.DAT",
         "Runtime error 002 at 0003:0000.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile f;
        EXPECT_EQ(reportOf([&] { c.open(f, c.path); }), c.report);
    }
    // A refused opening must change nothing: the locked file keeps its bytes, and the missing
    // names are not created, not even by appending.
    EXPECT_EQ(readFile(onC("LOCKED.DAT")), "keep");
    EXPECT_EQ(filesIn(driveC()), (std::vector<std::string>{"DIR", "LOCKED.DAT"}));
}

}  // namespace
