// Any command tail: the interpreter answers with a message or acts, but
// never crashes, never ends the program and never touches anything outside
// its drives. Its folders are made again only after a tail changed them.
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "tests/fuzz/harness.h"

namespace {

namespace fs = std::filesystem;

// When each folder of the world last changed.
struct Stamps {
    timespec drive{}, games{}, outside{};
    bool operator==(const Stamps& o) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return same(drive, o.drive) && same(games, o.games) && same(outside, o.outside);
    }
};

timespec changedAt(const fs::path& folder) {
    struct stat st {};
    stat(folder.c_str(), &st);
    return st.st_mtim;
}

Stamps stampsNow() {
    return {changedAt(fuzzDriveC()), changedAt(fuzzDriveC() / "GAMES"),
            changedAt(fuzzDriveC().parent_path())};
}

// Drive C: with a folder, an image and a staged copy; a file beside the
// drive that no tail may reach.
void makeWorld() {
    std::error_code ignored;
    fs::remove_all(fuzzDriveC(), ignored);
    fs::create_directories(fuzzDriveC() / "GAMES");
    writeHostFile(fuzzDriveC().parent_path() / "OUTSIDE.ATR", "keep");
    writeHostFile(fuzzDriveC() / "GAMES" / "GAME.ATR", "image");
    writeHostFile(fuzzDriveC() / "kolve1.atr", "staged");
    dospath::forgetListings();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Stamps made;
    static bool ready = false;
    resetFuzzWorld();
    if (!ready || !(stampsNow() == made)) {
        makeWorld();
        made = stampsNow();
        ready = true;
    }

    try {
        runCommandInterpreter(asText(data, size));
    } catch (const FuzzEnded&) {
        std::abort();  // the interpreter reports; it never ends the program
    }
    if (!fs::exists(fuzzDriveC().parent_path() / "OUTSIDE.ATR")) std::abort();
    return 0;
}
