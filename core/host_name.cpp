#include "core/host_name.h"

#include "core/launcher_state.h"
#include "platform/console/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dospath/upper_case.h"

std::string hostNameOf(std::string_view dosPath) {
    const std::string host = hostPathOf(dosPath);
    return cp437CellsOfUtf8(std::string_view(host).substr(host.rfind('/') + 1));
}

std::string hostPathCells(std::string_view dosPath) {
    return cp437CellsOfUtf8(hostPathOf(dosPath));
}

bool isAliasOf(std::string_view dosName, std::string_view hostName) {
    if (dosName.size() != hostName.size()) return true;
    for (std::size_t i = 0; i < dosName.size(); ++i)
        if (dospath::upperAscii(dosName[i]) != dospath::upperAscii(hostName[i])) return true;
    return false;
}

std::string aliasedHostName(std::string_view dosName) {
    if (dosName.empty() || dosName == "..") return {};
    std::string host;
    if (const SearchState* search = state.catalogue.search())
        host = cp437CellsOfUtf8(listedHostName(*search, dosName));
    if (host.empty()) host = hostNameOf(std::string(state.browseDirectory.view()).append(dosName));
    return isAliasOf(dosName, host) ? host : std::string();
}

std::string shownPath(std::string_view dosPath) {
    const std::size_t cut = dosPath.rfind('\\');
    if (cut == std::string_view::npos || cut + 1 == dosPath.size()) return std::string(dosPath);
    const std::string host = hostNameOf(dosPath);
    if (host.empty() || !isAliasOf(dosPath.substr(cut + 1), host)) return std::string(dosPath);
    return std::string(dosPath.substr(0, cut + 1)) + host;
}

// The name is the one the drive's hold was taken on, which is the file the
// tool is handed: nothing is looked up on the disk, so that a redraw with a
// drive mounted from a large folder never lists that folder again. Only an
// image held by none (a path too long to hold) is looked up, and only when
// its label can be an alias.
std::string slotHostName(int slot) {
    const DriveSlot& drive = state.slots[static_cast<std::size_t>(slot)];
    const std::string label(drive.label.view());
    if (label.empty() || label == SlotEmpty || label == SlotPhysical) return label;
    std::string host;
    if (const std::string held = heldHostPathOf(slot); !held.empty())
        host = cp437CellsOfUtf8(std::string_view(held).substr(held.rfind('/') + 1));
    else if (label.find('~') != std::string::npos)
        host = hostNameOf(std::string(drive.path.view()) + label);
    return host.empty() || !isAliasOf(label, host) ? label : host;
}
