// The file list follows its folder: what the host adds, removes or renames
// there while the folder is shown is listed by the next key.
#include <algorithm>
#include <cstdint>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/dos/dos.h"

namespace {

constexpr int VisibleRows = 15;

int rowOf(const CatalogueEntry& wanted) {
    for (int row = 1; row <= state.entryCount; ++row) {
        const CatalogueEntry& entry = state.catalogue[row];
        if (entry.kind == wanted.kind && entry.name == wanted.name) return row;
    }
    return 0;
}

// Row `index` highlighted on the visible row `cursor`, or as near to it as
// the list allows.
void highlightOnRow(int index, int cursor) {
    if (state.entryCount < 1) return;
    index = std::clamp(index, 1, state.entryCount);
    state.listTop = std::clamp(index - cursor, 0, std::max(0, state.entryCount - VisibleRows));
    state.listCursor = index - state.listTop;
}

}  // namespace

FolderFollowed followFolder() {
    const std::uint64_t built = state.catalogueStamp;
    if (built == 0) return {RedrawNothing, true};
    const std::uint64_t now = folderStamp(state.browseDirectory.view());
    if (now == built && now != FolderJustChanged) return {RedrawNothing, true};

    const bool wasEmpty = catalogueIsEmpty();
    const CatalogueEntry highlighted = highlightedEntry();
    const int index = state.listTop + state.listCursor;
    const int cursor = state.listCursor;
    buildCatalogue();
    const int found = wasEmpty ? 0 : rowOf(highlighted);
    highlightOnRow(found != 0 ? found : index, cursor);
    const bool gone = now == FolderNotThere && built != FolderNotThere;
    return {gone ? RedrawFull | CheckBrowseFolder : RedrawFull,
            wasEmpty ? catalogueIsEmpty() : found != 0};
}
