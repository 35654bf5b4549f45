// Any command tail: the interpreter answers with a message or acts, but
// never crashes, never ends the program and never touches anything outside
// its drives.
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dospath/dos_path.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetFuzzWorld();
    std::filesystem::path outside = fuzzDriveC().parent_path() / "OUTSIDE.ATR";
    writeHostFile(outside, "keep");
    std::filesystem::create_directories(fuzzDriveC() / "GAMES");
    writeHostFile(fuzzDriveC() / "GAMES" / "GAME.ATR", "image");
    writeHostFile(fuzzDriveC() / "kolve1.atr", "staged");
    dospath::forgetListings();

    try {
        runCommandInterpreter(asText(data, size));
    } catch (const FuzzEnded&) {
        std::abort();  // the interpreter reports; it never ends the program
    }
    if (!std::filesystem::exists(outside)) std::abort();
    return 0;
}
