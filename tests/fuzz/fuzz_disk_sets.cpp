// KOLVE.SET of any bytes, held in memory: K's pages agree with one another,
// and a save, a delete and the last run's set each keep every other set of
// the file as it was read, whatever the file held.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launch/disk_sets.h"
#include "platform/dos/file_calls.h"
#include "platform/dospath/upper_case.h"
#include "tests/fuzz/harness.h"

namespace {

bool same(const DiskSet& a, const DiskSet& b) {
    return a.name == b.name && a.drives == b.drives;
}

bool same(const std::vector<DiskSet>& a, const std::vector<DiskSet>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// Every set of the file: a page of all of them, which must read whole.
std::vector<DiskSet> allSets(const std::string& bytes) {
    setMemoryFile("KOLVE.SET", bytes);
    DiskSetPage page = readDiskSetPage(0, INT_MAX);
    if (!page.problem.empty()) std::abort();
    return page.sets;
}

std::vector<DiskSet> setsNow() {
    DiskSetPage page = readDiskSetPage(0, INT_MAX);
    if (!page.problem.empty()) std::abort();
    return page.sets;
}

void checkLines(const std::vector<DiskSet>& sets) {
    for (const DiskSet& set : sets) {
        if (set.name.size() > 255) std::abort();
        for (const std::string& line : set.drives)
            if (line.size() > 255 || line.find_first_of("\r\n\x1A") != std::string::npos)
                std::abort();
        if (set.name.find_first_of("\r\n\x1A") != std::string::npos) std::abort();
    }
}

// A page from any place holds the sets of the whole at that place.
void checkPage(const std::vector<DiskSet>& sets, int first) {
    DiskSetPage page = readDiskSetPage(first, 3, sets.empty() ? "" : sets.back().name);
    const int total = static_cast<int>(sets.size());
    if (page.total != std::min(total, MostListedSets)) std::abort();
    if (page.more != (total > MostListedSets)) std::abort();
    for (std::size_t i = 0; i < page.sets.size(); ++i)
        if (!same(page.sets[i], sets[static_cast<std::size_t>(first) + i])) std::abort();
    const int expected = std::max(0, std::min(3, std::min(total, MostListedSets) - first));
    if (static_cast<int>(page.sets.size()) != expected) std::abort();
    // An empty name is looked for nowhere.
    if (!sets.empty() && !sets.back().name.empty()) {
        int found = -1;
        for (int i = 0; i < std::min(total, MostListedSets) && found < 0; ++i)
            if (sets[static_cast<std::size_t>(i)].name == sets.back().name) found = i;
        if (page.found != found) std::abort();
    }
}

bool isLastRun(const std::vector<DiskSet>& sets, std::size_t i) {
    return i == 0 && sets[0].name == LastRunSetName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetFuzzWorldInMemory({"KOLVE.SET"});
    state.homeDirectory = "C:\\";
    state.cableEnabled = 1;
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    state.slots[1].path = "C:\\IMAGES\\";
    state.slots[1].label = "GAME.ATR";
    state.slots[3].label = SlotPhysical;
    const std::string bytes(asText(data, size));

    const std::vector<DiskSet> sets = allSets(bytes);
    checkLines(sets);
    checkPage(sets, size > 0 ? data[0] % 8 : 0);
    const DiskSet mine = currentDiskSet("FUZZ");

    // A save replaces the first set of that name (any case), the last
    // run's aside, or adds one at the end; nothing else changes.
    std::vector<DiskSet> expected = sets;
    bool replaced = false;
    for (std::size_t i = 0; i < expected.size() && !replaced; ++i)
        if (dospath::upperAscii(expected[i].name) == "FUZZ" && !isLastRun(expected, i)) {
            expected[i] = mine;
            replaced = true;
        }
    if (!replaced) expected.push_back(mine);
    if (!saveDiskSet("FUZZ").empty()) std::abort();
    if (!same(setsNow(), expected)) std::abort();

    // The last run's set goes first, in place of the one before.
    std::vector<DiskSet> afterSave = expected;
    if (!afterSave.empty() && isLastRun(afterSave, 0)) afterSave.erase(afterSave.begin());
    afterSave.insert(afterSave.begin(), currentDiskSet(LastRunSetName));
    if (!keepLastRunDrives().empty()) std::abort();
    if (!same(setsNow(), afterSave)) std::abort();

    // A delete takes the set at that place and no other.
    const std::size_t at = size > 1 ? data[1] % afterSave.size() : 0;
    const std::string name = afterSave[at].name;
    if (!deleteDiskSet(static_cast<int>(at), name).empty()) std::abort();
    afterSave.erase(afterSave.begin() + static_cast<std::ptrdiff_t>(at));
    if (!same(setsNow(), afterSave)) std::abort();
    return 0;
}
