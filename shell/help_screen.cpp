// The H screen: every key of the main screen with its line of help, taken
// from the key tables themselves, so that a key cannot be added without it.
#include <span>
#include <vector>

#include "core/key_help.h"
#include "shell/shell.h"

void showHelpScreen() {
    std::vector<HelpLine> help;
    for (std::span<const MainKeyRow> table : {fileListKeyTable(), commandKeyTable()})
        for (const MainKeyRow& row : table) help.push_back({row.keys, row.help});
    showKeyHelp("Keys of the Main Screen:", help);
}
