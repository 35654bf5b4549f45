#pragma once
// A help screen of keys: each key in light red with what it does beside
// it, in two columns over the whole screen, page after page where one
// screen does not hold them all.

#include <span>
#include <string_view>
#include <vector>

struct HelpLine {
    std::string_view keys;  // as the user names them
    std::string_view help;  // what they do; broken at blanks to fit
};

// The keys of one screen under its heading, in yellow; no heading when it
// is empty.
struct HelpGroup {
    std::string_view heading;
    std::vector<HelpLine> lines;
};

// Pages under one title on the frame. A part starts on a page of its own,
// a group on the next column where the rest of this one does not hold it
// whole, and a key's lines always stand together.
struct HelpPart {
    std::string_view title;
    std::vector<HelpGroup> groups;
};

// Any key turns to the next page; Esc, or any key on the last page, returns.
void showKeyHelp(std::span<const HelpPart> parts);
// One part of keys without headings.
void showKeyHelp(std::string_view title, std::span<const HelpLine> help);
