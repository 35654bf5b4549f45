// Child programs: started with an argument vector (never through a shell)
// and waited for, with the terminal handed over around the run.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_backend.h"
#include "platform/dos.h"
#include "platform/process_runner.h"

extern char** environ;

namespace {

bool terminalHandedOver = false;

bool startsWith(const char* entry, std::string_view prefix) {
    return std::strncmp(entry, prefix.data(), prefix.size()) == 0;
}

// The launcher's environment with the two values a wrapper needs to find
// its way from the DOS tail back to host files.
std::vector<std::string> childEnvironment(std::string_view tail) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!startsWith(*entry, "KOLVE_COMMAND_TAIL=") && !startsWith(*entry, "KOLVE_DRIVES="))
            entries.emplace_back(*entry);
    entries.push_back("KOLVE_COMMAND_TAIL=" + std::string(tail));
    entries.push_back("KOLVE_DRIVES=" + driveMapText());
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// While the child owns the terminal, its keys are its business, as under a
// shell: the launcher ignores ^C and ^\, and ^Z stops it together with the
// child instead of being caught, so the user's shell gets the terminal back
// and "fg" brings both back. Its own handling returns afterwards.
class ShellLikeSignals {
  public:
    ShellLikeSignals() {
        set(SIGINT, SIG_IGN, saved_[0]);
        set(SIGQUIT, SIG_IGN, saved_[1]);
        set(SIGTSTP, SIG_DFL, saved_[2]);
        // Ignored by whoever started the launcher: stays ignored.
        if (saved_[2].sa_handler == SIG_IGN) ::sigaction(SIGTSTP, &saved_[2], nullptr);
    }
    ~ShellLikeSignals() {
        ::sigaction(SIGINT, &saved_[0], nullptr);
        ::sigaction(SIGQUIT, &saved_[1], nullptr);
        ::sigaction(SIGTSTP, &saved_[2], nullptr);
    }
    ShellLikeSignals(const ShellLikeSignals&) = delete;
    ShellLikeSignals& operator=(const ShellLikeSignals&) = delete;

  private:
    static void set(int signal, void (*handler)(int), struct sigaction& saved) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &saved);
    }
    struct sigaction saved_[3] = {};
};

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(int directory, char* const argv[], char* const envp[]) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::fchdir(directory) == 0) ::execve(argv[0], argv, envp);
    ::_exit(127);
}

void waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void runChild(std::vector<std::string> arguments, std::string_view tail) {
    std::string hostDirectory = hostPathOf(currentDirectory());
    int directory = hostDirectory.empty()
                        ? -1
                        : ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || arguments.empty()) {
        if (directory >= 0) ::close(directory);
        return;
    }
    // Everything the child needs is built before the fork.
    std::vector<std::string> environment = childEnvironment(tail);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);

    bool handOver = !terminalHandedOver && consoleBackend() != nullptr;
    if (handOver) consoleBackend()->leave(screenModel());
    {
        ShellLikeSignals shellLike;
        pid_t child = ::fork();
        if (child == 0) becomeProgram(directory, argv.data(), envp.data());
        if (child > 0) waitFor(child);
    }
    ::close(directory);
    if (handOver && consoleBackend() != nullptr) consoleBackend()->resume(screenModel());
}

void swapVectors() {
    ConsoleBackend* backend = consoleBackend();
    if (!terminalHandedOver) {
        if (backend) backend->leave(screenModel());
        terminalHandedOver = true;
    } else {
        if (backend) backend->resume(screenModel());
        terminalHandedOver = false;
    }
}
