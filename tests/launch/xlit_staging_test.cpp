// XLiT!'s hand-over: one staging at a time in its folder whatever the
// number of launchers, its changes kept when the image has gone meanwhile,
// and a mount that stays mounted through KOLVE's own put-back and the
// tool's writes in place.
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser.h"
#include "launch/launch.h"
#include "platform/dos/dos.h"
#include "tests/launch/launch_fixture.h"
#include "tests/launch/stand_in_tool.h"

namespace fs = std::filesystem;

namespace {

const std::string GameBytes = std::string("\x96\x02\x80\x16\x80\x00", 6) + "\x1A\r\nlevel 1";
const std::string DosBytes = std::string("\x96\x02\x00\x05\x80\x00", 6) + "DOS 2.5";

class XlitStagingTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        ::unsetenv("COMSPEC");
        makeDirectory(games());
        mapDrives("D=" + driveD().string());
        makeDirectory(onC("ATARI/KOLVE"));
        setFreshStart();
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
        state.toolPath[3] = "C:\\TOOLS\\XL\\ATARI.EXE";
        writeFile(games() / "GAME.ATR", GameBytes);
        writeFile(games() / "DOS.ATR", DosBytes);
    }
    fs::path driveD() const { return root() / "D"; }
    fs::path games() const { return driveD() / "GAMES"; }
    fs::path xlit() const { return onC("TOOLS/XL"); }
    fs::path record() const { return root() / "record.txt"; }

    void writeXlit(std::string_view more) {
        ASSERT_TRUE(writeStandInTool(xlit() / "ATARI.EXE", record(), root(), more));
    }

    // Lists D:\GAMES\ and mounts the image of that name, as the digit key
    // does: the mount holds the file.
    void mount(int slot, const std::string& name) {
        state.browseDirectory = "D:\\GAMES\\";
        state.browseDrive = "D:";
        buildCatalogue();
        for (int row = 1; row <= state.entryCount; ++row) {
            if (state.catalogue[row].name != name) continue;
            state.listTop = row - 1;
            state.listCursor = 1;
            ASSERT_TRUE(mountSlot(slot));
            return;
        }
        FAIL() << name << " is not listed";
    }

    std::string screenFrom(int row, std::size_t length) {
        std::string text;
        for (; text.size() < length && row <= ScreenRows; ++row) text += screenRow(row);
        return text.substr(0, length);
    }

    std::vector<std::string> stagedCopies() {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(xlit())) {
            const std::string name = entry.path().filename().string();
            if (name.size() == 10 && name.compare(0, 5, "kolve") == 0) names.push_back(name);
        }
        return names;
    }

  private:
    ScopedVariable comspec_{"COMSPEC"};
};

