// The end of the program with a numbered report.
#include <cstdio>
#include <string>

#include "platform/console_backend.h"
#include "platform/dos.h"
#include "tests/support/kolve_test.h"

namespace {

class RuntimeErrorTest : public KolveTest {
  protected:
    // Runs `action` in a child with the real program end, its standard output
    // going to a file; gives back what the child wrote there.
    template <typename Action>
    void expectRealEnd(Action action, int exitCode, const std::string& report) {
        std::string output = (root() / "stdout.txt").string();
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
        int code;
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
        2, "Runtime error 002 at 0001:0000.\n");
}

TEST_F(RuntimeErrorTest, AReadOnlyFileOpenedForWritingEndsTheProgramWith5) {
    writeFile(onC("KOLVE.DAT"), "x");
    chmod(onC("KOLVE.DAT").c_str(), 0444);
    expectRealEnd(
        [] {
            ByteFile f;
            byteOpenReadWrite(f, "C:\\KOLVE.DAT");
        },
        5, "Runtime error 005 at 0009:0000.\n");
}

}  // namespace
