#include <string>

#include "database/database.h"
#include "database/record.h"
#include "platform/dos.h"
#include "shell/launcher_state.h"

void createDatabase() {
    std::string header(HeaderTitle);
    header.resize(HeaderLength, HeaderFill);
    TextFile file;
    textCreate(file, state.databasePath);
    textWrite(file, header);
    textWriteLineEnd(file);
    textClose(file);
}

// Runs on every redraw of the panel and reads the file from its start each
// time, so that the comment shown is never stale. The lines are tested in
// the reader's buffer: nothing is allocated or copied per line.
void lookupComment() {
    std::string_view key = nameKey(state.selectedName);
    if (key.empty()) {
        state.selectedComment = NoComment;
        return;
    }

    TextFile file;
    textOpenRead(file, state.databasePath);
    // A line begins with the key exactly when lineMatchesKey holds for it.
    std::string_view line = textFindLine(file, key, RecordLength);
    if (line.empty())
        state.selectedComment = NoComment;
    else
        state.selectedComment =
            line.size() > CommentColumn ? line.substr(CommentColumn, CommentLength) : "";
    textClose(file);
}
