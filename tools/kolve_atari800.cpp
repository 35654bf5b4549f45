// kolve-atari800: put at PC XFormer's or XLiT!'s tool path, it reads the
// command tail KOLVE builds for that tool and starts the atari800 emulator
// with the same meaning: the images in their own drives, the panel's
// options as atari800's options on top of the user's own configuration.
// It takes atari800's place in the process (no shell), so KOLVE waits for
// the emulator itself.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/atari800_emulator.h"
#include "tools/atari800_tail.h"

extern char** environ;

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitNoEmulator = 127;
constexpr int ExitCannotStart = 126;

void say(const std::string& line) {
    std::fprintf(stderr, "kolve-atari800: %s\n", line.c_str());
}

// KOLVE gives the terminal back to its own screen as soon as a tool ends,
// so a reason on the terminal would be gone before it was read.
int refuse(int status) {
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "Press Enter to go back to KOLVE.");
        for (int c = std::getchar(); c != EOF && c != '\n';) c = std::getchar();
    }
    return status;
}

atari800::TailContext readContext() {
    atari800::TailContext context;
    const char* drives = std::getenv("KOLVE_DRIVES");
    std::string error;
    if (!dospath::parseDriveMap(drives != nullptr ? drives : "C=/", context.drives, error))
        say("KOLVE_DRIVES: " + error);
    std::error_code failure;
    context.workingDirectory = std::filesystem::current_path(failure).string();
    // KOLVE_COM1, KOLVE_COM2, ...: the host serial device behind each COM port.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (!text.starts_with("KOLVE_COM") || equals == std::string::npos) continue;
        const std::string number = text.substr(9, equals - 9);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        context.comPorts[std::atoi(number.c_str())] = text.substr(equals + 1);
    }
    return context;
}

// A drive left empty before a mounted one is given this unnamed file in
// memory, which goes with the emulator.
std::string makeNoDisk(std::string& error) {
    const int fd = memfd_create("kolve-no-disk", 0);
    const std::string bytes = atari800::noDiskImage();
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        error = std::string("cannot make the disk of an empty drive: ") + std::strerror(errno);
        return {};
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "usage: kolve-atari800 TAIL...\n"
            "Put it at PC XFormer's or XLiT!'s tool path: it starts atari800 (found on PATH,\n"
            "or named by KOLVE_ATARI800) with the drives and options of the tail KOLVE\n"
            "builds for that tool (or of KOLVE_COMMAND_TAIL without arguments).\n");
        return 0;
    }
    std::vector<std::string> words(argv + 1, argv + argc);
    const char* tail = std::getenv("KOLVE_COMMAND_TAIL");
    if (words.empty() && tail != nullptr) words = atari800::splitTail(tail);

    const atari800::Launch launch = atari800::readCommandTail(words, readContext());
    const atari800::Emulator emulator = atari800::findEmulator();
    for (const std::string& refusal : launch.refusals) say(refusal);
    if (!emulator.error.empty()) say(emulator.error);
    if (!launch.refusals.empty()) return refuse(ExitRefused);
    if (!emulator.error.empty()) return refuse(ExitNoEmulator);
    for (const std::string& note : launch.notes) say(note);

    std::string noDisk;
    if (atari800::needsNoDisk(launch)) {
        std::string error;
        noDisk = makeNoDisk(error);
        if (noDisk.empty()) {
            say(error);
            return refuse(ExitRefused);
        }
    }
    std::vector<std::string> arguments = atari800::emulatorArguments(launch, noDisk);
    arguments.insert(arguments.begin(), emulator.name);
    std::vector<char*> argvOut;
    for (std::string& argument : arguments) argvOut.push_back(argument.data());
    argvOut.push_back(nullptr);
    std::fflush(nullptr);
    execv(emulator.path.c_str(), argvOut.data());
    say("cannot start " + emulator.path + ": " + std::strerror(errno));
    return refuse(ExitCannotStart);
}
