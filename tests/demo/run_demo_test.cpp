// scripts/run-demo.sh, which `make run` ends with: it lays out the demo
// world in the build folder it is given and starts KOLVE there, on a
// terminal only.
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/kolve_test.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class RunDemoTest : public KolveTest {
  protected:
    // A build folder of the programs the script looks for: the two that lay
    // out the world as built, the launcher and the adapter as stand-ins that
    // would say so if they ran.
    fs::path build() {
        const fs::path folder = root() / "build";
        makeDirectory(folder);
        for (const char* program : {"kolve-make-demo", "kolve-stand-in"})
            fs::create_symlink(fs::path(KOLVE_BINARY_DIR) / program, folder / program);
        for (const char* program : {"kolve", "kolve-atari800"}) {
            writeFile(folder / program, "#!/bin/sh\necho \"$0 ran\"\n");
            ::chmod((folder / program).c_str(), 0755);
        }
        return folder;
    }
};

// `make run | tee log`: standard output is a pipe, which is what is said,
// not that the terminal is too small. The world is laid out all the same.
TEST_F(RunDemoTest, AScriptWhoseOutputIsNoTerminalSaysSo) {
    const fs::path folder = build();
    const ProgramRun run =
        runProgram("/bin/bash", {"bash", KOLVE_SOURCE_DIR "/scripts/run-demo.sh"}, root().string(),
                   {{"KOLVE_BUILD_DIR", folder.string()}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "run-demo: standard output is not a terminal; KOLVE draws its screen on one (run "
              "'make run' without a pipe or redirection)\n");
    EXPECT_TRUE(fs::exists(folder / "demo/C/ATARI/IMAGES/GAME.ATR"));
    EXPECT_TRUE(fs::exists(folder / "demo/C/ATARI/KOLVE/KOLVE.DAT"));
}

}  // namespace
