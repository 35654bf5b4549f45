// The end of the program with a numbered report.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/console/console_backend.h"
#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "tests/support/kolve_test.h"

namespace {

// Checks how a run-time error ends the program: the three-digit error number, the code of the
// operation that failed, the exit code, and a detail line with the file and the reason. With the
// fixture's handler in place the end arrives as a ProgramEnded exception, which the tests catch
// and compare. expectRealEnd clears that handler in a child process instead, and reads back the
// text the child wrote. Files are prepared on the host through onC and then opened by their DOS
// names.
class RuntimeErrorTest : public KolveTest {
  protected:
    // Runs `action` in a child with the real program end, its standard output
    // going to a file; gives back what the child wrote there.
    template <typename Action>
    void expectRealEnd(Action action, int exitCode, const std::string& report) {
        // The child's memory is lost when it ends, so its output has to come back through a file
        // whose path both processes know.
        std::string output = (root() / "stdout.txt").string();
        // The cleared handler and the redirected stdout stay in the child. Exit code 99 tells a
        // failed redirect from the 2 and 5 the tests expect, and the empty pattern accepts
        // whatever is on standard error.
        EXPECT_EXIT(
            {
                setProgramEndHandler(nullptr);
                if (!std::freopen(output.c_str(), "w", stdout)) std::_Exit(99);
                action();
            },
            ::testing::ExitedWithCode(exitCode), "");
        EXPECT_EQ(readFile(output), report);
    }
};

TEST_F(RuntimeErrorTest, TheReportNamesNumberAndOperation) {
    struct Case {
        const char* name;
        // Also the exit code expected below. The report pads it to three digits, so 2 is printed
        // as 002.
        int code;
        // Picks the four digits before the colon: textClose gives 0004, and a name that is not
        // listed gives 0000 with the error number kept.
        const char* operation;
        const char* report;
    } const cases[] = {
        {"missing file", 2, "textOpenRead", "Runtime error 002 at 0001:0000.\n"},
        {"invalid number", 106, "textReadInteger", "Runtime error 106 at 0006:0000.\n"},
        {"write error", 101, "textClose", "Runtime error 101 at 0004:0000.\n"},
        {"operation not listed", 5, "somethingElse", "Runtime error 005 at 0000:0000.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            runtimeError(c.code, c.operation);
        } catch (const ProgramEnded& end) {
            EXPECT_EQ(end.exitCode, c.code);
            EXPECT_EQ(end.report, c.report);
        }
    }
}

TEST_F(RuntimeErrorTest, AMissingFileEndsTheProgramWith2) {
    expectRealEnd(
        [] {
            TextFile f;
            textOpenRead(f, "C:\\KOLVE.CFG");
        },
        2,
        "Runtime error 002 at 0001:0000.\nC:\\KOLVE.CFG (host " + onC("KOLVE.CFG").string() +
            "): No such file or directory\n");
}

TEST_F(RuntimeErrorTest, AReadOnlyFileOpenedForWritingEndsTheProgramWith5) {
    writeFile(onC("KOLVE.DAT"), "x");
    // 0444 leaves no write bit for owner, group or others, which is the reason the detail line has
    // to give.
    chmod(onC("KOLVE.DAT").c_str(), 0444);
    expectRealEnd(
        [] {
            ByteFile f;
            byteOpenReadWrite(f, "C:\\KOLVE.DAT");
        },
        5,
        "Runtime error 005 at 0009:0000.\nC:\\KOLVE.DAT (host " + onC("KOLVE.DAT").string() +
            "): read-only: it has no write permission bit\n");
}

// Fails writes alone: every other fault point gets 0, so creating the file still works and the
// error comes when the data is written.
int noSpace(FaultPoint point) {
    return point == FaultPoint::Write ? ENOSPC : 0;
}

// The line under each report: the DOS path in full, the host path, and why.
TEST_F(RuntimeErrorTest, TheLineUnderTheReportNamesTheFileAndTheReason) {
    makeDirectory(onC("ATARI"));
    // The second line, abc, is what the malformed number case reads after it has skipped the
    // first.
    writeFile(onC("ATARI/KOLVE.CFG"), "KOLVE Version 1.06\r\nabc\r\n");
    writeFile(onC("READONLY.DAT"), "x");
    chmod(onC("READONLY.DAT").c_str(), 0444);
    // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test
    // instead of giving error 5.
    ASSERT_EQ(mkfifo(onC("PIPE.DAT").c_str(), 0666), 0);
    // Names without a drive or folder, such as NONE.CFG and KOLVE.CFG below, resolve from here,
    // yet the detail must show them in full.
    ASSERT_EQ(changeDirectory("C:\\ATARI"), 0);
    const std::string c = driveC().string();
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string report;
        // Compared without a line end, unlike the report, which carries its own.
        std::string detail;
    };
    const Case cases[] = {
        {"a missing file, named from the current folder",
         [] {
             TextFile f;
             textOpenRead(f, "NONE.CFG");
         },
         "Runtime error 002 at 0001:0000.\n",
         "C:\\ATARI\\NONE.CFG (host " + c + "/ATARI/NONE.CFG): No such file or directory"},
        {"a missing folder on the way",
         [] {
             TextFile f;
             // A missing folder gives 3 where a missing file gives 2, and the detail names the
             // folder that is absent.
             textCreate(f, "C:\\NOPE\\KOLVE.CFG");
         },
         "Runtime error 003 at 0002:0000.\n",
         "C:\\NOPE\\KOLVE.CFG (host " + c + "/NOPE/KOLVE.CFG): its folder " + c +
             "/NOPE does not exist"},
        {"a pipe",
         [] {
             TextFile f;
             textOpenRead(f, "C:\\PIPE.DAT");
         },
         "Runtime error 005 at 0001:0000.\n",
         "C:\\PIPE.DAT (host " + c + "/PIPE.DAT): not a file but a pipe"},
        {"a folder",
         [] {
             TextFile f;
             textCreate(f, "C:\\ATARI");
         },
         "Runtime error 005 at 0002:0000.\n",
         "C:\\ATARI (host " + c + "/ATARI): not a file but a folder"},
        {"a read-only file",
         [] {
             TextFile f;
             textOpenAppend(f, "C:\\READONLY.DAT");
         },
         "Runtime error 005 at 0003:0000.\n",
         "C:\\READONLY.DAT (host " + c +
             "/READONLY.DAT): read-only: it has no write permission bit"},
        {"a drive without a folder",
         [] {
             TextFile f;
             // No host path can be worked out for an unmapped drive, so the expected detail has no
             // host part.
             textOpenRead(f, "Q:\\KOLVE.DAT");
         },
         "Runtime error 015 at 0001:0000.\n", "Q:\\KOLVE.DAT: no folder is mapped to this drive"},
        {"a malformed number",
         [] {
             TextFile f;
             textOpenRead(f, "KOLVE.CFG");
             textSkipLine(f);
             textReadInteger(f);
         },
         "Runtime error 106 at 0006:0000.\n",
         "C:\\ATARI\\KOLVE.CFG (host " + c + "/ATARI/KOLVE.CFG): \"abc\" is no number"},
        {"a failed write",
         [] {
             TextFile f;
             textCreate(f, "C:\\NEW.CFG");
             textWrite(f, "x");
             // Set after textWrite, so the failure falls in textClose and the report carries 0004,
             // the code of the close.
             setFaultHook(noSpace);
             textClose(f);
         },
         "Runtime error 101 at 0004:0000.\n",
         "C:\\NEW.CFG (host " + c + "/NEW.CFG): No space left on device"},
        {"a folder that cannot be entered", [] { changeDirectoryOrFail("C:\\GONE"); },
         "Runtime error 003 at 000E:0000.\n",
         "C:\\GONE (host " + c + "/GONE): No such file or directory"},
        {"control characters in a name are never written raw",
         [] {
             TextFile f;
             // The escape and bell characters each come out as one question mark, in the DOS path
             // and the host path alike; the printable [2J between them stays.
             textOpenRead(f, "C:\\A\x1B[2J\\B\x07.CFG");
         },
         "Runtime error 003 at 0001:0000.\n",
         "C:\\A?[2J\\B?.CFG (host " + c + "/A?[2J/B?.CFG): No such file or directory"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.action();
            // Reached only when the action returns, which means that the error did not end the
            // program.
            ADD_FAILURE() << "no report";
        } catch (const ProgramEnded& end) {
            EXPECT_EQ(end.report, k.report);
            EXPECT_EQ(runtimeErrorDetail(), k.detail);
        }
        // The hook outlives the case that set it. Clearing it here, after the catch, keeps the
        // write fault out of the cases that follow.
        setFaultHook(nullptr);
    }
    // A report of its own, with no file to name, has no such line.
    try {
        // The last case left a detail about a file; this error must give an empty one and not
        // repeat that text.
        runtimeError(103, "textClose");
    } catch (const ProgramEnded&) {
        EXPECT_EQ(runtimeErrorDetail(), "");
    }
}

}  // namespace
