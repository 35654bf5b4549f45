#pragma once
// The tool table: what the launcher knows of each tool, one row each, in
// the order of Tool (F1 to F4, the configuration's keys 1 to 4 and its
// lines in KOLVE.CFG). The first start's paths, the configuration screen's
// rows, the function key bar, the launch keys and their help, the checks
// and the command tails all read it.

#include <span>
#include <string>
#include <string_view>

#include "core/launcher_state.h"

// A tool's cell on the function key bar (rows 20 to 22): the column of the
// line on its left, and what follows its key name, where '~' lights the
// letter after it. A cell ends where the next one begins, the last one at
// the bar's right end.
struct KeyBarCell {
    int left;
    std::string_view label;
};

struct ToolRow {
    Tool tool;
    std::string_view name;         // as the user knows it, on the help screen too
    unsigned char functionKey;     // the second code of its launch key
    std::string_view defaultPath;  // its path in a new KOLVE.CFG
    std::string_view configLabel;  // after "[n" on the configuration screen
    KeyBarCell barCell;
    int lastSlot;                 // it takes D1: to this drive
    std::string_view refused[2];  // image endings it cannot take
    bool takesPhysical;           // whether a real drive on the cable will do
    // Its command tail onto launchArguments, once launchProgram is set.
    void (*addArguments)(const ToolRow& tool);
    bool stagesCopies;  // runs in its own folder on copies of the images
};

std::span<const ToolRow> toolRows();
const ToolRow& toolRow(Tool tool);
// The name of its launch key: "F1".
std::string functionKeyName(const ToolRow& tool);
