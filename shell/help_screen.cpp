// The H screen: every key of the main screen with its line of help, then
// the keys of each screen of its own under its name, all taken from the key
// tables themselves, so that a key cannot be added without them.
#include <span>
#include <vector>

#include "browser/blank_disk.h"
#include "config/config.h"
#include "core/entry_fields.h"
#include "core/key_help.h"
#include "database/database.h"
#include "launch/disk_sets.h"
#include "shell/shell.h"

std::vector<ScreenKeys> otherScreensKeys() {
    return {searchKeys(),        commentFieldKeys(), diskScreenKeys(), fullNamesKeys(),
            configurationKeys(), blankDiskKeys(),    diskSetsKeys(),   textFieldKeys(),
            nameFieldKeys(),     numberFieldKeys()};
}

void showHelpScreen() {
    HelpGroup mainKeys;
    for (std::span<const MainKeyRow> table : {fileListKeyTable(), commandKeyTable()})
        for (const MainKeyRow& row : table) mainKeys.lines.push_back({row.keys, row.help});
    HelpPart others{"Keys of the Other Screens:", {}};
    for (const ScreenKeys& screen : otherScreensKeys()) {
        HelpGroup group{screen.heading, {}};
        for (const KeyRowFace& row : screen.rows) group.lines.push_back({row.keys, row.help});
        others.groups.push_back(std::move(group));
    }
    const HelpPart parts[] = {{"Keys of the Main Screen:", {mainKeys}}, others};
    showKeyHelp(parts);
}
