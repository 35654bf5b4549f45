// The host names behind the catalogue's rows, for the screens that show
// what the user knows the disks by.
#include <string>

#include "browser/browser.h"
#include "core/host_name.h"
#include "core/launcher_state.h"

std::string hostNameOfRow(int index) {
    const CatalogueEntry& entry = state.catalogue[index];
    if (entry.kind == Drive) return hostPathCells(std::string(entry.name.view()) + "\\");
    if (entry.name == "..") return "..";
    return hostNameOf(std::string(state.browseDirectory.view()).append(entry.name.view()));
}

bool rowHasAlias(int index) {
    const CatalogueEntry& entry = state.catalogue[index];
    if (entry.kind == Drive || entry.name == ".." || entry.name.empty()) return false;
    return isAliasOf(entry.name.view(), hostNameOfRow(index));
}
