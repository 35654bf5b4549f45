#pragma once
// Runs a piece of the program in a child process with a time bound, so that
// a fault that hangs or crashes it is seen as that instead of taking the
// test program down; what the child saw comes back over a pipe.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/console_backend.h"
#include "tests/support/kolve_test.h"

struct Outcome {
    enum Kind { Returned, Ended, Crashed, Hung } kind = Crashed;
    int exitCode = 0;    // Ended: the program's exit status
    std::string report;  // Ended: "Runtime error NNN at XXXX:XXXX.\n"
    std::string screen;  // the 25 rows as the child left them
};

inline const char* kindName(Outcome::Kind kind) {
    switch (kind) {
        case Outcome::Returned:
            return "returned";
        case Outcome::Ended:
            return "ended";
        case Outcome::Crashed:
            return "crashed";
        case Outcome::Hung:
            return "hung";
    }
    return "?";
}

namespace boundedrun {

inline std::string screenRows() {
    std::string rows;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column)
            rows.push_back(static_cast<char>(screenModel().at(column, row).ch));
        rows.push_back('\n');
    }
    return rows;
}

inline void sendAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace boundedrun

// `asUser` other than 0: the child gives up root first, so that permissions
// hold for it.
inline Outcome runBounded(const std::function<void()>& body, int seconds = 10, uid_t asUser = 0) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(channel[0]);
        if (asUser != 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(90);
        std::string message;
        try {
            body();
            message = "R0\n";
        } catch (const ProgramEnded& end) {
            message = "E" + std::to_string(end.exitCode) + "\n" + end.report;
        }
        message += '\x01' + boundedrun::screenRows();
        boundedrun::sendAll(channel[1], message);
        _exit(0);
    }
    close(channel[1]);
    Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(channel[0]);
            outcome.kind = Outcome::Hung;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) return outcome;
    std::size_t split = message.find('\x01');
    std::string head = message.substr(0, split);
    outcome.screen = split == std::string::npos ? "" : message.substr(split + 1);
    std::size_t newline = head.find('\n');
    outcome.kind = head[0] == 'R' ? Outcome::Returned : Outcome::Ended;
    outcome.exitCode = std::stoi(head.substr(1, newline - 1));
    outcome.report = head.substr(newline + 1);
    return outcome;
}
