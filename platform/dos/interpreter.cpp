// The built-in stand-in for the command interpreter that COMSPEC names. It
// knows the commands the launcher sends it and works on the DOS world, so a
// drive or directory change stays in force for the launcher afterwards, as
// under DOS. It writes its messages at the cursor in the current colours and
// never starts a host shell.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/host_copy.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr std::string_view MsgBadCommand = "Bad command or file name";
constexpr std::string_view MsgInvalidDrive = "Invalid drive specification";
constexpr std::string_view MsgInvalidDirectory = "Invalid directory";
constexpr std::string_view MsgFileNotFound = "File not found";
constexpr std::string_view MsgPathNotFound = "Path not found";
constexpr std::string_view MsgAccessDenied = "Access denied";
constexpr std::string_view MsgCreationError = "File creation error";
constexpr std::string_view MsgDiskFull = "Insufficient disk space";
constexpr std::string_view MsgReadFault = "Read fault";
constexpr std::string_view MsgOntoItself = "File cannot be copied onto itself";
constexpr std::string_view MsgParameterMissing = "Required parameter missing";
constexpr std::string_view MsgTooManyParameters = "Too many parameters";
constexpr std::string_view MsgOneCopied = "        1 file(s) copied";
constexpr std::string_view MsgDeleteAll = "All files in directory will be deleted!";
constexpr std::string_view MsgDeleteAllRefused = "Are you sure (Y/N)?N";

