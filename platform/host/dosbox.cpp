/*
 * Runs a DOS tool under DOSBox, and tells DOS programs from host ones by their first bytes and
 * their name. A run finds the emulator, builds a view of the drives, writes a configuration whose
 * autoexec section mounts them and starts the program, then waits for the child. What the tool
 * wrote is collected from the view only after the child has ended. Writes left over from earlier
 * views are noted too, at the start of a run or by a call of their own.
 */
#include "platform/host/dosbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_open.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"
#include "platform/host/dosbox_view.h"
#include "platform/host/process_runner.h"
#include "platform/host/tool_writes.h"

namespace {

// Only `text` is raised to upper case, so `suffix` must be given in capitals: ".bat" as the suffix
// would match nothing.
bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (dospath::upperAscii(text[i]) != suffix[i]) return false;
    }
    return true;
}

// The first bytes of an ordinary file; a FIFO or device is never opened
// for long enough to block.
std::string leadingBytes(const std::string& hostPath) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat info {};
    char bytes[4] = {};
    // The type is tested on the open descriptor, so it is the file being read that is judged,
    // whatever the name points to by then. A file shorter than four bytes gives what it has.
    ssize_t got = (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ? ::read(fd, bytes, 4) : -1;
    ::close(fd);
    return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // Directories usually pass the X_OK test as well, hence the test for an ordinary file.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string searchHostPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view list = path ? path : "";
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        // Without a colon the entry was the rest of the list, and the empty view set here ends the
        // loop.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // An empty entry would mean the working directory: never searched.
        if (entry.empty()) continue;
        std::string candidate = std::string(entry) + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// A line of the batch that DOSBox runs: '%' would start a variable there.
std::string batchText(std::string_view text) {
    std::string line;
    for (char c : text) {
        // Cut at the first line end or NUL, so that one text cannot add a second command to the
        // batch. "50%" comes out as "50%%".
        if (c == '\r' || c == '\n' || c == '\0') break;
        line.push_back(c);
        if (c == '%') line.push_back('%');
    }
    return line;
}

// A new file in the run's own folder, written whole or reported as failed.
bool writePrivateFile(const std::string& hostPath, const std::string& bytes) {
    // O_EXCL makes the call fail when the name exists already, even as a symbolic link; mode 0600
    // leaves the file to its owner.
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes.data(), bytes.size());
    // The close stands first so that it also runs after a failed write; its own failure counts as
    // well.
    return ::close(fd) == 0 && written;
}

// Why no private folder could be made, in the user's terms.
ProgramStart privateFolderFailure(int error) {
    return error == ENOSPC || error == EDQUOT ? ProgramStart::NoRoomForView
                                              : ProgramStart::NoPrivateFolder;
}

}  // namespace

bool isDosProgram(const std::string& hostPath) {
    std::string head = leadingBytes(hostPath);
    // Either signature is enough, whatever the file is called.
    if (head.rfind("MZ", 0) == 0 || head.rfind("ZM", 0) == 0) return true;
    if (!endsWithNoCase(hostPath, ".COM") && !endsWithNoCase(hostPath, ".BAT")) return false;
    // No bytes can mean an empty file, one that cannot be read or no ordinary file at all; only
    // the last, or a failed stat, is turned down here.
    if (head.empty()) {
        struct stat info {};
        if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    }
    // The literal is in two pieces because E is a hexadecimal digit: in one piece the escape would
    // read on as \x7FE.
    return head.rfind(
               "\x7F"
               "ELF",
               0) != 0 &&
           head.rfind("#!", 0) != 0;
}

std::string findDosBox() {
    const char* chosen = std::getenv("KOLVE_DOSBOX");
    std::string name = chosen && *chosen ? chosen : "dosbox";
    // A name with a slash is taken as a path and never looked up in PATH.
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    return searchHostPath(name);
}

std::string dosboxConfiguration(std::string_view driveMap, std::string_view currentDirectory,
                                std::string_view program, std::string_view tail) {
    std::string text = "# One run of a DOS tool for KOLVE.\n[autoexec]\n";
    dospath::DriveMap map;
    std::string error;
    std::string notices;
    if (dospath::parseDriveMap(driveMap, map, error)) {
        for (int drive = 1; drive <= 26; ++drive) {
            const std::string& root = map.root[drive];
            if (root.empty()) continue;
            // Drives count from 1, so 3 gives 'C'.
            const char letter = static_cast<char>('A' + drive - 1);
            if (!canBeMounted(root)) {
                // Held back until the mounts are written, so the notices follow them all.
                notices += std::string("echo Drive ") + letter +
                           ": is not mounted: its folder's name cannot be written here.\n";
                continue;
            }
            text += "mount ";
            text += letter;
            text += " \"" + batchText(root) + "\"\n";
        }
    }
    text += notices;
    if (currentDirectory.size() >= 2 && currentDirectory[1] == ':') {
        // "C:\TOOLS" gives the lines "C:" and "CD \TOOLS"; a bare "C:" gives "CD \".
        text += batchText(currentDirectory.substr(0, 2)) + "\n";
        std::string_view rest = currentDirectory.substr(2);
        text += "CD " + batchText(rest.empty() ? std::string_view("\\") : rest) + "\n";
    }
    // A batch file started without CALL would never come back to the exit.
    if (endsWithNoCase(program, ".BAT")) text += "CALL ";
    text += batchText(program);
    if (!tail.empty()) text += " " + batchText(tail);
    text += "\nexit\n";
    return text;
}

ProgramStart runInDosBox(std::string_view program, std::string_view tail) {
    std::string dosbox = findDosBox();
    if (dosbox.empty()) return ProgramStart::NoDosBox;
    // The drives as the view shows them, so that every name is KOLVE's.
    DosBoxView view(program, currentDirectory());
    // Noted before the view is tested, so that these writes are reported even when this run cannot
    // go on.
    noteKeptWrites(view.leftoverWrites());
    if (view.driveMap().empty()) return privateFolderFailure(view.error());
    std::string configuration = view.root() + "/dosbox.conf";
    if (!writePrivateFile(configuration,
                          dosboxConfiguration(view.driveMap(), currentDirectory(), program, tail)))
        return privateFolderFailure(errno);
    std::vector<std::string> arguments{dosbox};
    const char* own = std::getenv("KOLVE_DOSBOX_CONF");
    if (own && *own) arguments.insert(arguments.end(), {"-conf", own});
    // The run's own configuration comes last, after the user's.
    arguments.insert(arguments.end(), {"-conf", configuration});
    // Zero means that DOSBox was started and has ended; its exit status is not passed on.
    int error = runChild(std::move(arguments), tail);
    noteKeptWrites(view.finish());
    if (view.leftInUse()) noteViewInUse(view.root());
    return error == 0 ? ProgramStart::Dos : ProgramStart::Refused;
}

void carryBackLeftToolViews() {
    noteKeptWrites(carryBackLeftoverViews(privateFolderBase()));
}
