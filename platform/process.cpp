// Programs: a tool is started straight from its host file with an argument
// vector (never through a shell), a DOS program in DOSBox.

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/dosbox.h"
#include "platform/process_runner.h"

namespace {

constexpr std::size_t MaxProgramPath = 79;
constexpr std::size_t MaxCommandTail = 126;

// The tail a DOS program receives ends at a NUL, which no argument or
// environment value can carry either.
std::string_view commandTail(std::string_view tail) {
    tail = tail.substr(0, tail.find('\0'));
    return tail.substr(0, MaxCommandTail);
}

std::vector<std::string> splitAtBlanks(std::string_view tail) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < tail.size()) {
        while (at < tail.size() && tail[at] == ' ') ++at;
        std::size_t end = at;
        while (end < tail.size() && tail[end] != ' ') ++end;
        if (end > at) words.emplace_back(tail.substr(at, end - at));
        at = end;
    }
    return words;
}

bool isRunnableHostFile(const std::string& hostPath) {
    struct stat info {};
    return !hostPath.empty() && ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & 0111) != 0;
}

}  // namespace

void execProgram(std::string_view program, std::string_view tail) {
    program = program.substr(0, program.find('\0'));
    program = program.substr(0, MaxProgramPath);
    if (program.empty()) return;
    std::string dosPath = expandPath(program);
    std::string hostPath = hostPathOf(dosPath);
    tail = commandTail(tail);
    if (isDosProgram(hostPath)) {
        runInDosBox(dosPath, tail);
        return;
    }
    if (!isRunnableHostFile(hostPath)) return;
    std::vector<std::string> arguments = splitAtBlanks(tail);
    arguments.insert(arguments.begin(), hostPath);
    runChild(std::move(arguments), tail);
}
