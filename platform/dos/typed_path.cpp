// A path as a user types it, with host names where DOS names would be,
// turned into the DOS path that names the same entries.
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (cp437UpperCase(static_cast<unsigned char>(a[i])) !=
            cp437UpperCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry whose host name is the typed part, compared as cells without
// regard to case; a name exactly as typed wins over one that differs in
// case only. A host name that the cells cannot show whole can never have
// been typed: it is reached by its DOS name.
std::optional<std::string> dosNameOfHostName(const dospath::Listing& listing,
                                             std::string_view typed) {
    std::optional<std::string> found;
    std::string cells;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (!cp437OfUtf8(listing.hostOf(i), cells) || !sameWithoutCase(cells, typed)) continue;
        if (cells == typed) return std::string(listing[i].dos);
        if (!found) found = std::string(listing[i].dos);
    }
    return found;
}

// The DOS name of the entry a typed part names in the folder, or none.
std::optional<std::string> dosNameOfPart(const std::string& folderDosPath, std::string_view part) {
    std::string hostFolder;
    if (dosworld::resolve(folderDosPath, hostFolder) != 0) return std::nullopt;
    std::shared_ptr<const dospath::Listing> listing = dospath::listingOf(hostFolder);
    if (!listing) return std::nullopt;
    if (isDosFileName(part))
        if (std::optional<dospath::ListedName> entry = listing->find(part))
            return std::string(entry->dos);
    return dosNameOfHostName(*listing, part);
}

}  // namespace

std::string dosPathOfTyped(std::string_view typed) {
    // The drive and a leading backslash stay as typed: a relative path
    // stays relative to the current directory of its drive.
    std::size_t at = typed.size() >= 2 && typed[1] == ':' ? 2 : 0;
    if (at < typed.size() && isSeparator(typed[at])) ++at;
    std::string out = dospath::upperAscii(typed.substr(0, at));
    std::string folder = expandPath(out);
    bool resolving = !hostPathOf(folder).empty();
    while (at < typed.size()) {
        std::size_t end = at;
        while (end < typed.size() && !isSeparator(typed[end])) ++end;
        const std::string_view part = typed.substr(at, end - at);
        std::optional<std::string> dos;
        if (resolving && !part.empty() && part != "." && part != "..")
            dos = dosNameOfPart(folder, part);
        // From the first part that names nothing on, the path stays as
        // typed: it may name what is not there yet.
        resolving = resolving && (dos || part == "." || part == ".." || part.empty());
        out += dos ? std::string_view(*dos) : part;
        if (resolving) folder = expandPath(folder + "\\" + std::string(dos ? *dos : part));
        if (end < typed.size()) out += typed[end];
        at = end + 1;
    }
    return out;
}
