/*
 * Draws a hint in one pass, with tildes switching the colour and blank runs only moving the
 * column.
 */
#include "core/key_hint.h"

#include <algorithm>

#include "platform/console/console.h"

namespace {

constexpr char KeyMark = '~';
constexpr std::string_view Gap = "  ";

}  // namespace

void drawKeyHint(int column, int row, std::string_view hint, int colour) {
    bool inKey = false;
    std::size_t at = 0;
    while (at < hint.size()) {
        if (hint[at] == KeyMark) {
            inKey = !inKey;
            ++at;
            continue;
        }
        if (hint.substr(at, Gap.size()) == Gap) {
            for (; at < hint.size() && hint[at] == ' '; ++at) ++column;
            continue;
        }
        // A missing mark gives npos, the largest value, so the nearer one wins; with neither,
        // substr stops at the hint's end.
        const std::size_t end = std::min(hint.find(KeyMark, at), hint.find(Gap, at));
        const std::string_view words = hint.substr(at, end - at);
        put(column, row, words, inKey ? LightRed : colour);
        column += static_cast<int>(words.size());
        at += words.size();
    }
}
