#pragma once
// Text read from a file (a comment, a line of KOLVE.DAT) is shown, never
// obeyed: a stray bell, backspace or line break would otherwise move the
// writing out of its cells.

#include <cstddef>
#include <string>
#include <string_view>

// Writes the text at the cursor with those characters shown as blanks.
void writeShown(std::string_view text);

// A name too long for its cells keeps its start and its end, with "..."
// between them: the end is what tells "Side A" from "Side B" and "[a]"
// from the original. A width too small for that keeps the end alone.
std::string cutInTheMiddle(std::string_view text, std::size_t width);

// The same where the end tells more than the start: a drive's image, whose
// end says which disk and side it is while the start only names the title
// (the highlighted row shows that whole). A third of the cells kept go to
// the start, the rest to the end.
std::string cutKeepingTheEnd(std::string_view text, std::size_t width);
