// KOLVE.DAT of any bytes, held in memory: a comment store and the lookup
// after it must neither crash nor hang, and the lookup finds the comment
// just stored, unless the file hides it (a 1Ah, a shorter line of the name
// ahead of it). The search has a target of its own.
#include <cstdlib>
#include <string>

#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/dos/file_calls.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr std::size_t RecordLength = 152;

// Whether the next lookup must find a record just stored under `key`. A 1Ah
// hides everything behind it. The first line of the key is rewritten when
// it holds a whole record or is the cut-off end of the file; a shorter one
// can be neither rewritten nor passed over. Without such a line the record
// is appended, on a line of its own. A key with a CR or a 1Ah begins no
// line at all.
bool storeIsSeen(std::string_view bytes, std::string_view key) {
    if (key.empty() || key.find_first_of("\r\x1A") != std::string_view::npos) return false;
    const std::size_t ctrlZ = bytes.find('\x1A');
    const bool cut = ctrlZ != std::string_view::npos;
    const std::string_view visible = bytes.substr(0, ctrlZ);
    for (std::size_t at = 0; at < visible.size();) {
        const std::size_t cr = visible.find('\r', at);
        const std::string_view line =
            visible.substr(at, cr == std::string_view::npos ? cr : cr - at);
        if (line.substr(0, key.size()) == key)
            return line.size() >= RecordLength || (cr == std::string_view::npos && !cut);
        if (cr == std::string_view::npos) break;
        at = cr + 1 + (cr + 1 < visible.size() && visible[cr + 1] == '\n');
    }
    return !cut;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = asText(data, size);
    MemoryConsole& console = resetFuzzWorldInMemory({"KOLVE.DAT"});
    setMemoryFile("KOLVE.DAT", bytes);
    // Reads of a few bytes at a time, as a slow device might give them.
    if (size > 0 && data[0] == 'R') setMemoryReadLimit(1 + size % 61);
    state.databasePath = "C:\\KOLVE.DAT";
    state.homeDirectory = "C:\\";

    // One store, then the lookup of it: for the first letters of the file
    // (most often a rewrite), or for a name that most likely begins no line
    // yet (an append).
    const std::string name = size % 2 ? std::string(bytes.substr(0, 12)) : "NEWDISK.ATR";
    const bool seen = storeIsSeen(bytes, name.substr(0, 11));
    state.selectedName = name;
    console.keys.clear();
    console.type("NEW\x1B");
    bool stored = false;
    runGuarded([&] {
        editComment();
        stored = true;
    });
    if (stored && seen) {
        state.selectedComment = NoComment;
        lookupComment();
        if (state.selectedComment.view().substr(0, 3) != "NEW") std::abort();
    }
    return 0;
}
