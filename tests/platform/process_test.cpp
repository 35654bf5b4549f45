/*
 * Runs small shell scripts as the launcher's tools and judges each run by the report the script
 * leaves on the host. A test writes a script on the C: drive, starts it with execProgram by its
 * DOS path, then reads the report, the returned ProgramStart and the console's counts of leaves
 * and resumes. programStart gives its answer without running anything, so some tests compare the
 * two. The report is one file for all scripts of a test and most of them append to it, so it is
 * removed between cases. Signal handlers and environment variables belong to the whole process,
 * and a test that sets them puts them back or unsets them.
 */
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"

namespace fs = std::filesystem;

namespace {

// A stand-in tool: a script that writes what it received, one item a line,
// into a report outside every drive.
class ProcessTest : public KolveTest {
  protected:
    // An override replaces the base method, so that one is called by hand, and first, as the
    // folders below are made on the drive it sets up.
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("IMAGES"));
        makeDirectory(onC("TOOLS"));
        // Only the path is set: the file appears when a script writes to it, which is how
        // reported() tells that something ran.
        report_ = root() / "report.txt";
    }

    // Puts the interpreter line and the variable out, which holds the report's path, before the
    // body. The path stands in single quotes, so it must not contain one itself. Without runnable
    // the file has no run bit for anyone.
    void writeTool(const fs::path& path, std::string_view body, bool runnable = true) {
        writeFile(path, "#!/bin/sh\nout='" + report_.string() + "'\n" + std::string(body));
        fs::permissions(
            path, runnable ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                           : fs::perms::owner_read | fs::perms::owner_write);
    }
    // Every argument in brackets, then the working directory and the two
    // variables of the launcher.
    void writeReportingTool(const fs::path& path) {
        // The quoted "$@" keeps each argument whole, so a bracketed line stands for exactly one
        // argument. Each line is appended, hence a second run adds to the report of the first.
        writeTool(path,
                  "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                  "printf 'cwd=%s\\n' \"$(pwd -P)\" >> \"$out\"\n"
                  "printf 'tail=[%s]\\n' \"$KOLVE_COMMAND_TAIL\" >> \"$out\"\n"
                  "printf 'drives=%s\\n' \"$KOLVE_DRIVES\" >> \"$out\"\n");
    }
    // A run that wrote nothing gives an empty list, so front() may only be called once a report is
    // known to exist.
    std::vector<std::string> reportLines() {
        std::vector<std::string> lines;
        std::istringstream in(readFile(report_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool reported() { return fs::exists(report_); }

    fs::path report_;
};

TEST_F(ProcessTest, TheToolGetsItsTailAsArgumentsDirectoryAndEnvironment) {
    // 120 letters, a blank and nine letters make 130 characters, more than the 126 a DOS command
    // line holds.
    const std::string longTail = std::string(120, 'A') + " BCDEFGHIJ";
    // The arguments are written as the script prints them, in brackets; environmentTail is the raw
    // tail, blanks included.
    struct Case {
        const char* name;
        std::string tail;
        std::vector<std::string> arguments;
        std::string environmentTail;
    };
    // Blanks alone separate arguments. Quotes do not group, so "Q R" in quotes arrives as two
    // arguments, each with one quote mark, and 'x'|y&z>W stays a single one.
    const Case cases[] = {
        {"runs of blanks count as one",
         "-a  -b   C:\\IMAGES\\GAME.ATR",
         {"[-a]", "[-b]", "[C:\\IMAGES\\GAME.ATR]"},
         "-a  -b   C:\\IMAGES\\GAME.ATR"},
        {"blanks at the ends are kept in the variable", "  x  ", {"[x]"}, "  x  "},
        {"an empty tail", "", {}, ""},
        {"a tail past a DOS command line arrives whole",
         longTail,
         {"[" + std::string(120, 'A') + "]", "[BCDEFGHIJ]"},
         longTail},
        {"shell syntax is only text",
         "C:\\A;B.ATR \"Q R\" $(touch PWNED) `touch PWNED2` 'x'|y&z>W",
         {"[C:\\A;B.ATR]", "[\"Q]", "[R\"]", "[$(touch]", "[PWNED)]", "[`touch]", "[PWNED2`]",
          "['x'|y&z>W]"},
         "C:\\A;B.ATR \"Q R\" $(touch PWNED) `touch PWNED2` 'x'|y&z>W"},
    };
    writeReportingTool(onC("TOOLS/REPORT.SH"));
    // The script lies in TOOLS while IMAGES is current, so the directory reported must be the
    // launcher's current one and not the program's own.
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script appends, so the lines of the case before would otherwise stand in front.
        fs::remove(report_);
        execProgram("C:\\TOOLS\\REPORT.SH", c.tail);
        // The lines must follow the order of the script's printf calls: arguments, directory,
        // tail, drives.
        std::vector<std::string> expected = c.arguments;
        // pwd -P prints the path with symbolic links resolved, so the expected one is made
        // canonical too.
        expected.push_back("cwd=" + fs::canonical(onC("IMAGES")).string());
        expected.push_back("tail=[" + c.environmentTail + "]");
        expected.push_back("drives=" + driveMapText());
        EXPECT_EQ(reportLines(), expected);
    }
    // Had a shell read the tail, touch or the redirection to W would have left a file here, in the
    // child's working directory.
    EXPECT_TRUE(fs::is_empty(onC("IMAGES"))) << "nothing may run the tail as a command";
}

TEST_F(ProcessTest, TheProgramPathIsFoundThroughDosNamesAndTheCurrentDirectory) {
    writeReportingTool(onC("TOOLS/Report Tool.sh"));
    writeReportingTool(onC("IMAGES/ATARI.EXE"));
    // The bare name ATARI.EXE is looked up in this directory; the other case names its folder in
    // full.
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    struct Case {
        const char* name;
        std::string program;
    };
    const Case cases[] = {
        {"a long host name by its alias", "c:\\tools\\REP~J3QR.SH"},
        {"a bare name in the current directory", "ATARI.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(report_);
        execProgram(c.program, "X");
        // Must be an ASSERT: without a report the list is empty and front() below would be
        // undefined.
        ASSERT_TRUE(reported());
        EXPECT_EQ(reportLines().front(), "[X]");
    }
}

// DOS runs a program path of 79 characters; a host program is found by its
// whole path. A longer path is never cut to fit: cut, it would name another
// program (T.SH here), which would run instead.
TEST_F(ProcessTest, AProgramPathPast79CharactersIsNeverCut) {
    // C: and eight folders of eight letters take 74 characters.
    std::string folderPath = "C:";
    fs::path folder = driveC();
    // Each round adds a backslash and eight letters: 2 + 8 * 9 = 74 characters.
    for (int i = 0; i < 8; ++i) {
        folderPath += "\\FOLDER0" + std::to_string(i);
        folder /= "FOLDER0" + std::to_string(i);
    }
    makeDirectory(folder);
    writeReportingTool(folder / "T.SH");
    writeReportingTool(folder / "LONGTOOL.SH");
    writeFile(folder / "LONGDOS.COM", "\xB4\x4C\xCD\x21");
    // The file a cut would reach: 74 characters and "\\LONG" make 79, so LONGDOS.COM cut there
    // names this one.
    writeFile(folder / "LONG", "MZ a DOS program of its own");
    // Guards the numbers the cases rest on: if T.SH did not end exactly at 79, cutting T.SHIGNORED
    // would not lead to it.
    ASSERT_EQ((folderPath + "\\T.SH").size(), 79u);
    // A DOSBox that would report its run.
    writeReportingTool(root() / "dosbox");
    // With dosbox set, KOLVE_DOSBOX names the reporting script above; otherwise it names a file
    // that does not exist.
    struct Case {
        const char* name;
        std::string program;
        bool dosbox;
        ProgramStart start;
    };
    const Case cases[] = {
        {"a host program past 79 characters runs", folderPath + "\\LONGTOOL.SH", false,
         ProgramStart::Host},
        {"a path past 79 that names nothing is not found, not cut to T.SH",
         folderPath + "\\T.SHIGNORED", true, ProgramStart::NotFound},
        {"a DOS program past 79 characters is not cut to the DOS program LONG",
         folderPath + "\\LONGDOS.COM", true, ProgramStart::PathTooLong},
        {"the same without DOSBox", folderPath + "\\LONGDOS.COM", false, ProgramStart::PathTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("KOLVE_DOSBOX", (root() / (c.dosbox ? "dosbox" : "no-dosbox")).c_str(), 1);
        fs::remove(report_);
        EXPECT_EQ(programPath(c.program), c.program) << "the whole path is the one tried";
        // Asked before the run, the answer must be the one execProgram then returns; for these
        // cases nothing is left to be found out by trying.
        EXPECT_EQ(programStart(c.program), c.start);
        EXPECT_EQ(execProgram(c.program, "ran"), c.start);
        // The DOSBox script writes to the same report as the tools, so starting it, or T.SH by
        // mistake, would show here as well.
        EXPECT_EQ(reported(), c.start == ProgramStart::Host) << "nothing else ran";
        if (reported()) {
            EXPECT_EQ(reportLines().front(), "[ran]");
        }
    }
    ::unsetenv("KOLVE_DOSBOX");
}

TEST_F(ProcessTest, TheVariablesOfTheLauncherReplaceStaleOnes) {
    ::setenv("KOLVE_COMMAND_TAIL", "stale", 1);
    // Counts the entries of that name in the child's environment: 1 means the stale one was
    // replaced, while adding a second would give 2.
    writeTool(onC("TOOLS/ENV.SH"), "env | grep -c '^KOLVE_COMMAND_TAIL=' > \"$out\"\n");
    execProgram("C:\\TOOLS\\ENV.SH", "fresh");
    ::unsetenv("KOLVE_COMMAND_TAIL");
    EXPECT_EQ(reportLines(), std::vector<std::string>{"1"});
}

// A program that cannot run ends nothing and draws nothing; the caller
// learns why, before the run and from it.
TEST_F(ProcessTest, AProgramThatCannotRunSaysWhy) {
    writeTool(onC("TOOLS/NORUN.SH"), "echo ran > \"$out\"\n", false);
    // $$ is the script's own process. SIGKILL cannot be caught, so the second echo is never
    // reached and the report ends at "started".
    writeTool(onC("TOOLS/KILLED.SH"),
              "echo started > \"$out\"\nkill -KILL $$\necho after >> \"$out\"\n");
    // Files with a run bit that the system still refuses to execute: one names an interpreter that
    // does not exist, the other has no format the kernel knows. Only the attempt itself shows
    // this.
    writeFile(onC("TOOLS/NOSHELL.SH"), "#!/nowhere/sh\necho ran\n");
    writeFile(onC("TOOLS/TEXT.EXE"), "just some text\n");
    fs::permissions(onC("TOOLS/NOSHELL.SH"), fs::perms::owner_all);
    fs::permissions(onC("TOOLS/TEXT.EXE"), fs::perms::owner_all);
    makeDirectory(onC("TOOLS/DIR.EXE"));
    // The two results differ just where the attempt tells more than a look at the file:
    // programStart foresees Host for NOSHELL.SH and TEXT.EXE, and execProgram comes back with
    // NotAProgram. A program killed by a signal did start, so it stays Host.
    struct Case {
        const char* name;
        const char* program;
        ProgramStart before;  // what programStart foresees
        ProgramStart after;   // what execProgram found
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {"a missing program",
         "C:\\TOOLS\\NONE.EXE",
         ProgramStart::NotFound,
         ProgramStart::NotFound,
         {}},
        {"a missing folder on the way",
         "C:\\NOWHERE\\TOOL.EXE",
         ProgramStart::NotFound,
         ProgramStart::NotFound,
         {}},
        {"a file without a run bit",
         "C:\\TOOLS\\NORUN.SH",
         ProgramStart::NotAProgram,
         ProgramStart::NotAProgram,
         {}},
        {"a directory",
         "C:\\TOOLS\\DIR.EXE",
         ProgramStart::NotAProgram,
         ProgramStart::NotAProgram,
         {}},
        {"a script whose interpreter is missing",
         "C:\\TOOLS\\NOSHELL.SH",
         ProgramStart::Host,
         ProgramStart::NotAProgram,
         {}},
        {"text with a run bit",
         "C:\\TOOLS\\TEXT.EXE",
         ProgramStart::Host,
         ProgramStart::NotAProgram,
         {}},
        {"an unmapped drive", "Q:\\TOOL.EXE", ProgramStart::NotFound, ProgramStart::NotFound, {}},
        {"an empty name", "", ProgramStart::NotFound, ProgramStart::NotFound, {}},
        {"killed by a signal",
         "C:\\TOOLS\\KILLED.SH",
         ProgramStart::Host,
         ProgramStart::Host,
         {"started"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(report_);
        clearScreen();
        // Something to lose: the check after the run finds these ten characters and two blanks
        // untouched, so neither the run nor its failure drew there.
        put(1, 2, "Spawning: ", White);
        EXPECT_EQ(programStart(c.program), c.before);
        EXPECT_EQ(execProgram(c.program, "D1.ATR"), c.after);
        EXPECT_EQ(reportLines(), c.report);
        EXPECT_EQ(screenText(1, 2, 12), "Spawning:   ");
        // Drives count from A as 1, so 3 is C:, still current after each outcome.
        EXPECT_EQ(currentDrive(), 3);
        // Whether or not the terminal was handed over, it must be back: each leave has its resume,
        // also when the child was killed.
        EXPECT_EQ(console().leaves, console().resumes);
    }
}

// What a DOS program receives of a tail: whole words, as many as 126
// characters hold, never part of one.
TEST_F(ProcessTest, ADosProgramReceivesTheWholeWordsThatFit) {
    // 3 for the drive and backslash, 55 letters and 2 for the extension.
    const std::string word60 = "C:\\" + std::string(55, 'P') + ".A";  // 60 characters
    struct Case {
        const char* name;
        std::string tail;
        std::string received;
    };
    // Two words of 60, the blank between them and 12345 make 126, so that word just fits. With a
    // third word of 60 the tail is kept up to 122, the blank after the second word included. The
    // NUL case gives its length of 5, as the string would otherwise end at the NUL before the test
    // begins.
    const Case cases[] = {
        {"a tail that fits keeps every byte", "-A  x !! ", "-A  x !! "},
        {"126 characters exactly", std::string(125, 'x') + " ", std::string(125, 'x') + " "},
        {"a word that ends at 126", word60 + " " + word60 + "12345 more",
         word60 + " " + word60 + "12345"},
        {"a word across 126 is left out whole", word60 + " " + word60 + " " + word60,
         word60 + " " + word60 + " "},
        {"runs of blanks stay as they are", word60 + "  " + word60 + "1234 rest",
         word60 + "  " + word60 + "1234"},
        {"a single word longer than the line", std::string(130, 'w'), ""},
        {"a NUL ends the tail", std::string("a b\0c", 5), "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view received = dosCommandTail(c.tail);
        EXPECT_EQ(received, c.received);
        EXPECT_LE(received.size(), 126u);
    }
}

// The child's ^C is its own: it gets the default disposition, and the
// launcher ignores the signal only while the child runs.
int interruptsSeen = 0;
// Besides counting, its address serves as a mark: tests compare sa_handler with it to see whether
// the launcher's handler is installed again.
void countInterrupt(int) {
    ++interruptsSeen;
}

TEST_F(ProcessTest, InterruptsBelongToTheChildWhileItRuns) {
    struct sigaction counting {};
    counting.sa_handler = countInterrupt;
    sigemptyset(&counting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGINT, &counting, &previous), 0);
    interruptsSeen = 0;

    // First signals its parent, the launcher, then itself. With the default disposition the second
    // signal ends the script before its last echo; an inherited "ignore" would let that line be
    // written.
    writeTool(onC("TOOLS/CTRLC.SH"),
              "kill -INT $PPID\necho parent-spared > \"$out\"\nkill -INT $$\n"
              "echo child-survived >> \"$out\"\n");
    execProgram("C:\\TOOLS\\CTRLC.SH", "");

    // The next call does two things: it puts back the handler from before the test and hands over
    // in after the one execProgram had left in place.
    struct sigaction after {};
    ::sigaction(SIGINT, &previous, &after);
    EXPECT_EQ(reportLines(), std::vector<std::string>{"parent-spared"});
    // An ignored signal is discarded and not kept pending, so none may arrive late, once the
    // handler is back.
    EXPECT_EQ(interruptsSeen, 0);
    EXPECT_EQ(after.sa_handler, countInterrupt) << "the launcher's own handling comes back";
}

// The kernel's view of the launcher while the child runs: SIGINT and
// SIGQUIT ignored, SIGTSTP no longer caught, so that it stops with the child.
TEST_F(ProcessTest, TheLauncherStopsWithItsChildOnCtrlZ) {
    // The test reads the launcher's signal masks from Linux's /proc and cannot go on without it.
    ASSERT_TRUE(fs::exists("/proc/self/status"));
    struct sigaction counting {};
    counting.sa_handler = countInterrupt;
    sigemptyset(&counting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGTSTP, &counting, &previous), 0);

    // $PPID is the launcher, so the script reports its parent's masks of ignored and caught
    // signals at a moment when the child is running.
    writeTool(onC("TOOLS/SIGNALS.SH"), "grep -E '^Sig(Ign|Cgt):' /proc/$PPID/status > \"$out\"\n");
    execProgram("C:\\TOOLS\\SIGNALS.SH", "");

    struct sigaction after {};
    ::sigaction(SIGTSTP, &previous, &after);
    EXPECT_EQ(after.sa_handler, countInterrupt) << "caught again afterwards";
    std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 2u);
    // "SigIgn:" and "SigCgt:" have seven characters each; the hexadecimal mask follows, and stoull
    // skips the white space before it. A missing line would give 0.
    auto mask = [&](const char* name) {
        for (const std::string& line : lines)
            if (line.rfind(name, 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
        return 0ull;
    };
    // Signal n is bit n - 1 of the mask: SIGINT, number 2, is 0x2 and SIGQUIT, number 3, is 0x4.
    auto bit = [](int signal) { return 1ull << (signal - 1); };
    EXPECT_NE(mask("SigIgn:") & bit(SIGINT), 0u);
    EXPECT_NE(mask("SigIgn:") & bit(SIGQUIT), 0u);
    // Neither ignored nor caught leaves the default action for SIGTSTP, which is to stop the
    // process.
    EXPECT_EQ(mask("SigIgn:") & bit(SIGTSTP), 0u);
    EXPECT_EQ(mask("SigCgt:") & bit(SIGTSTP), 0u);
}

TEST_F(ProcessTest, TheTerminalIsHandedOverOnceAroundARun) {
    writeTool(onC("TOOLS/QUIET.SH"), "exit 3\n");
    execProgram("C:\\TOOLS\\QUIET.SH", "");
    EXPECT_EQ(console().leaves, 1);
    EXPECT_EQ(console().resumes, 1);

    // The first swap hands the terminal over and the second takes it back. A run between them
    // finds it already given away, so it adds neither a leave nor a resume.
    swapVectors();
    EXPECT_EQ(console().leaves, 2);
    execProgram("C:\\TOOLS\\QUIET.SH", "");
    EXPECT_EQ(console().leaves, 2) << "already handed over by the swap";
    EXPECT_EQ(console().resumes, 1);
    swapVectors();
    EXPECT_EQ(console().resumes, 2);

    // The program is not found before any handover, so the count stays at the 2 from the run and
    // the swap above.
    execProgram("C:\\TOOLS\\NONE.EXE", "");
    EXPECT_EQ(console().leaves, 2) << "nothing to hand over to";
}

}  // namespace
