#pragma once
// Runs a piece of the program in a child process with a time bound, so that
// a fault that hangs or crashes it is seen as that instead of taking the
// test program down; what the child saw comes back over a pipe.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/console/console_backend.h"
#include "tests/support/kolve_test.h"

struct Outcome {
    enum Kind { Returned, Ended, Crashed, Hung } kind = Crashed;
    int exitCode = 0;    // Ended: the program's exit status
    std::string report;  // Ended: "Runtime error NNN at XXXX:XXXX.\n"
    std::string screen;  // the 25 rows as the child left them
    std::string note;    // what the body left in childNote()
};

// What a body run by runBounded wants its test to see.
inline std::string& childNote() {
    static std::string note;
    return note;
}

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
        std::string kind = "R0", report;
        try {
            body();
        } catch (const ProgramEnded& end) {
            kind = "E" + std::to_string(end.exitCode);
            report = end.report;
        }
        // Each field with its length in front: the screen may hold any byte.
        std::string message = kind + "\n";
        for (const std::string& field : {report, boundedrun::screenRows(), childNote()})
            message += std::to_string(field.size()) + "\n" + field;
        boundedrun::sendAll(channel[1], message);
        _exit(0);
    }
    close(channel[1]);
    Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Read while waiting: a message larger than the pipe holds would
    // otherwise keep the child from ending.
    std::string message;
    char buffer[4096];
    fcntl(channel[0], F_SETFL, O_NONBLOCK);
    auto drain = [&] {
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, static_cast<std::size_t>(n));
    };
    while (waitpid(child, &status, WNOHANG) == 0) {
        drain();
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(channel[0]);
            outcome.kind = Outcome::Hung;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drain();
    close(channel[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) return outcome;
    std::size_t at = message.find('\n');
    if (at == std::string::npos) return outcome;
    const std::string kind = message.substr(0, at++);
    std::string* fields[] = {&outcome.report, &outcome.screen, &outcome.note};
    for (std::string* field : fields) {
        std::size_t end = message.find('\n', at);
        if (end == std::string::npos) return outcome;
        std::size_t length = std::stoul(message.substr(at, end - at));
        *field = message.substr(end + 1, length);
        at = end + 1 + length;
    }
    outcome.kind = kind[0] == 'R' ? Outcome::Returned : Outcome::Ended;
    outcome.exitCode = std::stoi(kind.substr(1));
    return outcome;
}
