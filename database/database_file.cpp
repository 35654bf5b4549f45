#include <string>

#include "core/launcher_state.h"
#include "database/database.h"
#include "database/record.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr int StatusBlanks = 76;  // columns 77 to 80 of row 1 stay as they are

}  // namespace

void createDatabase() {
    std::string header(HeaderTitle);
    header.resize(HeaderLength, HeaderFill);
    TextFile file;
    textCreate(file, state.databasePath);
    textWrite(file, header);
    textWriteLineEnd(file);
    textClose(file);
}

void checkDatabase() {
    setTextColour(LightGrey);
    setBackground(Black);
    putBlanks(1, 1, StatusBlanks);
    gotoXY(1, 1);
    writeText("KOLVE Database file......... ");
    SearchRec found;
    if (findFirst(state.databasePath, AttrArchive, found) == 0) {
        writeText("OK!");
        writeLineEnd();
        return;
    }
    writeText("Not found: Creating new file!");
    writeLineEnd();
    createDatabase();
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
