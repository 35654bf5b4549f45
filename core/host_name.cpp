#include "core/host_name.h"

#include "core/launcher_state.h"
#include "platform/cp437.h"
#include "platform/dos.h"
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

std::string slotHostName(int slot) {
    const DriveSlot& drive = state.slots[static_cast<std::size_t>(slot)];
    const std::string label(drive.label.view());
    if (label.empty() || label == SlotEmpty || label == SlotPhysical) return label;
    const std::string host = hostNameOf(std::string(drive.path.view()) + label);
    return host.empty() || !isAliasOf(label, host) ? label : host;
}
