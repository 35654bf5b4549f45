/*
 * Holds the fixed table of the four tools and hands out its rows, read-only, to the checks and the
 * launch. A Tool value is used directly as the row's index, so the table's order is part of its
 * meaning and is proved at compile time.
 */
#include "launch/tools.h"

#include "launch/launch.h"
#include "platform/console/keyboard.h"

namespace {

// XLiT!'s tail is built by its staging, once the copies are in place.
void noArguments(const ToolRow&) {}

// lastSlot bounds what refused and takesPhysical apply to: an .XFD image in D3: stops SIO2PC,
// while one in D6: is not looked at.
constexpr ToolRow rows[ToolCount] = {
    {.tool = ToolXformer,
     .name = "PC XFormer",
     .functionKey = ScanF1,
     .defaultPath = "C:\\ATARI\\XF\\XFORMER.EXE",
     .configLabel = "] Path to XFORMER.EXE:",
     .barCell = {.left = 3, .label = ": Run XFormer"},
     .lastSlot = 8,
     .refused = {".PRO", ""},
     .takesPhysical = true,
     .addArguments = addXformerArguments,
     .stagesCopies = false},
    {.tool = ToolSio2pc,
     .name = "SIO2PC",
     .functionKey = ScanF2,
     .defaultPath = "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
     .configLabel = "] Path to SIO2PC2.COM:",
     .barCell = {.left = 21, .label = ": SIO2PC (~PORT  )"},
     .lastSlot = 4,
     .refused = {".PRO", ".XFD"},
     .takesPhysical = false,
     .addArguments = addSio2pcArguments,
     .stagesCopies = false},
    {.tool = ToolApe,
     .name = "A.P.E",
     .functionKey = ScanF3,
     .defaultPath = "C:\\ATARI\\APE\\APE107.EXE",
     .configLabel = "] Path to APE.EXE:",
     .barCell = {.left = 43, .label = ": Run A.P.E"},
     .lastSlot = 8,
     .refused = {".XFD", ""},
     .takesPhysical = false,
     .addArguments = addApeArguments,
     .stagesCopies = false},
    {.tool = ToolXlit,
     .name = "XLiT!",
     .functionKey = ScanF4,
     .defaultPath = "C:\\ATARI\\XLIT\\ATARI.EXE",
     .configLabel = "] Path to XLiT!:",
     .barCell = {.left = 59, .label = ": Run XLiT!"},
     .lastSlot = 4,
     .refused = {".PRO", ""},
     .takesPhysical = true,
     .addArguments = noArguments,
     .stagesCopies = true},
};

// A row left out fails as well: the array's end would be zero-filled, and its tool would not equal
// its index.
constexpr bool inToolOrder() {
    for (int i = 0; i < ToolCount; ++i)
        if (rows[i].tool != i) return false;
    return true;
}
static_assert(inToolOrder(), "row n is the tool of value n");

}  // namespace

std::span<const ToolRow> toolRows() {
    return rows;
}

// The index is not checked, so ToolCount itself must not be passed.
const ToolRow& toolRow(Tool tool) {
    return rows[tool];
}

// Counts from F1, as in ScanF3 - ScanF1 + 1 = 3 for "F3", so launch keys must have codes that
// follow F1's without a gap.
std::string functionKeyName(const ToolRow& tool) {
    return "F" + std::to_string(tool.functionKey - ScanF1 + 1);
}
