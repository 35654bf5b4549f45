#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "database/record.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr std::size_t PathLimit = 255;
constexpr int FirstProbedDrive = 3;  // C:
constexpr int LastDrive = 26;        // Z:

// The directory of KOLVE.EXE: the current one first, then along PATH; the
// current directory when it is nowhere. A host path may be longer than DOS
// ever allowed, so the directory is kept whole rather than cut to DOS's 67.
void findHomeDirectory() {
    std::string path = getEnv("PATH").substr(0, PathLimit);
    std::string found = fileSearch("KOLVE.EXE", path);
    std::string expanded;
    if (found.empty()) {
        expanded = currentDirectory();
        if (expanded.empty() || expanded.back() != '\\') expanded.push_back('\\');
    } else {
        expanded = expandPath(found);
    }
    std::string directory, name, extension;
    splitPath(expanded, directory, name, extension);
    state.homeDirectory = directory;
    state.homeDrive = state.homeDirectory.first(2);
    holdPath(HolderHome, state.homeDirectory.view());
}

// Selecting a drive does not read its medium: a drive without a disc counts.
// The last drive that answers stays current.
void probeDrives() {
    state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    state.driveExists.fill(0);
    for (int drive = FirstProbedDrive; drive <= LastDrive; ++drive) {
        std::string name(1, state.driveLetters[static_cast<std::size_t>(drive - 1)]);
        name.push_back(':');
        if (changeDirectory(name) == 0) state.driveExists[static_cast<std::size_t>(drive)] = 1;
    }
}

}  // namespace

void probeEnvironment() {
    findHomeDirectory();
    if (state.browseDirectory.empty() || state.browseDirectory.back() != '\\')
        state.browseDirectory += '\\';
    probeDrives();
    state.databasePath = state.homeDirectory;
    state.databasePath += DatabaseFileName;
    state.browseDrive = state.browseDirectory.first(2);
}
