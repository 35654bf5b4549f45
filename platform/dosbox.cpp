/*
 * Tells DOS programs from host ones and runs a DOS program inside DOSBox. A run finds the DOSBox
 * binary, makes a private folder, writes a configuration there whose autoexec section mounts the
 * drives, enters the current directory and starts the program, then hands DOSBox to runChild. If
 * the binary, the folder or the configuration can't be had, the run ends quietly with nothing
 * started.
 */
#include "platform/dosbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"
#include "platform/process_runner.h"

namespace {

// Only the text is raised to upper case, so the suffix must be passed in upper case: "run.bat"
// matches ".BAT", but nothing in letters matches ".bat".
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
    // Anything but a regular file gives -1 here and so an empty string, the same result as an
    // empty file or a failed open.
    ssize_t got = (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ? ::read(fd, bytes, 4) : -1;
    ::close(fd);
    return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string searchHostPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view list = path ? path : "";
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        // Without a colon left, the entry was the last one and the list becomes empty, which ends
        // the loop. "/bin::/opt" yields "/bin", an empty entry, then "/opt".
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
        // Cutting at a line end keeps the text on its one batch line, so an argument can't add a
        // command of its own.
        if (c == '\r' || c == '\n' || c == '\0') break;
        line.push_back(c);
        if (c == '%') line.push_back('%');
    }
    return line;
}

// The private folder of one run, gone afterwards whatever happened.
class RunFolder {
  public:
    RunFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kolve-dosbox-XXXXXX";
        // mkdtemp replaces the X characters in place. On failure path_ stays empty, which callers
        // must check.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other still uses it.
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

bool isDosProgram(const std::string& hostPath) {
    std::string head = leadingBytes(hostPath);
    // The signature decides before the name does, so an MZ program counts under any extension.
    if (head.rfind("MZ", 0) == 0 || head.rfind("ZM", 0) == 0) return true;
    if (!endsWithNoCase(hostPath, ".COM") && !endsWithNoCase(hostPath, ".BAT")) return false;
    // No bytes can mean an empty file or one that isn't regular; stat rules out the latter.
    if (head.empty()) {
        struct stat info {};
        if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    }
    // A host binary or script may also end in .COM or .BAT. The literal is split because \x would
    // otherwise take the E as another hex digit.
    return head.rfind(
               "\x7F"
               "ELF",
               0) != 0 &&
           head.rfind("#!", 0) != 0;
}

std::string findDosBox() {
    const char* chosen = std::getenv("KOLVE_DOSBOX");
    std::string name = chosen && *chosen ? chosen : "dosbox";
    // A name with a slash is taken as a path and not searched for. A chosen name that can't be run
    // gives an empty result, with no fallback to "dosbox".
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    return searchHostPath(name);
}

std::string dosboxConfiguration(std::string_view driveMap, std::string_view currentDirectory,
                                std::string_view program, std::string_view tail) {
    std::string text = "# One run of a DOS tool for KOLVE.\n[autoexec]\n";
    dospath::DriveMap map;
    std::string error;
    if (dospath::parseDriveMap(driveMap, map, error)) {
        for (int drive = 1; drive <= 26; ++drive) {
            const std::string& root = map.root[drive];
            // DOSBox cannot quote a quote; such a folder stays unmounted.
            if (root.empty() || root.find_first_of("\"\r\n") != std::string::npos) continue;
            text += "mount ";
            // Drives count from 1, so 3 gives 'C'.
            text += static_cast<char>('A' + drive - 1);
            text += " \"" + root + "\"\n";
        }
    }
    if (currentDirectory.size() >= 2 && currentDirectory[1] == ':') {
        // CD doesn't switch drives, so the drive comes first: "C:\TOOLS" gives "C:" and then "CD
        // \TOOLS", while a bare "C:" goes to the root.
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

void runInDosBox(std::string_view program, std::string_view tail) {
    std::string dosbox = findDosBox();
    if (dosbox.empty()) return;
    // Must outlive runChild, since its destructor deletes the configuration.
    RunFolder folder;
    if (folder.path().empty()) return;
    std::string configuration = folder.path() + "/kolve.conf";
    {
        // The inner block closes the stream, so the file is written out before DOSBox reads it.
        std::ofstream out(configuration, std::ios::binary);
        out << dosboxConfiguration(driveMapText(), currentDirectory(), program, tail);
        if (!out.good()) return;
    }
    std::vector<std::string> arguments{dosbox};
    const char* own = std::getenv("KOLVE_DOSBOX_CONF");
    if (own && *own) arguments.insert(arguments.end(), {"-conf", own});
    // Comes after the user's own file because DOSBox lets later configurations override earlier
    // ones.
    arguments.insert(arguments.end(), {"-conf", configuration});
    runChild(std::move(arguments), tail);
}
