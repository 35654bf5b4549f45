// The comment editor and the search on a real terminal: the launcher runs in
// a tmux window of 80x25, the keys go in as a user types them, the pane and
// KOLVE.DAT are read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/database/database_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with its argument vector (no shell) and waits for it; its
// output is kept when asked for, else it goes to /dev/null, so that a tmux
// server started by it holds no pipe of ours open.
int run(const std::vector<std::string>& args, const std::vector<std::string>& env,
        std::string* output = nullptr) {
    int pipeEnds[2] = {-1, -1};
    if (output && pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        close(pipeEnds[1]);
        output->clear();
        char buffer[4096];
        for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            output->append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool onPath(const char* program) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// One tmux server of the test's own with one window running the launcher.
class Pane {
  public:
    Pane(const fs::path& work, const std::string& program)
        : socket_((work / "tmux.sock").string()) {
        env_ = {"KOLVE_DRIVES=C=" + work.string(),
                "LANG=C.UTF-8",
                "LC_ALL=C.UTF-8",
                "TERM=xterm-256color",
                "HOME=" + work.string(),
                "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
        // Should the test be killed before it ends the server, the launcher
        // and with it the server still go within a minute.
        tmux({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "t", "-c",
              work.string(), "timeout", "-k", "5", "60", program});
        tmux({"set-option", "-g", "escape-time", "0"});
    }
    ~Pane() { tmux({"kill-server"}); }

    void keys(const std::string& key) { tmux({"send-keys", "-t", "t", key}); }
    void literal(const std::string& text) { tmux({"send-keys", "-t", "t", "-l", text}); }
    std::string screen() {
        std::string out;
        tmux({"capture-pane", "-p", "-t", "t"}, &out);
        return out;
    }
    // Waits up to five seconds for the text to appear.
    bool waitFor(const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    int tmux(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"tmux", "-S", socket_});
        return run(args, env_, output);
    }
    std::string socket_;
    std::vector<std::string> env_;
};

// The configuration a first start writes, so that the main screen comes up.
std::string defaultConfiguration() {
    std::string cfg;
    for (const char* line :
         {"KOLVE Version 1.06", "1", "-1", "2", "3", "C:\\ATARI\\XF\\XFORMER.EXE",
          "C:\\ATARI\\SIO2PC\\SIO2PC2.COM", "C:\\ATARI\\APE\\APE107.EXE",
          "C:\\ATARI\\XLIT\\ATARI.EXE", "0", "1", "C:\\ATARI\\IMAGES\\"})
        cfg += std::string(line) + "\r\n";
    return cfg;
}

}  // namespace

class CommentTerminalTest : public ::testing::Test {
  protected:
    fs::path work;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kolve-dbterm-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }
    void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

TEST_F(CommentTerminalTest, CommentTypedOnAnImageIsShownAndFound) {
    const fs::path kolve = fs::path(KOLVE_BINARY_DIR) / "kolve";
    if (!fs::exists(kolve)) GTEST_SKIP() << "the launcher is not built";
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";

    write(work / "KOLVE.CFG", defaultConfiguration());
    write(work / "ATARI" / "IMAGES" / "GAME.ATR",
          std::string("\x96\x02", 2) + std::string(92174, '\0'));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();

    pane.keys("Down");  // from ".." onto GAME.ATR
    ASSERT_TRUE(pane.waitFor("Filename: GAME.ATR")) << pane.screen();
    pane.literal("c");
    pane.literal("my first note");
    pane.keys("Escape");
    // The marker behind the text goes once ESC has closed the field.
    ASSERT_TRUE(pane.waitFor("\xE2\x94\x82  MY FIRST NOTE   ")) << "the panel shows it:\n"
                                                                << pane.screen();

    std::ifstream in(work / "KOLVE.DAT", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), header() + record("GAME.ATR", "MY FIRST NOTE"));

    pane.literal("f");
    ASSERT_TRUE(pane.waitFor("KOLVE DATABASE SEARCH FACILITY")) << pane.screen();
    pane.literal("first");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Press [ESC] to quit")) << pane.screen();
    std::string screen = pane.screen();
    EXPECT_NE(screen.find("Disk Name:  GAME.ATR"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Comment:    MY FIRST NOTE"), std::string::npos) << screen;

    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
}
