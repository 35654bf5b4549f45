// Temporary files that a killed KOLVE left behind: the next start-up
// removes those in the home folder, the next XLiT! staging those in the
// XLiT! folder, the next write into an image's folder those there, and
// nothing else goes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "browser/blank_disk.h"
#include "config/config.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/temp_files.h"
#include "platform/terminal/terminal_signals.h"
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

// The folders of images get their own leftovers removed too: a blank disk
// killed before its move into place leaves one that the next disk made
// there removes, and so does XLiT!'s next put-back into the image's folder.
TEST_F(StaleTemporariesTest, ImageFoldersLoseWhatAKilledWriteLeftThere) {
    makeDirectory(onC("IMAGES"));
    state.browseDirectory = "C:\\IMAGES\\";
    state.browseDrive = "C:";
    crashBeforeRename([] { makeBlankDisk("FIRST", DiskKind::Single, false); });
    std::set<std::string> left = namesIn(onC("IMAGES"));
    ASSERT_EQ(left.size(), 1u);
    const std::string leftover = *left.begin();
    EXPECT_EQ(leftover.rfind(".FIRST.ATR.kolve-", 0), 0u) << "the name carries no process id";
    EXPECT_NE(temporaryOwner(leftover), 0) << leftover;

    EXPECT_EQ(makeBlankDisk("SECOND", DiskKind::Single, false), "");
    EXPECT_EQ(namesIn(onC("IMAGES")), std::set<std::string>{"SECOND.ATR"});

    // XLiT!'s put-back over SECOND.ATR, with a copy of a killed run beside.
    const std::string ended = std::to_string(endedProcess());
    writeFile(onC("IMAGES/.kolve-copy-" + ended + "-3"), "half copied");
    writeFile(onC("IMAGES/.SECOND.ATR.kolve-1-aB3dE9"), "a running process's");
    makeDirectory(onC("XL"));
    writeFile(onC("XL/ATARI.EXE"), "#!/bin/sh\nprintf 'SAVED' >> kolve1.atr\n");
    fs::permissions(onC("XL/ATARI.EXE"), fs::perms::owner_all);
    state.toolPath[ToolXlit] = "C:\\XL\\ATARI.EXE";
    state.homeDirectory = "C:\\";
    state.homeDrive = "C:";
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    state.slots[1].path = "C:\\IMAGES\\";
    state.slots[1].label = "SECOND.ATR";
    launchTool(ToolXlit);
    EXPECT_EQ(namesIn(onC("IMAGES")),
              (std::set<std::string>{".SECOND.ATR.kolve-1-aB3dE9", "SECOND.ATR"}));
    EXPECT_EQ(readFile(onC("IMAGES/SECOND.ATR")).substr(92176), "SAVED");
}

// Under a file-size limit (ulimit -f 50) a blank disk of 92 KB cannot be
// written: the launcher ignores SIGXFSZ as its terminal handling starts,
// so the write fails with EFBIG, the screen says so, and nothing is left.
// Before, the signal ended the launcher at once, the terminal raw and the
// half-written disk left beside its place for good.
TEST_F(StaleTemporariesTest, AFileSizeLimitMakesTheWriteFailAndLeavesNothing) {
    makeDirectory(onC("IMAGES"));
    state.browseDirectory = "C:\\IMAGES\\";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        terminal_signals::install();
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 50 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string line = makeBlankDisk("FSIZE", DiskKind::Single, true);
        terminal_signals::uninstall();
        _exit(line == "Write failed (File too large): nothing made" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the screen did not say the write failed";
    EXPECT_EQ(namesIn(onC("IMAGES")), std::set<std::string>{});
}
