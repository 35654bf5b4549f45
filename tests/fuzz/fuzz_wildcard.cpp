// Any pattern against any name: the DOS wildcard match must never crash,
// and "*.*" matches every proper 8.3 name.
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "tests/fuzz/harness.h"

namespace {

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("!#$%&'()-@^_`{}~", c);
}

// Splits at the first dot only, so a second dot lands in the extension and the character loop
// refuses it: "A.B.C" gives the extension "B.C", short enough but holding a dot.
bool isDosName(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    // A name may do without a dot, but one that has it needs an extension: "GAME" passes, "GAME."
    // does not.
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (char c : base)
        if (!isNameCharacter(c)) return false;
    for (char c : ext)
        if (!isNameCharacter(c)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = asText(data, size);
    // Without a line break the whole input is the pattern and the name stays empty, which
    // isDosName refuses.
    std::size_t split = text.find('\n');
    std::string_view pattern = text.substr(0, split);
    std::string_view name =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    (void)matchesPattern(pattern, name);
    if (isDosName(name) && !matchesPattern("*.*", name)) std::abort();
    return 0;
}
