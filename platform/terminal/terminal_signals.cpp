#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal_signals {

namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t termination = 0;
volatile sig_atomic_t suspend = 0;
volatile sig_atomic_t resize = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t screenActive = 0;
volatile sig_atomic_t waiting = 0;

bool handlesStop = false;

constexpr int caught[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGABRT};
struct sigaction before[sizeof caught / sizeof caught[0]];
bool installed = false;

// Every other signal whose default ends the program: it ends it still, but
// with the terminal given back first. The real-time signals follow them.
constexpr int fatal[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS, SIGUSR1,   SIGUSR2,
                         SIGALRM, SIGXCPU, SIGPROF, SIGVTALRM, SIGPIPE, SIGIO,  SIGSTKFLT, SIGPWR};
constexpr int FirstRealTime = sizeof fatal / sizeof fatal[0];
constexpr int MostFatal = FirstRealTime + 64;
int fatalSignal[MostFatal];
struct sigaction beforeFatal[MostFatal];
int fatalCount = 0;
bool fatalInstalled = false;
struct sigaction beforeFileSize;

// A stack of its own for the handler, so that a stack overflow (SIGSEGV)
// still gives the terminal back.
alignas(16) char handlerStack[64 * 1024];

int resetFd = -1;
termios resetModes;
bool haveResetModes = false;
char resetBytes[256];
std::size_t resetLength = 0;

void restoreTerminal() {
    if (resetFd < 0) return;
    if (haveResetModes) tcsetattr(resetFd, TCSANOW, &resetModes);
    if (resetLength > 0) {
        ssize_t ignored = write(resetFd, resetBytes, resetLength);
        (void)ignored;
    }
}

void handle(int sig) {
    int savedErrno = errno;
    switch (sig) {
        case SIGWINCH:
            resize = 1;
            break;
        case SIGCONT:
            continued = 1;
            break;
        case SIGTSTP:
            suspend = 1;
            break;
        case SIGABRT:
            // A crash (abort) or a kill from outside: the terminal is given
            // back and the launcher ends by the signal either way.
            if (screenActive) restoreTerminal();
            endBy(sig);
        default:
            if (!screenActive && (sig == SIGINT || sig == SIGQUIT)) break;
            if (termination != 0 && screenActive && !waiting) {
                // Asked twice while busy: do not wait for the key loop.
                restoreTerminal();
                endBy(sig);
            }
            termination = sig;
            break;
    }
    if (wakePipe[1] >= 0) {
        ssize_t ignored = write(wakePipe[1], "", 1);
        (void)ignored;
    }
    errno = savedErrno;
}

// The action the signal had before install, for the fatal ones.
const struct sigaction* fatalBefore(int sig) {
    for (int i = 0; i < fatalCount; ++i)
        if (fatalSignal[i] == sig) return &beforeFatal[i];
    return nullptr;
}

