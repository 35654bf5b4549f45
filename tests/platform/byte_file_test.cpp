// Files of bytes: the size query and the in-place rewrite of a record.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "tests/support/kolve_test.h"

namespace {

class ByteFileTest : public KolveTest {};

TEST_F(ByteFileTest, RewritesBytesInPlace) {
    // The file is a header of 8 bytes, CR LF included, and two records of 9, eight letters and a
    // CR each: 8 + 9 + 9 = 26. So offset 17 starts the second record and offset 8 the first.
    writeFile(onC("KOLVE.DAT"), "header\r\nAAAAAAAA\rBBBBBBBB\r");
    ByteFile f;
    byteOpenReadWrite(f, "C:\\kolve.dat");
    EXPECT_EQ(byteSize(f), 26);
    byteSeek(f, 17);
    for (char c : std::string("CCCCCCCC\r")) byteWrite(f, static_cast<std::uint8_t>(c));
    byteSeek(f, 8);
    byteWrite(f, 'a');
    byteClose(f);
    EXPECT_EQ(readFile(onC("KOLVE.DAT")), "header\r\naAAAAAAA\rCCCCCCCC\r");
}

// Offset 2 is the end of the two-byte file, so the write adds a byte instead of replacing one. The
// size query has to count it while the file is still open.
TEST_F(ByteFileTest, WritingPastTheEndGrowsTheFile) {
    writeFile(onC("F.BIN"), "ab");
    ByteFile f;
    byteOpenReadWrite(f, "C:\\F.BIN");
    byteSeek(f, 2);
    byteWrite(f, 'c');
    EXPECT_EQ(byteSize(f), 3);
    byteClose(f);
    EXPECT_EQ(readFile(onC("F.BIN")), "abc");
}

// The segment in the report tells the two ways of opening apart: 0008 for byteOpenRead, 0009 for
// byteOpenReadWrite. Opening for reading and writing does not create a missing file; it ends with
// 002 as well.
TEST_F(ByteFileTest, OpeningFailsWithTheDosNumbers) {
    writeFile(onC("LOCKED.DAT"), "keep");
    chmod(onC("LOCKED.DAT").c_str(), 0444);
    makeDirectory(onC("DIR"));
    struct Case {
        const char* name;
        void (*open)(ByteFile&, std::string_view);
        const char* path;
        const char* report;
    } const cases[] = {
        {"a missing file for reading", byteOpenRead, "C:\\NOPE.ATR",
         "Runtime error 002 at 0008:0000.\n"},
        {"a read-only file for reading and writing", byteOpenReadWrite, "C:\\LOCKED.DAT",
         "Runtime error 005 at 0009:0000.\n"},
        {"a missing file for writing", byteOpenReadWrite, "C:\\NOPE.DAT",
         "Runtime error 002 at 0009:0000.\n"},
        {"a missing directory", byteOpenRead, "C:\\NOPE\\X.ATR",
         "Runtime error 003 at 0008:0000.\n"},
        {"a directory", byteOpenRead, "C:\\DIR", "Runtime error 005 at 0008:0000.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteFile f;
        try {
            c.open(f, c.path);
            ADD_FAILURE() << "opened";
        } catch (const ProgramEnded& end) {
            // The text before the number is 14 characters long, so the three digits from offset 14
            // are the error: "002" gives exit code 2.
            EXPECT_EQ(end.exitCode, std::stoi(std::string(c.report).substr(14, 3)));
            EXPECT_EQ(end.report, c.report);
        }
    }
    // A refused open must leave the contents alone, so it may not truncate first.
    EXPECT_EQ(readFile(onC("LOCKED.DAT")), "keep");
}

TEST_F(ByteFileTest, AReadOnlyFileCanStillBeMeasured) {
    writeFile(onC("LOCKED.ATR"), std::string(1234, 'x'));
    chmod(onC("LOCKED.ATR").c_str(), 0444);
    ByteFile f;
    byteOpenRead(f, "C:\\LOCKED.ATR");
    EXPECT_EQ(byteSize(f), 1234);
    byteClose(f);
}

TEST_F(ByteFileTest, AFailedWriteEndsWith101) {
    writeFile(onC("KOLVE.DAT"), "record");
    ByteFile f;
    byteOpenReadWrite(f, "C:\\KOLVE.DAT");
    byteWrite(f, 'x');
    // The hook goes in after byteWrite has returned. The byte is still held in memory then, and
    // the close is what hands it to the host and meets ENOSPC; that is why the error comes from
    // byteClose and the file still reads "record".
    setFaultHook([](FaultPoint point) { return point == FaultPoint::Write ? ENOSPC : 0; });
    try {
        byteClose(f);
        ADD_FAILURE() << "closed";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, 101);
        EXPECT_EQ(end.report.rfind("Runtime error 101 at ", 0), 0u);
    }
    setFaultHook(nullptr);
    EXPECT_EQ(readFile(onC("KOLVE.DAT")), "record");
}

// A device is no file of bytes: it is refused before anything is written.
TEST_F(ByteFileTest, ADeviceIsRefused) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    mapDrives("D=/dev");
    ByteFile f;
    try {
        // On Linux /dev/full opens without complaint and fails at the write with ENOSPC. Error 005
        // at the open therefore shows that the kind of file was looked at, not that a write was
        // tried.
        byteOpenReadWrite(f, "D:\\FULL");
        ADD_FAILURE() << "opened";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.report, "Runtime error 005 at 0009:0000.\n");
    }
}

}  // namespace