bool waitForFile(const fs::path& path) {
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

int exitStatusOf(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Two launchers on one XLiT! folder: the second launches while the first's
// XLiT! still works on kolve1.atr. Without a lock the second staged its
// own image over kolve1.atr, wrote it back over its own image and deleted
// every kolve?.atr, so that what the first XLiT! then saved replaced the
// first image whole.
TEST_F(XlitStagingTest, ASecondLauncherIsToldXlitIsInUseAndStagesNothing) {
    const fs::path running = root() / "first-running";
    const fs::path secondDone = root() / "second-done";
    // The first run waits, once it has its copy, until the second launcher
    // has had its turn; any later run saves at once.
    writeXlit(
        "if [ ! -e '" + running.string() + "' ]; then\n  : > '" + running.string() +
        "'\n  i=0; while [ ! -e '" + secondDone.string() +
        "' ] && [ $i -lt 400 ]; do sleep 0.025; i=$((i+1)); done\n"
        "  printf 'FIRST SAVED' >> kolve1.atr\nelse\n  printf 'SECOND SAVED' >> kolve1.atr\nfi");
    auto launcher = [&](const std::string& image) {
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        int status = 3;
        try {
            mount(1, image);
            type("k");
            launchTool(ToolXlit);
            const std::string shown = screenFrom(5, 160);
            status = shown.find(
                         "XLiT! is in use: another KOLVE runs it in C:\\TOOLS\\XL\\. "
                         "Nothing was staged.") != std::string::npos
                         ? 0
                         : 1;
        } catch (...) {
            status = 2;
        }
        if (image != "GAME.ATR") std::ofstream(secondDone) << status;
        ::_exit(status);
    };
    pid_t first = launcher("GAME.ATR");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitForFile(running)) << "the first XLiT! never started";
    pid_t second = launcher("DOS.ATR");
    ASSERT_GT(second, 0);
    EXPECT_EQ(exitStatusOf(second), 0) << "the second launcher was not told XLiT! is in use";
    exitStatusOf(first);

    EXPECT_EQ(readFile(games() / "GAME.ATR"), GameBytes + "FIRST SAVED");
    EXPECT_EQ(readFile(games() / "DOS.ATR"), DosBytes);
    EXPECT_EQ(readToolRuns(record()).size(), 1u) << "the second XLiT! ran";
    EXPECT_EQ(stagedCopies(), std::vector<std::string>{});
}

// The lock is the folder's, not a launcher's: one taken by anyone else
// (here the test) stops a staging before any copy, and a key goes back.
TEST_F(XlitStagingTest, AFolderTakenByAnotherStagesNothingAndComesHome) {
    writeXlit("printf 'SAVED' >> kolve1.atr");
    writeFile(xlit() / "kolve1.atr", "the other launcher's copy");
    const int held = ::open(xlit().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    mount(1, "GAME.ATR");
    type("k");
    screenModel().cursorShape = CursorNormal;
    launchTool(ToolXlit);
    ::close(held);

    const std::string notice =
        "XLiT! is in use: another KOLVE runs it in C:\\TOOLS\\XL\\. Nothing was staged.";
    EXPECT_EQ(screenFrom(5, notice.size()), notice);
    EXPECT_EQ(cell(1, 5).fg, LightRed);
    EXPECT_TRUE(console().keys.empty()) << "the key was read";
    EXPECT_FALSE(fs::exists(record())) << "XLiT! ran";
    EXPECT_EQ(readFile(xlit() / "kolve1.atr"), "the other launcher's copy");
    EXPECT_EQ(readFile(games() / "GAME.ATR"), GameBytes);
    EXPECT_EQ(currentDirectory(), "C:\\ATARI\\KOLVE");
    EXPECT_EQ(screenModel().cursorShape, CursorHidden);

    // Once the other lets go, the folder is free again.
    launchTool(ToolXlit);
    EXPECT_EQ(readFile(games() / "GAME.ATR"), GameBytes + "SAVED");
}

// What XLiT! saved to a copy whose image went while it ran is kept beside
// the image's place, under a name no later staging writes or deletes.
TEST_F(XlitStagingTest, ChangesToAnImageThatHasGoneAreKeptWhereItWas) {
    struct Case {
        const char* name;
        std::string change;  // shell lines run by XLiT! after its save
        fs::path kept;       // where the changes must be
        std::string notice;  // the notice up to the kept copy's DOS path
    };
    const std::string gamesHost = games().string();
    const Case cases[] = {
        {"deleted", "rm '" + gamesHost + "/GAME.ATR'", games() / "GAME-XLIT.ATR",
         "D1: D:\\GAMES\\GAME.ATR is gone; XLiT!'s changes are in D:\\GAMES\\"},
        {"moved", "mv '" + gamesHost + "/GAME.ATR' '" + gamesHost + "/MOVED.BIN'",
         games() / "GAME-XLIT.ATR",
         "D1: D:\\GAMES\\GAME.ATR is gone; XLiT!'s changes are in D:\\GAMES\\"},
        {"replaced by a link",
         "rm '" + gamesHost + "/GAME.ATR'; ln -s DOS.ATR '" + gamesHost + "/GAME.ATR'",
         games() / "GAME-XLIT.ATR",
         "D1: D:\\GAMES\\GAME.ATR is gone; XLiT!'s changes are in D:\\GAMES\\"},
        {"its folder gone", "mv '" + gamesHost + "' '" + root().string() + "/gone'",
         xlit() / "GAME-XLIT.ATR",
         "D1: D:\\GAMES\\GAME.ATR is gone; XLiT!'s changes are in C:\\TOOLS\\XL\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(games());
        fs::remove_all(root() / "gone");
        fs::remove_all(xlit());
        makeDirectory(games());
        writeFile(games() / "GAME.ATR", GameBytes);
        writeFile(games() / "DOS.ATR", DosBytes);
        writeXlit("printf 'SAVED' >> kolve1.atr\n" + c.change);
        mount(1, "GAME.ATR");
        type("k");
        launchTool(ToolXlit);

        EXPECT_EQ(readFile(c.kept), GameBytes + "SAVED");
        const std::string shown = noticeFrom(5);
        ASSERT_EQ(shown.substr(0, c.notice.size()), c.notice);
        std::string dosName = shown.substr(c.notice.size());
        dosName.erase(dosName.find(' '));
        EXPECT_EQ(shown.substr(c.notice.size() + dosName.size(), 16), " (GAME-XLIT.ATR)");
        EXPECT_EQ(stagedCopies(), std::vector<std::string>{});
        if (fs::exists(games() / "DOS.ATR")) {
            EXPECT_EQ(readFile(games() / "DOS.ATR"), DosBytes);
        }
        if (c.kept.parent_path() == games()) {
            EXPECT_TRUE(fs::equivalent(hostPathOf("D:\\GAMES\\" + dosName), c.kept));
        }

        // The next staging neither overwrites nor deletes it.
        makeDirectory(games());
        writeFile(games() / "DOS.ATR", DosBytes);
        writeXlit("");
        mount(1, "DOS.ATR");
        launchTool(ToolXlit);
        EXPECT_EQ(readFile(c.kept), GameBytes + "SAVED");
        unmountSlot(1);
        fs::remove(record());
    }
}

// KOLVE's own put-back renames a new file over the image; the mount
// follows it, so the next F4 stages the image with what XLiT! saved.
// Before, the mount took the new file for another one put in its place:
// nothing was staged for D1: while the screen still showed it mounted.
TEST_F(XlitStagingTest, AnImagePutBackByKolveStaysMounted) {
    writeXlit("printf '+' >> kolve1.atr");
    mount(1, "GAME.ATR");
    launchTool(ToolXlit);
    EXPECT_EQ(readFile(games() / "GAME.ATR"), GameBytes + "+");
    launchTool(ToolXlit);
    const std::vector<ToolRun> runs = readToolRuns(record());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].files, std::vector<std::string>{"kolve1.atr"});
    EXPECT_EQ(readFile(root() / "seen1.atr"), GameBytes + "+");
    EXPECT_EQ(readFile(games() / "GAME.ATR"), GameBytes + "++");

    // Another file put in its place is still not taken for it.
    fs::rename(games() / "DOS.ATR", games() / "GAME.ATR");
    launchTool(ToolXlit);
    EXPECT_TRUE(readToolRuns(record()).back().files.empty());
    EXPECT_EQ(readFile(games() / "GAME.ATR"), DosBytes);
}

// On overlayfs (the root of most containers) the first write through a
// file of the lower layer copies it up: the inode stays, the birth time is
// the copy's. Neither a tool's write in place nor KOLVE's own put-back may
// unmount it. Run in a mount namespace of its own where one can be made.
TEST_F(XlitStagingTest, OnOverlayfsWritesInPlaceAndPutBacksKeepTheMount) {
    const fs::path lower = root() / "lower", upper = root() / "upper", work = root() / "work",
                   merged = root() / "merged";
    for (const fs::path& folder : {lower / "GAMES", upper, work, merged}) makeDirectory(folder);
    writeFile(lower / "GAMES/GAME.ATR", GameBytes);
    writeFile(lower / "GAMES/DOS.ATR", DosBytes);
    const fs::path outcome = root() / "outcome.txt";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string failures;
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        const std::string options = "lowerdir=" + lower.string() + ",upperdir=" + upper.string() +
                                    ",workdir=" + work.string();
        if (::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0) ::_exit(77);
        try {
            mapDrives("D=" + merged.string());
            // Born in the lower layer a while ago: the copy up gives a later
            // birth time.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            mount(1, "GAME.ATR");
            // The tool's write in place, through the overlay.
            std::ofstream(merged / "GAMES/GAME.ATR", std::ios::binary | std::ios::app) << "T";
            writeXlit("printf 'X' >> kolve1.atr");
            launchTool(ToolXlit);
            if (readFile(root() / "seen1.atr") != GameBytes + "T")
                failures += "the image written in place was not staged\n";
            // KOLVE's put-back, then another staging.
            launchTool(ToolXlit);
            if (readFile(root() / "seen1.atr") != GameBytes + "TX")
                failures += "the image put back by KOLVE was not staged\n";
            if (readFile(merged / "GAMES/GAME.ATR") != GameBytes + "TXX")
                failures += "the second put-back did not reach the image\n";
            // Another file in its place is still another file.
            fs::rename(merged / "GAMES/DOS.ATR", merged / "GAMES/GAME.ATR");
            fs::remove(root() / "seen1.atr");
            launchTool(ToolXlit);
            if (fs::exists(root() / "seen1.atr")) failures += "another file was staged for it\n";
        } catch (const std::exception& e) {
            failures += std::string("ended: ") + e.what() + "\n";
        } catch (...) {
            failures += "the launcher ended\n";
        }
        std::ofstream(outcome) << failures;
        ::umount(merged.c_str());
        ::_exit(0);
    }
    const int status = exitStatusOf(child);
    if (status == 77) GTEST_SKIP() << "no overlay file system can be mounted here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(readFile(outcome), "");
}