void say(std::string_view message) {
    writeText(message);
    writeLineEnd();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The parameters of a command: words between blanks. A '/' starts a switch
// that runs to the next blank ("A:/V"); switches change nothing here.
std::vector<std::string_view> parameters(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) ++end;
        std::string_view word = text.substr(0, end);
        text.remove_prefix(end);
        word = word.substr(0, word.find('/'));
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

// "X:" and nothing more: the form that names a drive alone.
bool isDriveOnly(std::string_view word) {
    return word.size() == 2 && word[1] == ':';
}

int driveNumber(char letter) {
    char c = dospath::upperAscii(letter);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

std::string driveText(int drive) {
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":";
}

bool isMappedDrive(char letter) {
    int drive = driveNumber(letter);
    return drive != 0 && !hostPathOf(driveText(drive) + "\\").empty();
}

std::string joinDos(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path.push_back('\\');
    return path.append(name);
}

// Everything through the last '\' or ':'.
std::size_t nameStart(std::string_view path) {
    std::size_t cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

// The full DOS directory of a path's directory part: the current directory
// for none, that drive's current one for "X:".
std::string directoryOf(std::string_view path) {
    std::string_view part = path.substr(0, nameStart(path));
    if (part.empty()) return currentDirectory();
    if (isDriveOnly(part)) return currentDirectory(driveNumber(part[0]));
    if (part.size() > 1 && part.back() == '\\' && part[part.size() - 2] != ':')
        part.remove_suffix(1);
    return expandPath(part);
}

bool isHostDirectory(const std::string& hostPath) {
    struct stat info {};
    return !hostPath.empty() && ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ---- X: ----------------------------------------------------------------------

void selectDrive(std::string_view word) {
    if (changeDirectory(word) != 0) say(MsgInvalidDrive);
}

// ---- CD ----------------------------------------------------------------------

// DOS CD changes the directory of the drive named and leaves the current
// drive as it was; a bare drive only reports that drive's directory.
void changeDirectoryCommand(std::string_view arguments) {
    std::vector<std::string_view> words = parameters(arguments);
    if (words.size() > 1) {
        say(MsgTooManyParameters);
        return;
    }
    if (words.empty()) {
        say(currentDirectory());
        return;
    }
    std::string_view path = words[0];
    if (path.size() >= 2 && path[1] == ':' && !isMappedDrive(path[0])) {
        say(MsgInvalidDrive);
        return;
    }
    if (isDriveOnly(path)) {
        say(currentDirectory(driveNumber(path[0])));
        return;
    }
    int keptDrive = currentDrive();
    int result = changeDirectory(path);
    changeDirectory(driveText(keptDrive));
    if (result == ErrInvalidDrive)
        say(MsgInvalidDrive);
    else if (result != 0)
        say(MsgInvalidDirectory);
}

// ---- COPY --------------------------------------------------------------------

// A file name as DOS would create it from what was written: the case kept,
// the name cut to 8 and the extension to 3 characters. False for a name DOS
// cannot hold.
bool dosFileName(std::string_view written, std::string& name) {
    constexpr std::string_view forbidden = "\"*+,/:;<=>?[\\]|";
    std::size_t dot = written.find('.');
    std::string_view base = written.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : written.substr(dot + 1);
    if (base.empty() || extension.find('.') != std::string_view::npos) return false;
    for (unsigned char c : written)
        if (c < 0x20 || c == 0x7F ||
            (c != '.' && forbidden.find(static_cast<char>(c)) != std::string_view::npos))
            return false;
    name = std::string(base.substr(0, 8));
    if (!extension.empty()) name.append(".").append(extension.substr(0, 3));
    return true;
}

// The host file a new or replaced target is: an entry that already answers
// to the DOS name, else the name as written.
std::string hostTargetIn(const std::string& hostDirectory, const std::string& name) {
    std::string dosName = dospath::upperAscii(name);
    for (const dospath::DosName& entry : dospath::dosNamesOf(hostDirectory))
        if (entry.dos == dosName) return hostDirectory + "/" + entry.host;
    return (hostDirectory == "/" ? std::string() : hostDirectory) + "/" + name;
}

std::string_view copyFailure(CopyOutcome outcome) {
    switch (outcome) {
        case CopyOutcome::Copied:
            return MsgOneCopied;
        case CopyOutcome::SourceMissing:
            return MsgFileNotFound;
        case CopyOutcome::SourceDenied:
            return MsgAccessDenied;
        case CopyOutcome::SameFile:
            return MsgOntoItself;
        case CopyOutcome::TargetReadOnly:
            return MsgAccessDenied;
        case CopyOutcome::CreateFailed:
            return MsgCreationError;
        case CopyOutcome::DiskFull:
            return MsgDiskFull;
        case CopyOutcome::ReadFailed:
            return MsgReadFault;
        case CopyOutcome::TargetExists:
            return MsgCreationError;
    }
    return MsgCreationError;
}

// Where the copy goes: into a directory under the source's name, or to the
// file named. Empty with a message said when there is no such place.
std::string copyTarget(std::string_view source, std::string_view target) {
    std::string targetDirectory;
    std::string_view written = source.substr(nameStart(source));
    if (target.empty()) {
        targetDirectory = currentDirectory();
    } else if (nameStart(target) == target.size() ||
               isHostDirectory(hostPathOf(expandPath(target)))) {
        targetDirectory =
            nameStart(target) == target.size() ? directoryOf(target) : expandPath(target);
    } else {
        targetDirectory = directoryOf(target);
        written = target.substr(nameStart(target));
    }
    std::string hostDirectory = hostPathOf(targetDirectory);
    if (hostDirectory.empty()) {
        say(MsgInvalidDrive);
        return {};
    }
    if (!isHostDirectory(hostDirectory)) {
        say(MsgPathNotFound);
        return {};
    }
    std::string name;
    if (!dosFileName(written, name)) {
        say(MsgCreationError);
        return {};
    }
    return hostTargetIn(hostDirectory, name);
}

void copyCommand(std::string_view arguments) {
    std::vector<std::string_view> words = parameters(arguments);
    if (words.empty()) {
        say(MsgParameterMissing);
        return;
    }
    if (words.size() > 2) {
        say(MsgTooManyParameters);
        return;
    }
    std::string_view source = words[0];
    std::string fullSource = expandPath(source);
    std::string hostSource;
    int missing = dosworld::resolve(fullSource, hostSource);
    if (missing == ErrInvalidDrive) {
        say(MsgInvalidDrive);
        return;
    }
    if (missing != 0 || nameStart(source) == source.size() ||
        (getAttributes(fullSource) & (AttrHidden | AttrDirectory)) != 0) {
        say(MsgFileNotFound);
        return;
    }
    std::string hostTarget = copyTarget(source, words.size() > 1 ? words[1] : std::string_view());
    if (hostTarget.empty()) return;
    CopyOutcome outcome = copyHostFile(hostSource, hostTarget);
    dospath::forgetListings();
    say(copyFailure(outcome));
}

// ---- DEL ---------------------------------------------------------------------

bool matchesEverything(std::string_view namePattern) {
    std::string pattern = dospath::upperAscii(namePattern);
    return pattern == "*" || pattern == "*.*" || pattern == "????????.???";
}

void deleteCommand(std::string_view arguments) {
    std::vector<std::string_view> words = parameters(arguments);
    if (words.empty()) {
        say(MsgParameterMissing);
        return;
    }
    if (words.size() > 1) {
        say(MsgTooManyParameters);
        return;
    }
    std::string_view pattern = words[0];
    if (pattern.size() >= 2 && pattern[1] == ':' && !isMappedDrive(pattern[0])) {
        say(MsgInvalidDrive);
        return;
    }
    // DOS asks before emptying a directory; nobody is here to answer, so the
    // answer is no.
    if (matchesEverything(pattern.substr(nameStart(pattern)))) {
        say(MsgDeleteAll);
        say(MsgDeleteAllRefused);
        return;
    }
    std::string directory = directoryOf(pattern);
    // The names are gathered first: deleting while searching would change
    // the directory under the search.
    std::vector<SearchRec> found;
    SearchRec rec;
    for (int status = findFirst(pattern, AttrArchive, rec); status == 0; status = findNext(rec))
        found.push_back(rec);
    if (found.empty()) {
        say(MsgFileNotFound);
        return;
    }
    bool denied = false;
    for (const SearchRec& file : found) {
        if ((file.attr & (AttrDirectory | AttrHidden)) != 0) continue;
        std::string host = hostPathOf(joinDos(directory, file.name));
        if ((file.attr & AttrReadOnly) != 0 || host.empty() || ::unlink(host.c_str()) != 0)
            denied = true;
    }
    dospath::forgetListings();
    if (denied) say(MsgAccessDenied);
}

// ---- The command line --------------------------------------------------------

void runCommand(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && !isBlank(line[end])) ++end;
    std::string_view word = line.substr(0, end);
    std::string_view rest = line.substr(end);
    std::string name = dospath::upperAscii(word);
    // "CD\GAMES" and "CD.." need no blank after the command.
    for (std::string_view cd : {std::string_view("CD"), std::string_view("CHDIR")})
        if (name.size() > cd.size() && name.compare(0, cd.size(), cd) == 0 &&
            (name[cd.size()] == '\\' || name[cd.size()] == '.')) {
            changeDirectoryCommand(line.substr(cd.size()));
            return;
        }
    if (isDriveOnly(word))
        selectDrive(word);
    else if (name == "CD" || name == "CHDIR")
        changeDirectoryCommand(rest);
    else if (name == "COPY")
        copyCommand(rest);
    else if (name == "DEL" || name == "ERASE")
        deleteCommand(rest);
    else
        say(MsgBadCommand);
}

}  // namespace

void runCommandInterpreter(std::string_view tail) {
    std::string_view line = trimmed(tail);
    // Without /C the interpreter would wait for typed commands; the launcher
    // never asks for that, so there is nothing to do.
    if (line.size() < 2 || line[0] != '/' || dospath::upperAscii(line[1]) != 'C') return;
    line = trimmed(line.substr(2));
    if (!line.empty()) runCommand(line);
}

void runShellCommand(std::string_view tail) {
    if (getEnv("COMSPEC").empty()) return;
    runCommandInterpreter(tail);
}
