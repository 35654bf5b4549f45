#pragma once
// The line of keys at the foot of a screen or beside a prompt, written as
// it reads: each key between tildes, drawn in light red, the rest in the
// line's colour ("~S~ave the drives as a set  ~Enter~ load it"). Two blanks
// or more part one hint from the next and are not written, so the row's own
// cells show there; a single blank is written as part of its words.

#include <string_view>

void drawKeyHint(int column, int row, std::string_view hint, int colour);
