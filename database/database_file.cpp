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
// time, so that the comment shown is never stale. The lines are views into
// the reader's buffer: nothing is allocated per line.
void lookupComment() {
    std::string_view key = nameKey(state.selectedName);
    if (key.empty()) {
        state.selectedComment = NoComment;
        return;
    }

    TextFile file;
    textOpenRead(file, state.databasePath);
    bool found = false;
    while (!found && !textEof(file)) {
        std::string_view line = textRead(file, RecordLength);
        if (lineMatchesKey(line, key)) {
            state.selectedComment =
                line.size() > CommentColumn ? line.substr(CommentColumn, CommentLength) : "";
            found = true;
        } else if (!textEof(file)) {
            // A line cut by 1Ah is the last one: nothing behind it is read.
            textSkipLine(file);
        }
    }
    if (!found) state.selectedComment = NoComment;
    textClose(file);
}
