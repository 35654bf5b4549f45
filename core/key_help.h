#pragma once
// A help screen of keys: each key in light red with what it does beside
// it, in two columns over the whole screen, page after page where one
// screen does not hold them all.

#include <span>
#include <string_view>

struct HelpLine {
    std::string_view keys;  // as the user names them
    std::string_view help;  // what they do; broken at blanks to fit
};

// Any key turns to the next page; Esc, or any key on the last page, returns.
void showKeyHelp(std::string_view title, std::span<const HelpLine> help);
