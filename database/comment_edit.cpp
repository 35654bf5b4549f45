#include <climits>
#include <cstdint>
#include <string>

#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "database/record.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

// The comment rows of the disk information panel, where the field opens.
constexpr int CommentAreaColumn = 26;
constexpr int CommentAreaRow = 9;
constexpr int CommentAreaRows = 3;
constexpr int CommentAreaWidth = 44;

// Offsets are 32-bit: a record must end before the largest one, or its
// position could not be told apart from the clamped end of a larger file.
constexpr std::int32_t LastRewritableStart =
    INT32_MAX - static_cast<std::int32_t>(RecordLength) - 1;

// The stored form: 152 characters, the name in columns 1 to 12, the comment
// from column 19, blanks between and after, then the lone CR.
std::string buildRecord(std::string_view name, std::string_view comment) {
    std::string record(RecordLength, ' ');
    name = name.substr(0, NameLength);
    comment = comment.substr(0, CommentLength);
    record.replace(NameColumn, name.size(), name);
    record.replace(CommentColumn, comment.size(), comment);
    // A CR would cut the record in two and a 1Ah would hide every line
    // behind it; neither can be typed, but a comment read back from a
    // damaged file could carry one.
    for (char& c : record)
        if (c == '\r' || c == '\x1A') c = ' ';
    record.push_back(RecordEnd);
    return record;
}

// The first line of the key, and how the record can be written over it.
struct Match {
    bool found = false;
    bool rewritable = false;
    std::int32_t position = 0;  // byte offset of the line's first character
    // The bytes written over the line: the record and its CR, or only its
    // 152 characters where the line runs on.
    std::size_t rewriteLength = RecordLength + 1;
    // No match, and the file ends inside a line (cut short while another
    // program or a crash wrote it, a line that runs on without a CR, a file
    // of LF line ends): a record appended there would only lengthen that
    // line, and no lookup would find it.
    bool endsInsideLine = false;
};

// The new record may only cover the old one's own bytes: the 152
// characters every reader takes as the record (a CR after them stays, and
// so do the characters of a line that runs on), or a cut-off last line
// with nothing behind it. A shorter line would lose the bytes after it, so
// it is left alone.
bool coverMatch(TextFile& reader, ByteFile& bytes, std::size_t length, Match& match) {
    if (textEof(reader) && textPosition(reader) == byteSize(bytes)) return true;
    match.rewriteLength = RecordLength;
    return length == RecordLength;
}

// Reads on to the end of the line the reader is in. True when the file
// ends there without a CR.
bool lineRunsToEnd(TextFile& reader) {
    while (!textEof(reader))
        if (textRead(reader, RecordLength).empty()) return false;
    return true;
}

// The lookup's scan, with each line's true start taken from the reader: a
// CR LF record or a line of another length before the match cannot move the
// rewrite off its record.
Match findRecord(TextFile& reader, ByteFile& bytes, std::string_view key) {
    Match match;
    while (!textEof(reader)) {
        std::int32_t start = textPosition(reader);
        std::string_view line = textRead(reader, RecordLength);
        if (lineMatchesKey(line, key)) {
            match.found = true;
            match.position = start;
            match.rewritable =
                start <= LastRewritableStart && coverMatch(reader, bytes, line.size(), match);
            return match;
        }
        if (lineRunsToEnd(reader)) {
            // The physical end inside the line, or a 1Ah: the end for every
            // reader.
            match.endsInsideLine = textPosition(reader) == byteSize(bytes);
            break;
        }
        textSkipLine(reader);
    }
    return match;
}

void rewriteRecord(ByteFile& bytes, std::int32_t position, std::string_view record) {
    byteSeek(bytes, position);
    for (char c : record) byteWrite(bytes, static_cast<std::uint8_t>(c));
}

// One write of the whole record, so that a crash cannot leave half a record
// that would swallow the next one appended. Behind a cut-off last line the
// record first ends that line, so that it begins a line of its own.
void appendRecord(std::string_view record, bool endLineFirst) {
    TextFile appender;
    textOpenAppend(appender, state.databasePath);
    textWrite(appender, endLineFirst ? std::string(1, RecordEnd).append(record) : record);
    textClose(appender);
}

}  // namespace

void editComment() {
    std::string_view key = nameKey(state.selectedName);
    // With no name there is no image to hold the comment.
    if (key.empty()) return;

    for (int row = 0; row < CommentAreaRows; ++row)
        putBlanks(CommentAreaColumn, CommentAreaRow + row, CommentAreaWidth);
    // ESC stores too: there is no cancel.
    Text<255> comment;
    editCommentField(static_cast<int>(CommentLength), comment, CommentAreaColumn, CommentAreaRow);

    // Another launcher on the same home directory waits here until this
    // one has found and written its record: two stores of one new image
    // would otherwise both append, and the panel would show the first.
    FileLock turn(state.databasePath);
    // Both openings come before any write: a read-only or vanished file
    // ends the program with nothing changed.
    TextFile reader;
    ByteFile bytes;
    textOpenRead(reader, state.databasePath);
    byteOpenReadWrite(bytes, state.databasePath);

    std::string record = buildRecord(state.selectedName, comment);
    Match match = findRecord(reader, bytes, key);
    if (match.found && match.rewritable)
        rewriteRecord(bytes, match.position,
                      std::string_view(record).substr(0, match.rewriteLength));
    else
        appendRecord(record, match.endsInsideLine);

    textClose(reader);
    byteClose(bytes);
}
