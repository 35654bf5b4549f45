#pragma once
// The layout of KOLVE.DAT, shared by the lookup, the editor and the search:
// a 150-character header line ended by CR LF, then records of 152
// characters each ended by a lone CR.

#include <cstddef>
#include <string_view>

constexpr std::string_view DatabaseFileName = "KOLVE.DAT";
constexpr std::string_view HeaderTitle = "KOLVE Database File";
constexpr std::size_t HeaderLength = 150;  // the title, then full stops
constexpr char HeaderFill = '.';

constexpr std::size_t RecordLength = 152;  // characters, before the CR
constexpr char RecordEnd = '\r';           // a lone CR, no LF
constexpr std::size_t NameColumn = 0;      // columns 1 to 12, counted from 0 here
constexpr std::size_t NameLength = 12;
constexpr std::size_t CommentColumn = 18;  // columns 19 to 150
constexpr std::size_t CommentLength = 132;
constexpr std::size_t NameKeyLength = 11;

// The first 11 characters of the name, or all of a shorter one: for a
// 12-character name the 12th takes no part. The editor uses the same key, so
// it always rewrites the record that the panel showed.
inline std::string_view nameKey(std::string_view name) {
    return name.substr(0, NameKeyLength);
}

// A line belongs to the key when it begins with it, byte for byte. An empty
// key would begin every line, so it belongs to none. The first byte is
// tested alone: it turns away nearly every line of a large file at once.
inline bool lineMatchesKey(std::string_view line, std::string_view key) {
    return !key.empty() && line.size() >= key.size() && line[0] == key[0] &&
           line.substr(0, key.size()) == key;
}
