// KOLVE.DAT of any bytes, held in memory, searched for its own first
// letters with every hit answered: the search must neither crash nor hang.
#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/dos/file_calls.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = asText(data, size);
    MemoryConsole& console = resetFuzzWorldInMemory({"KOLVE.DAT"});
    setMemoryFile("KOLVE.DAT", bytes);
    state.databasePath = "C:\\KOLVE.DAT";
    state.homeDirectory = "C:\\";
    console.type(bytes.substr(0, 3));
    console.type("\rxyz\x1B");
    runGuarded([] { searchDatabase(); });
    return 0;
}
