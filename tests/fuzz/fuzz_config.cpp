// KOLVE.CFG of any bytes: start-up reads it (or replaces it through the
// editor) and Z reads it again; neither may crash or hang.
#include "config/config.h"
#include "core/launcher_state.h"
#include "shell/shell.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryConsole& console = resetFuzzWorld();
    writeHostFile(fuzzDriveC() / "KOLVE.CFG", asText(data, size));
    console.type("\x1B");  // leaves the editor of a first start
    runGuarded([] { startConfiguration(); });

    writeHostFile(fuzzDriveC() / "KOLVE.CFG", asText(data, size));
    state.homeDirectory = "C:\\";
    runGuarded([] { reloadConfiguration(); });
    return 0;
}
