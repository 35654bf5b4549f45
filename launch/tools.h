#pragma once
// The tool table: everything the launcher knows of a tool, one row each, in
// the order of Tool. The configuration screen, KOLVE.CFG, the function key
// bar, the launch keys, the checks and the command lines all read it.

#include <span>
#include <string_view>

#include "core/launcher_state.h"

struct ToolRow {
    Tool tool;
    std::string_view name;         // as the user knows it
    unsigned char functionKey;     // the second code of its launch key
    std::string_view configLabel;  // after "[n" on the configuration screen
    int barColumn;                 // where its key name stands on the function key bar
    std::string_view barLabel;     // after the key name; '~' lights the letter after it
    int lastSlot;                  // it sees D1: to this drive
    std::string_view refused[2];   // image endings it cannot take
    bool takesPhysical;            // whether a real drive on the cable will do
    void (*addArguments)();        // its command tail, after launchProgram is set
    bool stagesCopies;             // runs in its own folder on copies of the images
};

std::span<const ToolRow> toolRows();
const ToolRow& toolRow(Tool tool);
