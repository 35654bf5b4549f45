#pragma once
// Code page 437, the character set of every cell: what each byte looks like
// on a Unicode terminal, and which byte a typed character stands for.

#include <string>
#include <string_view>

// The glyph of a cell byte; 00h shows as a blank, 01h-1Fh and 7Fh as the
// small pictures the PC shows for them.
char32_t cp437ToUnicode(unsigned char byte);

// The byte whose glyph is `codePoint`, or -1 when code page 437 lacks it.
int cp437FromUnicode(char32_t codePoint);

// A host name or path as cells: each UTF-8 character as its code page 437
// byte; a byte that is no UTF-8, a character the code page lacks and every
// control character become '?', so nothing of the name is ever obeyed.
std::string cp437CellsOfUtf8(std::string_view utf8);
// The same, only when every character of the name has its byte: false for
// a byte that is no UTF-8, a control character or one the code page lacks,
// so that what a user can type is compared with the name itself.
bool cp437OfUtf8(std::string_view utf8, std::string& cells);

// The capital of a small letter where the code page has both ('a' to 'z',
// and such pairs as e acute and E acute), every other byte as it is: two
// texts that agree in this form agree without regard to case.
unsigned char cp437UpperCase(unsigned char byte);
