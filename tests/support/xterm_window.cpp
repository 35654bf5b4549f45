#include "tests/support/xterm_window.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/tmux_pane.h"

namespace {

// Waits measured in time, not in tries: under load each try (an xdotool
// run and a print of the screen) takes longer, and a count of tries ran
// out before a slow xterm had drawn.
constexpr auto PrintWait = std::chrono::seconds(5);
// A screen() call that gets no print uses up PrintWait, so a wait has room for about four of
// those.
constexpr auto ScreenWait = std::chrono::seconds(20);

// Starts a program in the background with its output thrown away; `keepFd`
// is handed on as descriptor 3. -1 when it cannot start.
pid_t startProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& dir, int keepFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    // Only the child changes directory; the test process stays where it is.
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child is left running and unreaped: whoever keeps the pid has to wait for it, as stop
    // and XtermWindow::ended do.
    return failed ? -1 : pid;
}

void stop(pid_t& pid) {
    // The guard matters because kill(-1) signals every process the user may signal and kill(0) the
    // caller's own group. A pid of -1 stands here for a program that never started or is already
    // reaped.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Allows about two seconds, 100 times 20 ms, for an orderly end, and reaps the child as soon
    // as it goes.
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A child reaped in the loop no longer exists and this test call fails; one that outlasted
    // SIGTERM is killed and then waited for, so that no zombie stays.
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// Xvfb picks a free display itself and writes its number to descriptor 3.
std::string readDisplayNumber(int fd) {
    std::string number;
    for (;;) {
        // The ten seconds apply to each byte, not to the whole number.
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) return {};
        char c;
        // End of file before the newline means the writer is gone; the digits read so far are
        // dropped and the empty string reports failure.
        if (read(fd, &c, 1) != 1) return {};
        if (c == '\n') return number;
        number += c;
    }
}

}  // namespace

XtermWindow::XtermWindow(const std::filesystem::path& work, const std::string& program,
                         const std::string& lang, const std::vector<std::string>& extraEnv)
    : prints_(work / "xterm-prints") {
    if (!onPath("Xvfb") || !onPath("xterm") || !onPath("xdotool")) {
        failure_ = "Xvfb, xterm or xdotool is not installed";
        return;
    }
    int ends[2];
    if (pipe(ends) != 0) {
        failure_ = "no pipe";
        return;
    }
    // Should the test be killed before it stops them, the X server and the
    // xterm still go within two minutes.
    server_ =
        startProgram({"timeout", "120", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp", "-noreset"},
                     {"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "")}, {}, ends[1]);
    close(ends[1]);
    std::string display = server_ > 0 ? readDisplayNumber(ends[0]) : "";
    close(ends[0]);
    if (display.empty()) {
        failure_ = "Xvfb did not start";
        return;
    }
    std::filesystem::create_directories(prints_);
    env_ = {"DISPLAY=:" + display,
            "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
            "HOME=" + work.string(),
            "LANG=" + lang,
            "LC_ALL=" + lang,
            "KOLVE_DRIVES=C=" + work.string()};
    env_.insert(env_.end(), extraEnv.begin(), extraEnv.end());
    // xterm as it comes, but for F12, which prints the screen to a file.
    xterm_ =
        startProgram({"timeout", "120", "xterm", "-geometry", "80x25+0+0", "-xrm",
                      "XTerm*VT100.translations: #override <Key>F12: print-immediate()", "-xrm",
                      "XTerm*printFileImmediate: " + (prints_ / "screen").string(), "-xrm",
                      "XTerm*printAttributes: 0", "-e", "timeout", "-k", "5", "120", program},
                     env_, work);
    std::string found;
    if (xterm_ <= 0 ||
        xdotool({"search", "--sync", "--onlyvisible", "--limit", "1", "--class", "xterm"},
                &found) != 0) {
        failure_ = "xterm did not start";
        return;
    }
    window_ = found.substr(0, found.find('\n'));
    xdotool({"windowfocus", "--sync", window_});
}

XtermWindow::~XtermWindow() {
    // The xterm is a client of the X server and is stopped first, while its display is still
    // there.
    stop(xterm_);
    stop(server_);
}

int XtermWindow::xdotool(std::vector<std::string> args, std::string* output) {
    // The limit of ten seconds keeps a --sync call from holding up the test for good.
    args.insert(args.begin(), {"timeout", "10", "xdotool"});
    return runProgram(args, env_, output);
}

void XtermWindow::keys(const std::vector<std::string>& names, int delayMs) {
    std::vector<std::string> args = {"key", "--delay", std::to_string(delayMs)};
    args.insert(args.end(), names.begin(), names.end());
    xdotool(args);
}

std::string XtermWindow::screen() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(prints_, ignored))
        std::filesystem::remove(entry.path(), ignored);
    keys({"F12"}, 0);
    const auto deadline = std::chrono::steady_clock::now() + PrintWait;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(prints_, ignored)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // No print: F12 went elsewhere, as when the window was not yet shown as
    // it was given the focus (there is no window manager to give it later).
    xdotool({"windowfocus", "--sync", window_});
    return {};
}

bool XtermWindow::waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + ScreenWait;
    // The deadline is looked at only between tries, so the wait can run over by the length of one
    // screen() call.
    while (std::chrono::steady_clock::now() < deadline) {
        if (screen().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool XtermWindow::waitForGone(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + ScreenWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (screen().find(text) == std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XtermWindow::resize(int columns, int rows) {
    // With --usehints the numbers count in the window's own size steps, which for xterm are
    // character cells, not pixels.
    xdotool({"windowsize", "--usehints", window_, std::to_string(columns), std::to_string(rows)});
}

bool XtermWindow::ended() {
    // WNOHANG asks without blocking. A successful wait also reaps the xterm, so its pid is
    // forgotten: the destructor must not signal a number the system may have given to another
    // process, and later calls still answer true.
    if (xterm_ > 0 && waitpid(xterm_, nullptr, WNOHANG) == xterm_) xterm_ = -1;
    return xterm_ <= 0;
}
