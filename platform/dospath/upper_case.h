#pragma once
// Upper case as DOS knows it: the 26 ASCII letters only; every other byte,
// code page 437's accented letters included, stays as it is.

#include <string>
#include <string_view>

namespace dospath {

constexpr char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

}  // namespace dospath
