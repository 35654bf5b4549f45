/*
 * Holds one constant row per tool and hands out either the whole table or a single row. Behaviour
 * that differs between tools is data here, down to the function that builds the command tail.
 */
#include "launch/tools.h"

#include "launch/launch.h"
#include "platform/keyboard.h"

namespace {

// XLiT!'s tail is built by its staging, once the copies are in place.
void noArguments() {}

// An empty second ending is filler, which isRefusedEnding skips.
constexpr ToolRow rows[ToolCount] = {
    {ToolXformer,
     "PC XFormer",
     ScanF1,
     "] Path to XFORMER.EXE:",
     5,
     ": Run XFormer",
     8,
     {".PRO", ""},
     true,
     addXformerArguments,
     false},
    {ToolSio2pc,
     "SIO2PC",
     ScanF2,
     "] Path to SIO2PC2.COM:",
     23,
     ": SIO2PC (~PORT  )",
     4,
     {".PRO", ".XFD"},
     false,
     addSio2pcArguments,
     false},
    {ToolApe,
     "A.P.E",
     ScanF3,
     "] Path to APE.EXE:",
     45,
     ": Run A.P.E",
     8,
     {".XFD", ""},
     false,
     addApeArguments,
     false},
    {ToolXlit,
     "XLiT!",
     ScanF4,
     "] Path to XLiT!:",
     61,
     ": Run XLiT!",
     4,
     {".PRO", ""},
     true,
     noArguments,
     true},
};

}  // namespace

std::span<const ToolRow> toolRows() {
    return rows;
}

// Indexes by the enum value without a search, so a row out of order would apply another tool's
// limits.
const ToolRow& toolRow(Tool tool) {
    return rows[tool];
}
