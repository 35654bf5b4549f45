// The host names behind the catalogue's rows, for the screens that show
// what the user knows the disks by.
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "core/host_name.h"
#include "core/launcher_state.h"
#include "platform/console/cp437.h"
#include "platform/dos/dos.h"

// A row's name is taken from the listing the catalogue was read from, never
// worked out again from the drive's root: a folder of any size names the
// rows a screen shows at once. Only a row that listing does not hold (or a
// catalogue set up without one) is found through the DOS world.
std::string hostNameOfRow(int index) {
    const CatalogueEntry& entry = state.catalogue[index];
    if (entry.kind == Drive) return hostPathCells(std::string(entry.name.view()) + "\\");
    if (entry.name == "..") return "..";
    if (const SearchState* search = state.catalogue.search()) {
        const std::string_view host = listedHostName(*search, entry.name.view());
        if (!host.empty()) return cp437CellsOfUtf8(host);
    }
    return hostNameOf(std::string(state.browseDirectory.view()).append(entry.name.view()));
}

bool rowHasAlias(int index) {
    const CatalogueEntry& entry = state.catalogue[index];
    if (entry.kind == Drive || entry.name == ".." || entry.name.empty()) return false;
    return isAliasOf(entry.name.view(), hostNameOfRow(index));
}

std::string folderHostPathCells() {
    const std::string_view folder = state.browseDirectory.view();
    const SearchState* search = state.catalogue.search();
    if (search && !folder.empty()) return cp437CellsOfUtf8(searchedHostDirectory(*search));
    return hostPathCells(folder.empty() ? currentDirectory() : std::string(folder));
}
