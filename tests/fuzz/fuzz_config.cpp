// KOLVE.CFG of any bytes, held in memory: start-up reads a file of this
// version, and Z reads lines 2 to 9 of any file; neither may crash or
// hang. (A file of another version only opens the editor on the values a
// first start has, whatever its bytes: the corpus replays that once.)
#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "platform/dos/file_calls.h"
#include "shell/shell.h"
#include "tests/fuzz/harness.h"

namespace {

// Whether start-up takes the file as one of this version: its first line,
// up to a CR or a 1Ah.
bool isCurrentVersion(std::string_view bytes) {
    std::string_view first = bytes.substr(0, bytes.find_first_of("\r\x1A"));
    return first == KolveVersionLine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryConsole& console = resetFuzzWorldInMemory({"KOLVE.CFG"});
    const std::string_view bytes = asText(data, size);
    setMemoryFile("KOLVE.CFG", bytes);
    if (isCurrentVersion(bytes) || size == 0) {
        console.type("\x1B");  // leaves the editor of a first start
        runGuarded([] { startConfiguration(); });
        setMemoryFile("KOLVE.CFG", bytes);
    }
    state.homeDirectory = "C:\\";
    runGuarded([] { reloadConfiguration(); });
    return 0;
}
