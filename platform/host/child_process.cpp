// Child programs: started with an argument vector (never through a shell)
// and waited for, with the terminal handed over around the run.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_backend.h"
#include "platform/dos/dos.h"
#include "platform/host/process_runner.h"

extern char** environ;

namespace {

bool terminalHandedOver = false;

bool startsWith(const char* entry, std::string_view prefix) {
    return std::string_view(entry).starts_with(prefix);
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

// In the child between fork and exec: only async-signal-safe calls. Why
// the exec failed goes back through `report`, which the exec closes.
[[noreturn]] void becomeProgram(int directory, char* const argv[], char* const envp[], int report) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::fchdir(directory) == 0) ::execve(argv[0], argv, envp);
    int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// The errno the child sent back, or 0 once its exec closed the pipe.
int startError(int report) {
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Forks and execs; 0 when the program started, else why it did not.
int startAndWait(int directory, std::vector<char*>& argv, std::vector<char*>& envp) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t child = ::fork();
    if (child == 0) becomeProgram(directory, argv.data(), envp.data(), report[1]);
    int error = child < 0 ? errno : 0;
    ::close(report[1]);
    if (child > 0) error = startError(report[0]);
    ::close(report[0]);
    if (child > 0) waitFor(child);
    return error;
}

}  // namespace

int runChild(std::vector<std::string> arguments, std::string_view tail) {
    std::string hostDirectory = hostPathOf(currentDirectory());
    int directory = hostDirectory.empty()
                        ? -1
                        : ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without a folder to run in (it went meanwhile) nothing starts.
    if (directory < 0 || arguments.empty()) {
        if (directory >= 0) ::close(directory);
        return EIO;
    }
    // Everything the child needs is built before the fork.
    std::vector<std::string> environment = childEnvironment(tail);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);

    bool handOver = !terminalHandedOver && consoleBackend() != nullptr;
    if (handOver) consoleBackend()->leave(screenModel());
    int error = 0;
    {
        ShellLikeSignals shellLike;
        error = startAndWait(directory, argv, envp);
    }
    ::close(directory);
    if (handOver && consoleBackend() != nullptr) consoleBackend()->resume(screenModel());
    return error;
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
