// A launcher killed (SIGKILL) while its DOS tool ran leaves the tool's
// private view in TMPDIR. The next start carries it back before the main
// screen, as a launch would, and says where what could not go is kept.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "platform/host/dosbox_view.h"
#include "shell/shell.h"
#include "tests/support/killed_launcher.h"
#include "tests/support/kolve_test.h"

namespace {

namespace fs = std::filesystem;

class LeftoverViewsTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("ATARI/KOLVE"));
        writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
        writeFile(onC("GAMES/GAME.ATR"), "game");
        writeFile(onC("GAMES/DOC.TXT"), "doc");
        writeFile(onC("KOLVE.CFG"),
                  "KOLVE Version 1.06\r\n1\r\n-1\r\n2\r\n3\r\nC:\\ATARI\\XF\\XFORMER.EXE\r\n"
                  "C:\\ATARI\\SIO2PC\\SIO2PC2.COM\r\nC:\\ATARI\\APE\\APE107.EXE\r\n"
                  "C:\\ATARI\\XLIT\\ATARI.EXE\r\n0\r\n1\r\nC:\\GAMES\\\r\n");
    }

    fs::path tmp() const { return root() / "tmp"; }

    // A launcher that made the view of C:\GAMES for its tool, which saved a
    // file, deleted one and wrote GAME.ATR anew, and was killed then.
    void leaveAViewBehind() {
        ASSERT_EQ(changeDirectory("C:\\GAMES"), 0);
        const pid_t launcher = ::fork();
        if (launcher == 0) {
            DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\GAMES");
            dospath::DriveMap map;
            std::string error;
            if (!dospath::parseDriveMap(view.driveMap(), map, error)) ::_exit(1);
            const fs::path games = fs::path(map.root[3]) / "GAMES";
            std::error_code ignored;
            fs::remove(games / "DOC.TXT", ignored);
            fs::remove(games / "GAME.ATR", ignored);
            writeFile(games / "GAME.ATR", "tool");
            writeFile(games / "SAVED.DAT", "saved");
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_FALSE(fs::is_empty(tmp())) << "the view is left";
        ASSERT_EQ(changeDirectory("C:\\"), 0);
    }

    std::string trimmedRow(int row) {
        std::string text = screenRow(row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

TEST_F(LeftoverViewsTest, TheNextStartCarriesBackAViewAKilledLauncherLeft) {
    leaveAViewBehind();
    // Meanwhile the host put another GAME.ATR in place.
    writeFile(onC("GAMES/GAME.NEW"), "host");
    fs::rename(onC("GAMES/GAME.NEW"), onC("GAMES/GAME.ATR"));

    EXPECT_THROW(startUp(), KeyScriptEnded) << "the notice waits for a key";
    EXPECT_EQ(readFile(onC("GAMES/SAVED.DAT")), "saved");
    EXPECT_FALSE(fs::exists(onC("GAMES/DOC.TXT")));
    EXPECT_EQ(readFile(onC("GAMES/GAME.ATR")), "host") << "the host's file is never overwritten";
    EXPECT_EQ(readFile(onC("GAMES/GAME-DOS.ATR")), "tool");
    EXPECT_TRUE(fs::is_empty(tmp())) << "the view is gone";

    EXPECT_EQ(trimmedRow(1), "KOLVE Configuration Test.....");
    EXPECT_EQ(trimmedRow(2),
              "KOLVE was stopped while a DOS tool ran. What the tool wrote is in place, but:");
    EXPECT_EQ(trimmedRow(3),
              "C:\\GAMES\\GAME.ATR changed on the host meanwhile; the tool's file is kept as");
    EXPECT_EQ(trimmedRow(4), "C:\\GAMES\\GAME-DOS.ATR");
    EXPECT_EQ(cell(1, 3).fg, Yellow);
    EXPECT_EQ(trimmedRow(5), "Press any key to go on to KOLVE");

    // Nothing is left: the next start says nothing.
    startUp();
    EXPECT_NE(screenRow(2).find("KOLVE-Launch Utility"), std::string::npos);

    // With a key, the start goes on to the main screen.
    leaveAViewBehind();
    writeFile(onC("GAMES/GAME.NEW"), "host again");
    fs::rename(onC("GAMES/GAME.NEW"), onC("GAMES/GAME.ATR"));
    type("k");
    startUp();
    EXPECT_TRUE(console().keys.empty()) << "the notice read the key";
    EXPECT_EQ(readFile(onC("GAMES/GAME-DOS2.ATR")), "tool");
    EXPECT_NE(screenRow(2).find("KOLVE-Launch Utility"), std::string::npos);
}

// A view whose tool still runs (here: its DOSBox's lock is held) is left
// to a later start or launch, and nothing is said.
TEST_F(LeftoverViewsTest, AViewStillHeldIsLeftAsItIs) {
    ASSERT_EQ(changeDirectory("C:\\GAMES"), 0);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const pid_t launcher = ::fork();
    if (launcher == 0) {
        ::close(release[1]);
        DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\GAMES");
        orphanTheToolAndDie(release[0]);
    }
    ::close(release[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
    ASSERT_EQ(changeDirectory("C:\\"), 0);

    startUp();
    EXPECT_NE(screenRow(2).find("KOLVE-Launch Utility"), std::string::npos) << "nothing to say";
    EXPECT_FALSE(fs::is_empty(tmp())) << "the view is still there";
    EXPECT_EQ(readFile(onC("GAMES/DOC.TXT")), "doc");
    ::close(release[1]);
}

}  // namespace
