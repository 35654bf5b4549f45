#pragma once
// Host names as a collector's folder has them: TOSEC-style names whose
// aliases say nothing, families that share their start and differ only at
// the end (Side A and Side B, the [a] version), and names outside ASCII.

#include <string_view>

namespace long_names {

constexpr std::string_view UltimaSideA =
    "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 1 of 2 Side A).atr";
constexpr std::string_view UltimaSideB =
    "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 1 of 2 Side B).atr";
constexpr std::string_view UltimaDisk2 =
    "Ultima IV - Quest of the Avatar (1985)(Origin)(Disk 2 of 2 Side A).atr";
constexpr std::string_view Pitfall = "Pitfall II - Lost Caverns (1984)(Activision).atr";
constexpr std::string_view PitfallA = "Pitfall II - Lost Caverns (1984)(Activision)[a].atr";
// É and é are 90h and 82h in code page 437.
constexpr std::string_view Elephant = "\xC3\x89l\xC3\xA9phant Rouge (1986)(Loriciels)(fr).atr";
constexpr std::string_view ElephantCells = "\x90l\x82phant Rouge (1986)(Loriciels)(fr).atr";
constexpr std::string_view Folder = "Games (A-Z)";

}  // namespace long_names
