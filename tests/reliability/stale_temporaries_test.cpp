// Temporary files that a killed KOLVE left behind: the next start-up
// removes those in the home folder, the next XLiT! staging those in the
// XLiT! folder, and nothing else goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/dos.h"
#include "platform/fault_hook.h"
#include "platform/temp_files.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace fs = std::filesystem;

namespace {

int killAtRename(FaultPoint point) {
    if (point == FaultPoint::Rename) raise(SIGKILL);
    return 0;
}

// Runs `body` in a child that is killed just before it would rename its
// new file into place, as a power cut or SIGKILL would; the id it had.
pid_t crashBeforeRename(const std::function<void()>& body) {
    pid_t child = fork();
    if (child == 0) {
        setFaultHook(killAtRename);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    return child;
}

// A process id that no process has: one that ran and has been waited for.
pid_t endedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

class StaleTemporariesTest : public KolveTest {};

TEST_F(StaleTemporariesTest, OnlyKolvesOwnFilesOfEndedProcessesGo) {
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(getpid());
    // Process 1 always runs; as another user's it answers EPERM.
    const std::set<std::string> removed = {
        ".KOLVE.CFG.kolve-" + ended + "-aB3dE9",  ".KOLVE.DAT.kolve-" + ended + "-000000",
        ".kolve1.atr.kolve-" + ended + "-zzzzzz", ".kolve-copy-" + ended + "-1",
        ".kolve-copy-" + ended + "-42",
    };
    const std::set<std::string> kept = {
        ".KOLVE.CFG.kolve-" + running + "-aB3dE9",  // still being written
        ".KOLVE.CFG.kolve-1-aB3dE9",
        ".kolve-copy-" + running + "-1",
        ".kolve-copy-1-7",
        ".KOLVE.CFG.kolve-aB3dE9",  // no process in the name
        ".KOLVE.CFG.kolve-" + ended + "-aB3dE",
        ".KOLVE.CFG.kolve-" + ended + "-aB3dE9x",
        ".KOLVE.CFG.kolve-" + ended + "-aB.dE9",
        ".KOLVE.CFG.kolve-0" + ended + "-aB3dE9",
        "..kolve-" + ended + "-aB3dE9",
        "KOLVE.CFG.kolve-" + ended + "-aB3dE9",
        ".kolve-copy-" + ended,
        ".kolve-copy-" + ended + "-",
        ".kolve-copy-" + ended + "-1x",
        ".kolve-copy--1",
        ".kolve-copy-99999999999-1",
        "KOLVE.CFG",
        ".hidden",
    };
    for (const std::string& name : removed) writeFile(onC(name), "half written");
    for (const std::string& name : kept) writeFile(onC(name), "someone else's");
    // Named like ours but no ordinary file: a folder, and a link whose
    // target must stay as well.
    makeDirectory(onC(".kolve-copy-" + ended + "-9"));
    writeFile(root() / "TARGET", "target");
    fs::create_symlink(root() / "TARGET", onC(".kolve-copy-" + ended + "-8"));

    removeStaleTemporaryFiles("C:\\");

    std::set<std::string> expected = kept;
    expected.insert(".kolve-copy-" + ended + "-9");
    expected.insert(".kolve-copy-" + ended + "-8");
    EXPECT_EQ(namesIn(driveC()), expected);
    EXPECT_EQ(readFile(root() / "TARGET"), "target");
}

TEST_F(StaleTemporariesTest, StartUpRemovesWhatAKilledSaveLeftInTheHomeFolder) {
    crashBeforeRename([] { saveConfiguration("C:\\KOLVE.CFG"); });
    std::set<std::string> left = namesIn(driveC());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind(".KOLVE.CFG.kolve-", 0), 0u) << *left.begin();
    writeFile(onC(".KOLVE.DAT.kolve-1-aB3dE9"), "a running process's");

    type("\x1B");  // the editor of a first start
    type(" ");     // the notice that its start folder is not there
    startUp();

    EXPECT_EQ(namesIn(driveC()),
              (std::set<std::string>{".KOLVE.DAT.kolve-1-aB3dE9", "KOLVE.CFG", "KOLVE.DAT"}));
}

TEST_F(StaleTemporariesTest, AKilledCopyLeavesAFileTheNextStagingRemoves) {
    makeDirectory(onC("XL"));
    writeFile(onC("GAME.ATR"), "image");
    ASSERT_EQ(changeDirectory("C:\\XL"), 0);
    crashBeforeRename([] { runCommandInterpreter("/C COPY C:\\GAME.ATR kolve1.atr"); });
    std::set<std::string> left = namesIn(onC("XL"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind(".kolve-copy-", 0), 0u) << *left.begin();

    // XLiT! itself is missing: staging and the clean-up after it still run,
    // and the line that says it could not start waits for a key.
    state.toolPath[ToolXlit] = "C:\\XL\\XLIT.EXE";
    state.homeDirectory = "C:\\";
    state.homeDrive = "C:";
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    type(" ");
    launchTool(ToolXlit);

    EXPECT_EQ(namesIn(onC("XL")), std::set<std::string>{});
}
