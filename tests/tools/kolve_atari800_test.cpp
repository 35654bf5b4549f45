// kolve-atari800 as KOLVE starts it: what it says and how it ends when it
// cannot start the emulator, and the tail it reads without arguments.
#include <filesystem>

#include "tests/support/kolve_test.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class KolveAtari800Test : public KolveTest {
  protected:
    // The map is written into the by-value env after the caller's entries, so it replaces any
    // KOLVE_DRIVES they hold, and each run sees drive C: alone.
    ProgramRun adapter(const std::vector<std::string>& tail, std::map<std::string, std::string> env,
                       const std::vector<std::string>& unset = {}) {
        std::vector<std::string> argv = {KOLVE_ATARI800_TOOL};
        argv.insert(argv.end(), tail.begin(), tail.end());
        env["KOLVE_DRIVES"] = "C=" + driveC().string();
        return runProgram(KOLVE_ATARI800_TOOL, argv, driveC().string(), env, unset);
    }
};

// Five switches, then a !! for each of the eight drives, so no image is named and the tail itself
// gives no cause to fail.
const std::vector<std::string> PlainTail = {"-A", "-N", "-S", "-J", "-C3", "!!", "!!",
                                            "!!", "!!", "!!", "!!", "!!",  "!!"};

TEST_F(KolveAtari800Test, AMissingEmulatorIsOneLineAndExitStatus127) {
    // An empty directory as the whole PATH hides an atari800 installed on the test machine.
    // KOLVE_ATARI800 has to be unset too, since it names the emulator without a search.
    makeDirectory(root() / "empty");
    const ProgramRun run = adapter(PlainTail, {{"PATH", (root() / "empty").string()}},
                                   {"KOLVE_ATARI800", "KOLVE_COMMAND_TAIL"});
    EXPECT_EQ(run.status, 127);
    EXPECT_EQ(run.err,
              "kolve-atari800: atari800 is not installed (no atari800 on PATH; KOLVE_ATARI800 can "
              "name it)\n");
    EXPECT_EQ(run.out, "");

    // PATH is left alone here: a wrong name must be reported as such, with the same status 127.
    const std::string named = (root() / "nowhere/atari800").string();
    const ProgramRun namedRun = adapter(PlainTail, {{"KOLVE_ATARI800", named}});
    EXPECT_EQ(namedRun.status, 127);
    EXPECT_EQ(namedRun.err, "kolve-atari800: KOLVE_ATARI800=" + named + ": no program there\n");
}

TEST_F(KolveAtari800Test, ATailItCannotCarryOutStartsNothing) {
    // Were the emulator started, echo would write its arguments.
    const ProgramRun run = adapter({"-A", "-Q", "D1:", "!!"}, {{"KOLVE_ATARI800", "/bin/echo"}},
                                   {"KOLVE_COMMAND_TAIL"});
    // Status 1 sets a refused tail apart from the 127 of a missing emulator, and both complaints
    // are expected from one run.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "kolve-atari800: PC XFormer's tail has an option kolve-atari800 does not know: -Q\n"
              "kolve-atari800: D1: is the real drive on the XFormer cable, which atari800 cannot "
              "reach\n");
}

TEST_F(KolveAtari800Test, WithoutArgumentsTheTailComesFromKolveCommandTail) {
    // 92160 zero bytes are 720 sectors of 128, which whyNoDisk accepts as a raw dump: 90 KB is no
    // cartridge size, and the zero start matches no other format.
    writeFile(onC("GAME.ATR"), std::string(92160, '\0'));
    const ProgramRun run =
        adapter({}, {{"KOLVE_ATARI800", "/bin/echo"},
                     {"KOLVE_COMMAND_TAIL", "-A -N -S -J -C3 C:\\GAME.ATR !! !! !! !! !! !! !! "}});
    EXPECT_EQ(run.status, 0) << run.err;
    // The line echo printed is the emulator's command line: the DOS path has become a host path,
    // and the seven !! have left no argument behind.
    EXPECT_EQ(run.out,
              "-xe -nobasic -sound -no-autosave-config " + onC("GAME.ATR").string() + "\n");
    EXPECT_EQ(run.err,
              "kolve-atari800: -C3: no host serial device is named for COM3 (KOLVE_COM3), so "
              "atari800's R: device is left as its configuration has it\n");
}

}  // namespace