// Ends the launcher by `sig` with the action it has now, from inside a
// handler too (where the signal is held back until unblocked); should that
// action not end it, the status says which signal it was.
[[noreturn]] void raiseUnblocked(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// A signal that would end the program: the terminal is given back (where
// the launcher has it), then the signal does what it did before, the
// default action or a handler of whoever was there first (a sanitizer's).
// A fault of the program itself is met again by returning to it; any other
// signal is sent once more.
void handleFatal(int sig, siginfo_t* info, void*) {
    if (screenActive) restoreTerminal();
    const struct sigaction* previous = fatalBefore(sig);
    if (previous)
        sigaction(sig, previous, nullptr);
    else
        signal(sig, SIG_DFL);
    const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    if (fault && info && info->si_code > 0) return;
    raiseUnblocked(sig);
}

// Sets the signal's action; the first time, also learns the one before it
// (in one call). One that was ignored stays ignored: the caller blocks the
// signals meanwhile, so that none can meet the action for a moment.
// False when the signal keeps its ignored state.
bool takeSignal(int sig, const struct sigaction& action, bool first, struct sigaction& previous) {
    sigaction(sig, &action, first ? &previous : nullptr);
    if (previous.sa_handler != SIG_IGN) return true;
    sigaction(sig, &previous, nullptr);
    return false;
}

void installFatal() {
    // What was there before is learnt again after each uninstall.
    const bool first = !fatalInstalled;
    fatalInstalled = true;
    if (fatalCount == 0) {
        for (int sig : fatal) fatalSignal[fatalCount++] = sig;
        for (int sig = SIGRTMIN; sig <= SIGRTMAX && fatalCount < MostFatal; ++sig)
            fatalSignal[fatalCount++] = sig;
    }
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t own;
        own.ss_sp = handlerStack;
        own.ss_size = sizeof handlerStack;
        own.ss_flags = 0;
        sigaltstack(&own, nullptr);
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = handleFatal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Ignored by whoever started the launcher: stays ignored.
    for (int i = 0; i < fatalCount; ++i) {
        if (!first && beforeFatal[i].sa_handler == SIG_IGN) continue;
        takeSignal(fatalSignal[i], action, first, beforeFatal[i]);
    }
    // A write past the file-size limit (ulimit -f) then fails with EFBIG,
    // which every writer reports, instead of ending the program unseen.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, first ? &beforeFileSize : nullptr);
}

void uninstallFatal() {
    if (!fatalInstalled) return;
    for (int i = 0; i < fatalCount; ++i) sigaction(fatalSignal[i], &beforeFatal[i], nullptr);
    sigaction(SIGXFSZ, &beforeFileSize, nullptr);
    fatalInstalled = false;
}

void setHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

bool take(volatile sig_atomic_t& flag) {
    if (!flag) return false;
    flag = 0;
    return true;
}

}  // namespace

void install() {
    if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
        for (int fd : wakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // Each action is set and the one before it learnt in one call, with
    // every signal held back until all are in place.
    sigset_t all, mask;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &mask);
    const bool first = !installed;
    for (std::size_t i = 0; i < sizeof caught / sizeof caught[0]; ++i) {
        int sig = caught[i];
        // A signal ignored by whoever started the launcher (nohup, a
        // background job) stays ignored.
        if (!first && before[i].sa_handler == SIG_IGN) continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = handle;
        action.sa_flags = sig == SIGABRT ? SA_RESETHAND : SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (takeSignal(sig, action, first, before[i]) && sig == SIGTSTP) handlesStop = true;
    }
    installed = true;
    installFatal();
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    screenActive = 1;
}

void uninstall() {
    if (!installed) return;
    for (std::size_t i = 0; i < sizeof caught / sizeof caught[0]; ++i)
        sigaction(caught[i], &before[i], nullptr);
    uninstallFatal();
    installed = false;
    handlesStop = false;
    screenActive = 0;
    resetFd = -1;
    termination = 0;
    suspend = 0;
    resize = 0;
    continued = 0;
}

int wakeDescriptor() {
    return wakePipe[0];
}

void drain() {
    char buffer[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

int takeTermination() {
    int sig = termination;
    termination = 0;
    return sig;
}
bool takeSuspend() {
    return take(suspend);
}
bool takeResize() {
    return take(resize);
}
bool takeContinue() {
    return take(continued);
}

void setScreenActive(bool active) {
    screenActive = active ? 1 : 0;
    // A stop while a tool has the terminal stops the launcher at once, as a
    // shell expects of the whole job.
    if (handlesStop) setHandler(SIGTSTP, active ? handle : SIG_DFL, SA_RESTART);
    if (active) suspend = 0;
}

void setWaiting(bool isWaiting) {
    waiting = isWaiting ? 1 : 0;
}

void setEmergencyReset(int fd, const termios& shellModes, std::string_view bytes) {
    resetFd = fd;
    resetModes = shellModes;
    haveResetModes = true;
    resetLength = bytes.size() < sizeof resetBytes ? bytes.size() : sizeof resetBytes;
    std::memcpy(resetBytes, bytes.data(), resetLength);
}

void endBy(int sig) {
    if (sig == SIGQUIT) _exit(128 + sig);  // no core file for a deliberate quit
    signal(sig, SIG_DFL);
    raiseUnblocked(sig);
}

}  // namespace terminal_signals
