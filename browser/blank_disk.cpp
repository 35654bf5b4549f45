// The name of a new blank disk and its making beside the images listed.
#include "browser/blank_disk.h"

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/dos/dos.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr int XfdSectorBytes = 128;  // a raw image has no header to name another

// Strips spaces only, so a tab stays. The result is a view into the caller's text and must not
// outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string extensionOf(const std::string& name) {
    std::size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// A write failure with a known cause is answered before the switch, so its case there is reached
// only when `why` is empty.
std::string reasonNotMade(int code, const std::string& name, const std::string& why) {
    if (code == ErrDiskWrite && !why.empty()) return "Write failed (" + why + "): nothing made";
    switch (code) {
        case ErrFileExists:
            return name + " already exists";
        case ErrPathNotFound:
        case ErrFileNotFound:
            return "This folder is gone: nothing was made";
        case ErrDiskWrite:
            return "The disk is full: nothing was made";
        default:
            return "This folder cannot be written";
    }
}

// The new disk's row in the freshly built list: from the top of the list,
// the cursor keys bring it where the End key would.
void highlightListed(const std::string& name) {
    // Rows count from 1, since row 0 is unused. With no match the highlight stays on row 1, where
    // buildCatalogue put it.
    for (int row = 1; row <= state.entryCount; ++row)
        if (state.catalogue[row].kind == ImageFile && state.catalogue[row].name == name)
            return highlightRow(row);
}

}  // namespace

std::string blankDiskName(std::string_view typed) {
    std::string name = dospath::upperAscii(trimmed(typed));
    // Any dot counts as an extension: "game" becomes "GAME.ATR", while "GAME." gets nothing added.
    // An empty name stays empty, which askName takes as leaving the screen.
    if (!name.empty() && name.find('.') == std::string::npos) name += ".ATR";
    return name;
}

std::string blankDiskNameProblem(std::string_view typed, DiskKind kind) {
    const std::string name = blankDiskName(typed);
    if (!isDosFileName(name)) return "Not a valid 8.3 name";
    const std::string extension = extensionOf(name);
    const bool raw = extension == "XFD";
    if (extension != "ATR" && !raw) return "A new disk is an .ATR or an .XFD file";
    // A double density disk named "GAME.XFD" is refused here for its 256-byte sectors; single
    // density passes.
    if (raw && geometryOf(kind).sectorSize != XfdSectorBytes)
        return "An .XFD disk holds 128-byte sectors only";
    return {};
}

std::string makeBlankDisk(std::string_view typed, DiskKind kind, bool formatted) {
    if (std::string problem = blankDiskNameProblem(typed, kind); !problem.empty()) return problem;
    const std::string name = blankDiskName(typed);
    const bool raw = extensionOf(name) == "XFD";
    // No separator is added, so browseDirectory must end in a backslash: "C:\ATARI\" and
    // "GAME.ATR" give "C:\ATARI\GAME.ATR".
    std::string path(state.browseDirectory.view());
    path += name;
    std::string why;
    // A nonzero code returns before the rebuild, so the list and its highlight stay as they were.
    if (int code = createNewFile(path, blankDiskImage(kind, formatted, !raw), why))
        return reasonNotMade(code, name, why);
    buildCatalogue();
    highlightListed(name);
    return {};
}
