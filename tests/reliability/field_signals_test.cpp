// A signal to end while an entry field is open, on a real terminal: the
// launcher ends with 128 + the signal, stores nothing of the half-typed
// text, and gives the terminal back with its normal modes, the main screen
// and the cursor.
#include <signal.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/database/database_fixture.h"
#include "tests/support/tmux_pane.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

pid_t firstChild(pid_t parent) {
    const std::string p = std::to_string(parent);
    std::ifstream children("/proc/" + p + "/task/" + p + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
}

// The launcher: under the pane's `timeout`, the wrapper script's child.
pid_t launcherOf(Pane& pane) {
    pid_t script = firstChild(std::stoi(pane.value("#{pane_pid}")));
    return script > 0 ? firstChild(script) : 0;
}

bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

class FieldSignalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kolve = launcherBinary();
        if (kolve.empty()) GTEST_SKIP() << "the launcher is not built";
        if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
        std::string pattern = (fs::temp_directory_path() / "kolve-field-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!work.empty()) fs::remove_all(work, ignored);
    }
    void write(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((work / relative).parent_path());
        std::ofstream(work / relative, std::ios::binary) << bytes;
    }

    fs::path work;
    fs::path kolve;
};

TEST_F(FieldSignalTest, ASignalInAnOpenFieldEndsSaneWithNothingStored) {
    struct Case {
        const char* name;
        int signal;
        // Keys from the main screen, with the image highlighted, into a field.
        const char* openKey;
        const char* typed;
        const char* shown;  // on the screen once the text is in the field
    };
    const Case cases[] = {
        {"SIGTERM in the comment field", SIGTERM, "c", "half typed", "half typed"},
        {"SIGHUP in the comment field", SIGHUP, "c", "half typed", "half typed"},
        {"SIGINT in the comment field", SIGINT, "c", "half typed", "half typed"},
        {"SIGQUIT in the comment field", SIGQUIT, "c", "half typed", "half typed"},
        {"SIGTERM in the configuration editor", SIGTERM, "z", "1", "Configuration Screen"},
    };
    const std::string database = header() + record("GAME.ATR", "OLD COMMENT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("KOLVE.CFG", defaultConfiguration());
        write("KOLVE.DAT", database);
        write("ATARI/IMAGES/GAME.ATR", std::string("\x96\x02", 2) + std::string(92174, '\0'));
        fs::remove(work / "status");
        fs::remove(work / "modes");
        // The launcher's exit status and the terminal's modes once it has
        // ended, as its shell would see them; the pane then lives on for a
        // while, since tmux hides the cursor of a pane whose program is gone.
        write("run",
              "#!/bin/sh\n'" + kolve.string() + "'\necho $? > status\nstty -a > modes\nsleep 5\n");
        fs::permissions(work / "run", fs::perms::owner_all);
        {
            Pane pane(work, (work / "run").string());
            ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
            pane.keys("Down");
            ASSERT_TRUE(pane.waitFor("Filename: GAME.ATR")) << pane.screen();
            pane.literal(c.openKey);
            if (std::string(c.openKey) == "z") {
                ASSERT_TRUE(pane.waitFor(c.shown)) << pane.screen();
                pane.literal(c.typed);
            } else {
                pane.literal(c.typed);
                ASSERT_TRUE(pane.waitFor(c.shown)) << pane.screen();
            }
            pid_t launcher = launcherOf(pane);
            ASSERT_GT(launcher, 0);
            ASSERT_EQ(kill(launcher, c.signal), 0);
            ASSERT_TRUE(waitUntil([&] {
                std::error_code missing;
                auto size = fs::file_size(work / "modes", missing);
                return !missing && size > 0;
            })) << "the launcher still runs:\n"
                << pane.screen();
            EXPECT_EQ(slurp(work / "status"), std::to_string(128 + c.signal) + "\n");
            expectTerminalGivenBack(pane, slurp(work / "modes"));
        }
        EXPECT_EQ(slurp(work / "KOLVE.DAT"), database) << "the half-typed comment is stored";
        EXPECT_EQ(slurp(work / "KOLVE.CFG"), defaultConfiguration());
        for (const auto& entry : fs::directory_iterator(work))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

// Every other signal whose default ends a program: at the main screen the
// launcher ends by it (its status 128 + the signal, as the shell sees it),
// but gives the terminal back first. Before, each of these left the
// terminal raw, without echo, in the alternate screen, the cursor hidden.
TEST_F(FieldSignalTest, EveryFatalSignalEndsWithTheTerminalGivenBack) {
    const int signals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,       SIGTRAP, SIGSYS,
                           SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,      SIGPROF, SIGVTALRM,
                           SIGPIPE, SIGIO,   SIGPWR,  SIGRTMIN + 2, SIGABRT};
    write("KOLVE.CFG", defaultConfiguration());
    write("KOLVE.DAT", header());
    // No core files; and a sanitizer's own handlers, which would end the
    // launcher with their report and status 1, are left out.
    write("run",
          "#!/bin/sh\nulimit -c 0\nASAN_OPTIONS=\"$ASAN_OPTIONS:handle_segv=0:handle_sigbus=0:"
          "handle_sigfpe=0:handle_sigill=0:handle_abort=0\" '" +
              kolve.string() + "'\necho $? > status\nstty -a > modes\nsleep 5\n");
    fs::permissions(work / "run", fs::perms::owner_all);
    for (int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove(work / "status");
        fs::remove(work / "modes");
        Pane pane(work, (work / "run").string());
        ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
        pid_t launcher = launcherOf(pane);
        ASSERT_GT(launcher, 0);
        ASSERT_EQ(kill(launcher, sig), 0);
        ASSERT_TRUE(waitUntil([&] {
            std::error_code missing;
            auto size = fs::file_size(work / "modes", missing);
            return !missing && size > 0;
        })) << "the launcher still runs:\n"
            << pane.screen();
        EXPECT_EQ(slurp(work / "status"), std::to_string(128 + sig) + "\n");
        expectTerminalGivenBack(pane, slurp(work / "modes"));
    }
}

// A blank disk too large for the file-size limit of the shell (ulimit -f
// 50): the write fails and N says so; the launcher goes on, and leaves
// nothing beside the images. Before, SIGXFSZ ended it with the terminal
// raw and the half-written disk left as .FSIZE.ATR.kolve-XXXXXX.
TEST_F(FieldSignalTest, AFileSizeLimitLeavesTheLauncherRunningAndNothingBehind) {
    write("KOLVE.CFG", defaultConfiguration());
    write("KOLVE.DAT", header());
    write("ATARI/IMAGES/GAME.ATR", std::string("\x96\x02", 2) + std::string(92174, '\0'));
    write("run", "#!/bin/sh\nulimit -f 50\n'" + kolve.string() +
                     "'\necho $? > status\nstty -a > modes\nsleep 5\n");
    fs::permissions(work / "run", fs::perms::owner_all);
    Pane pane(work, (work / "run").string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("n");
    ASSERT_TRUE(pane.waitFor("New Blank Disk:")) << pane.screen();
    pane.literal("fsize");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Name: FSIZE.ATR")) << pane.screen();
    pane.keys("Enter");
    EXPECT_TRUE(pane.waitFor("Write failed (File too large): nothing made")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
    ASSERT_TRUE(waitUntil([&] {
        std::error_code missing;
        auto size = fs::file_size(work / "modes", missing);
        return !missing && size > 0;
    })) << pane.screen();
    EXPECT_EQ(slurp(work / "status"), "0\n");
    expectTerminalGivenBack(pane, slurp(work / "modes"));
    for (const auto& entry : fs::directory_iterator(work / "ATARI/IMAGES"))
        EXPECT_EQ(entry.path().filename(), "GAME.ATR") << "left behind: " << entry.path();
}
