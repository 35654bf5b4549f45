#pragma once
// A line of keys for a small screen: each key in light red, followed by
// what it does in white.

#include <initializer_list>
#include <string_view>

struct KeyHint {
    std::string_view key;
    std::string_view does;
};

void drawKeyHints(int column, int row, std::initializer_list<KeyHint> hints);
