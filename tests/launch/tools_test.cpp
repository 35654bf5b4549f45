// The tool table as the key bar reads it: each tool's cell holds its key
// and label before the next cell's line, so a tool added with its cell
// cannot run into its neighbour.
#include "launch/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int KeyBarLeft = 3, KeyBarRight = 75;  // the bar's outer lines

TEST(ToolTableTest, EachCellHoldsItsKeyAndLabelBeforeTheNextLine) {
    const auto tools = toolRows();
    EXPECT_EQ(tools.front().barCell.left, KeyBarLeft) << "the bar starts at the frame";
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const ToolRow& tool = tools[i];
        SCOPED_TRACE(std::string(tool.name));
        const int nextLine = i + 1 < tools.size() ? tools[i + 1].barCell.left : KeyBarRight;
        const auto lit = std::count(tool.barCell.label.begin(), tool.barCell.label.end(), '~');
        const int shown =
            static_cast<int>(functionKeyName(tool).size() + tool.barCell.label.size() -
                             static_cast<std::size_t>(lit));
        // A blank after the line, the key and its label, a blank before the next line.
        EXPECT_LE(tool.barCell.left + 1 + shown + 1, nextLine - 1);
    }
}

}  // namespace
