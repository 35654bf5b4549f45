#pragma once
// The names the host gives what KOLVE lists under DOS names: an alias
// (PIT~XIWU.ATR) stands for a longer host name (Pitfall II (1984).atr),
// which is what the user knows the disk by.

#include <string>
#include <string_view>

// The host name of a DOS path's last part, as cells: code page 437, nothing
// of it obeyed. Empty when the path's drive is not mapped.
std::string hostNameOf(std::string_view dosPath);
// The whole host path of a DOS path, as cells.
std::string hostPathCells(std::string_view dosPath);

// A DOS name is an alias when the host name it stands for is spelt
// otherwise, case aside: a name that fits 8.3 is its own DOS name.
bool isAliasOf(std::string_view dosName, std::string_view hostName);

// What drive slot 1 to 8 holds, by the name the user knows: its label
// ("Empty!", "Physical!", an 8.3 name), or the host name its alias stands
// for.
std::string slotHostName(int slot);

// The host name of the entry of the folder listed that answers to this DOS
// name, when that name is an alias of it; empty otherwise (no such entry,
// or a name that is its own).
std::string aliasedHostName(std::string_view dosName);

// A DOS path as the user knows it: its last part's host name in place of
// an alias (C:\ATARI\IMAGES\Pitfall II (1984).atr); any other path, and
// "Empty!" or "Physical!", as it stands.
std::string shownPath(std::string_view dosPath);
