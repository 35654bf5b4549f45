/*
 * Drives a text-mode program through tmux commands and reads its screen back as text. The Pane
 * methods go through tmux(), which adds the pane's own socket and runs a short-lived client with
 * runProgram; env_ is that client's whole environment, so the constructor fills it before the
 * first command. The waits poll the screen until a text shows or leaves. The fixture removes its
 * folder in TearDown, so a Pane has to be destroyed before that, and its destructor waits for the
 * pane's process to go.
 */
#include "tests/support/tmux_pane.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

int runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               std::string* output) {
    // Without a wanted output, standard output goes to /dev/null, so that a
    // tmux server started here holds no pipe of ours open.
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
    // The vectors only point into args and env, whose strings must stay in place until the spawn
    // returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        // Our copy of the write end has to go, or the read below would never see the end of the
        // output.
        close(pipeEnds[1]);
        output->clear();
        char buffer[4096];
        // Read to the end before waiting: a child with more output than the pipe holds would
        // block, and waitpid with it.
        for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            output->append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
    }
    // Checked only after the pipe is closed, so that a failed start leaves no descriptor open.
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Empty entries of PATH are passed over, and without PATH nothing is found.
bool onPath(const char* program) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

namespace {

// Each pane has a server of its own: kill-server returns before the old
// server is gone, and a new session on its socket could meet the dying one.
std::string freshSocket(const std::filesystem::path& work) {
    // Counted through the whole test process, so two panes in one folder get tmux-1.sock and
    // tmux-2.sock.
    static int panes = 0;
    return (work / ("tmux-" + std::to_string(++panes) + ".sock")).string();
}

}  // namespace

Pane::Pane(const std::filesystem::path& work, const std::string& program,
           const std::vector<std::string>& extraEnv)
    : socket_(freshSocket(work)) {
    env_ = {"KOLVE_DRIVES=C=" + work.string(),
            "LANG=C.UTF-8",
            "LC_ALL=C.UTF-8",
            "TERM=xterm-256color",
            "HOME=" + work.string(),
            "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
    env_.insert(env_.end(), extraEnv.begin(), extraEnv.end());
    // Should the test be killed before it ends the server, the launcher and
    // with it the server still go within a minute.
    tmux({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "t", "-c",
          work.string(), "timeout", "-k", "5", "60", program});
    // tmux otherwise holds an Escape back for a moment, in case it begins a longer key sequence.
    tmux({"set-option", "-g", "escape-time", "0"});
    // What the launcher leaves on the terminal stays readable after it ends.
    tmux({"set-option", "-g", "remain-on-exit", "on"});
}

Pane::~Pane() {
    // The launcher may still be at its last writes (the drives it keeps at
    // the end) when the server goes; the test removes its folder only once
    // the pane's program is gone, so nothing lands there afterwards.
    const std::string pid = value("#{pane_pid}");
    // The pid is asked for before this, while there is still a server to answer.
    tmux({"kill-server"});
    // Without a numeric answer there is no process to wait for.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return;
    // At most 250 waits of 20 ms, about five seconds.
    for (int i = 0; i < 250; ++i) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        // No entry in /proc: the process is gone.
        if (!std::getline(stat, line)) return;
        // The line reads like "1234 (name) S 1". The name may itself hold spaces or brackets, so
        // the state letter is found from the last bracket. Z is a process that has ended but is
        // not yet collected by its parent.
        const std::size_t state = line.rfind(')');
        if (state == std::string::npos || line.compare(state + 2, 1, "Z") == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// tmux turns a key's name into the key, so Enter is one keypress here and five letters in
// literal().
void Pane::keys(const std::string& key) {
    tmux({"send-keys", "-t", "t", key});
}
void Pane::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}
void Pane::literal(const std::string& text) {
    tmux({"send-keys", "-t", "t", "-l", text});
}

std::string Pane::screen() {
    std::string out;
    tmux({"capture-pane", "-p", "-t", "t"}, &out);
    return out;
}

std::string Pane::history() {
    std::string out;
    // "-S -" starts the capture at the oldest line kept.
    tmux({"capture-pane", "-p", "-S", "-", "-t", "t"}, &out);
    return out;
}

std::string Pane::value(const std::string& format) {
    std::string out;
    // The answer ends in a newline, which has to go for comparisons with "0" or "1" and for the
    // digit check in the destructor.
    tmux({"display-message", "-p", "-t", "t", format}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A hundred looks with 50 ms after each; the time tmux takes comes on top. Text already on the
// screen returns at once.
bool Pane::waitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        if (screen().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A screen that cannot be read is empty, and so counts as one without the text.
bool Pane::waitForGone(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        if (screen().find(text) == std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The methods above use only the output, not the exit status, so a failed command shows there as
// an empty string.
int Pane::tmux(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return runProgram(args, env_, output);
}

// The pane must still exist to answer; remain-on-exit keeps it after the program has ended.
void expectTerminalGivenBack(Pane& pane, const std::string& sttyModes) {
    EXPECT_EQ(pane.value("#{alternate_on}"), "0");
    EXPECT_EQ(pane.value("#{cursor_flag}"), "1") << "the cursor is hidden";
    std::istringstream modes(sttyModes);
    // Split into whole words, since stty writes a mode that is off as "-echo", and a plain text
    // search would find "echo" in that too.
    std::set<std::string> flags{std::istream_iterator<std::string>(modes), {}};
    for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"})
        EXPECT_EQ(flags.count(flag), 1u) << flag << " is off after the end";
}

// Each line ends in CR LF, the last one included.
std::string defaultConfiguration() {
    std::string cfg;
    for (const char* line :
         {"KOLVE Version 1.06", "1", "-1", "2", "3", "C:\\ATARI\\XF\\XFORMER.EXE",
          "C:\\ATARI\\SIO2PC\\SIO2PC2.COM", "C:\\ATARI\\APE\\APE107.EXE",
          "C:\\ATARI\\XLIT\\ATARI.EXE", "0", "1", "C:\\ATARI\\IMAGES\\"})
        cfg += std::string(line) + "\r\n";
    return cfg;
}

std::filesystem::path launcherBinary() {
    const char* dir = getenv("KOLVE_BINARY_DIR");
    // Without the variable this is plain "kolve", looked for in the current directory.
    std::filesystem::path kolve = std::filesystem::path(dir ? dir : "") / "kolve";
    return std::filesystem::exists(kolve) ? kolve : std::filesystem::path();
}

void TerminalTest::SetUp() {
    kolve = launcherBinary();
    // A skip returns from SetUp at once, so work stays empty and TearDown has nothing to remove.
    if (kolve.empty()) GTEST_SKIP() << "the launcher is not built";
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "kolve-term-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern itself, which holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work = pattern;
}

void TerminalTest::TearDown() {
    std::error_code ignored;
    // Given an error code, remove_all reports a failure there instead of throwing, so leftovers do
    // not fail the test.
    if (!work.empty()) std::filesystem::remove_all(work, ignored);
}

void TerminalTest::write(const std::filesystem::path& relative, const std::string& bytes) {
    std::filesystem::create_directories((work / relative).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are handed over
    // before the launcher looks. Binary mode keeps CR LF as given.
    std::ofstream(work / relative, std::ios::binary) << bytes;
}

// A missing file and an empty one both give an empty string.
std::string TerminalTest::read(const std::filesystem::path& relative) {
    std::ifstream in(work / relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
