// Programs: a tool is started straight from its host file with an argument
// vector (never through a shell), a DOS program in DOSBox.

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/host/dosbox.h"
#include "platform/host/process_runner.h"

namespace {

constexpr std::size_t MaxProgramPath = 79;
constexpr std::size_t MaxCommandTail = 126;

// No argument or environment value can carry a NUL, nor could the DOS
// command line: the tail ends there.
std::string_view beforeNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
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

// The host file behind a program path and what it is.
ProgramStart classifyPath(std::string_view program, std::string& dosPath, std::string& hostPath) {
    if (program.empty()) return ProgramStart::NotFound;
    dosPath = expandPath(program);
    hostPath = hostPathOf(dosPath);
    struct stat info {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &info) != 0) return ProgramStart::NotFound;
    if (!S_ISREG(info.st_mode)) return ProgramStart::NotAProgram;
    if (isDosProgram(hostPath))
        return findDosBox().empty() ? ProgramStart::NoDosBox : ProgramStart::Dos;
    return (info.st_mode & 0111) != 0 ? ProgramStart::Host : ProgramStart::NotAProgram;
}

// DOS runs a program path of at most 79 characters; a host program is
// found by its whole path, however long. A longer path is never cut to
// fit: cut, it could name another program, which would run in its place.
ProgramStart classify(std::string_view program, std::string& dosPath, std::string& hostPath) {
    program = beforeNul(program);
    ProgramStart start = classifyPath(program, dosPath, hostPath);
    const bool dos = start == ProgramStart::Dos || start == ProgramStart::NoDosBox;
    return dos && program.size() > MaxProgramPath ? ProgramStart::PathTooLong : start;
}

// Why the host would not run a file that looked like a program.
ProgramStart startFailure(int error) {
    switch (error) {
        case ENOEXEC:
        case EACCES:
        case ENOENT:  // a script whose interpreter is missing
        case ENOTDIR:
        case ELIBBAD:
            return ProgramStart::NotAProgram;
        default:
            return ProgramStart::Refused;
    }
}

}  // namespace

ProgramStart programStart(std::string_view program) {
    std::string dosPath, hostPath;
    return classify(program, dosPath, hostPath);
}

std::string programPath(std::string_view program) {
    std::string dosPath, hostPath;
    classify(program, dosPath, hostPath);
    return dosPath;
}

std::string_view dosCommandTail(std::string_view tail) {
    tail = beforeNul(tail);
    if (tail.size() <= MaxCommandTail) return tail;
    std::size_t keep = MaxCommandTail;
    while (keep > 0 && tail[keep] != ' ' && tail[keep - 1] != ' ') --keep;
    return tail.substr(0, keep);
}

ProgramStart execProgram(std::string_view program, std::string_view tail) {
    std::string dosPath, hostPath;
    ProgramStart start = classify(program, dosPath, hostPath);
    if (start == ProgramStart::Dos) return runInDosBox(dosPath, dosCommandTail(tail));
    if (start != ProgramStart::Host) return start;
    tail = beforeNul(tail);
    std::vector<std::string> arguments = splitAtBlanks(tail);
    arguments.insert(arguments.begin(), hostPath);
    int error = runChild(std::move(arguments), tail);
    return error == 0 ? ProgramStart::Host : startFailure(error);
}
