// What XLiT! wrote to its copies of the drives is kept: put back over the
// image, or beside it when the image cannot take it.

#include <cctype>
#include <string>
#include <string_view>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

// The mark in the name of a copy kept beside its image: GAME-XLIT.ATR.
constexpr std::string_view KeptMark = "-XLIT";

std::string copyName(int slot) {
    return "kolve" + std::to_string(slot) + ".atr";
}

std::string imagePath(int slot) {
    return state.slots[slot].path.str() + state.slots[slot].label.str();
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Why a changed copy cannot go back over its image; empty when it can.
std::string_view refusalOf(int slot, const FileDigest& staged) {
    if (state.slots[slot].label.last(4) != ".ATR") return "is no ATR image";
    std::string image = imagePath(slot);
    if ((getAttributes(image) & AttrReadOnly) != 0) return "is read-only";
    FileDigest now;
    if (!digestFile(image, now)) return "is gone";
    // Someone else wrote the image meanwhile: neither change is lost.
    if (!(now == staged)) return "changed meanwhile";
    return {};
}

// The place a kept copy is named by: its DOS path and, where that is an
// alias, its host name, which the user's own tools see; a folder outside
// the DOS world by its host path alone.
std::string keptPlace(const KeptCopy& kept) {
    if (kept.dosPath.empty()) return kept.hostPath;
    const std::string host = kept.hostPath.substr(kept.hostPath.rfind('/') + 1);
    const std::string dos = kept.dosPath.substr(kept.dosPath.rfind('\\') + 1);
    return sameLetters(host, dos) ? kept.dosPath : kept.dosPath + " (" + host + ")";
}

// Beside the image (where it was, should it have gone), else under a name
// of that form in XLiT!'s folder, which no later staging reuses or
// deletes; the copy stays where it is (false) when neither can be.
bool keepBeside(int slot, std::string_view why) {
    const std::string copy = copyName(slot);
    KeptCopy kept;
    const bool saved = keepCopyBeside(copy, imagePath(slot), KeptMark, kept) == 0 ||
                       keepByRenaming(copy, imagePath(slot), KeptMark, kept) == 0;
    const std::string place = saved ? keptPlace(kept) : expandPath(copy);
    writeNotice("D" + std::to_string(slot) + ": " + imagePath(slot) + " " + std::string(why) +
                    "; XLiT!'s changes are in " + place,
                Yellow);
    return saved;
}

}  // namespace

// The current directory is XLiT!'s, holding the copies.
StagedCopies noteStagedCopies() {
    StagedCopies copies;
    for (int slot = 1; slot <= 4; ++slot) {
        const Text<12>& label = state.slots[slot].label;
        if (label == SlotEmpty || label == SlotPhysical) continue;
        FileDigest image, copy;
        // A copy that failed may leave an old kolve file behind: not ours.
        if (digestFile(imagePath(slot), image) && digestFile(copyName(slot), copy) && image == copy)
            copies[slot] = StagedCopy{true, image};
    }
    return copies;
}

bool keepXlitWrites(const StagedCopies& copies) {
    bool allSaved = true;
    bool told = false;
    for (int slot = 1; slot <= 4; ++slot) {
        if (!copies[slot].staged) continue;
        FileDigest now;
        if (!digestFile(copyName(slot), now) || now == copies[slot].content) continue;
        std::string_view why = refusalOf(slot, copies[slot].content);
        if (why.empty() && replaceFile(copyName(slot), imagePath(slot)) == 0) continue;
        if (why.empty()) why = "could not be written";
        if (!keepBeside(slot, why)) allSaved = false;
        told = true;
    }
    if (told) {
        writeNotice("Press any key to return to KOLVE", White);
        readWholeKey();
    }
    return allSaved;
}
