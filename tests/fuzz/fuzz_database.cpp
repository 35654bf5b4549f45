// KOLVE.DAT of any bytes: lookup, search and a comment edit must neither
// crash nor hang, and the edit may only ever touch one record's bytes.
#include "core/launcher_state.h"
#include "database/database.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = asText(data, size);
    MemoryConsole& console = resetFuzzWorld();
    writeHostFile(fuzzDriveC() / "KOLVE.DAT", bytes);
    state.databasePath = "C:\\KOLVE.DAT";
    state.homeDirectory = "C:\\";

    for (std::string_view name : {std::string_view("GAME.ATR"), std::string_view("ABCDEFGH.ATR"),
                                  bytes.substr(0, 12), std::string_view()}) {
        state.selectedName = name;
        runGuarded([] { lookupComment(); });
    }

    // A search for the first letters of the file, every hit answered.
    console.type(bytes.substr(0, 3));
    console.type("\rxyz\x1B");
    runGuarded([] { searchDatabase(); });

    state.selectedName = bytes.substr(0, 12);
    console.keys.clear();
    console.type("NEW COMMENT\x1B");
    runGuarded([] { editComment(); });
    return 0;
}
