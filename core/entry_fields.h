#pragma once
// The text entry fields of the configuration screen, the comment editor and
// the search: cell 1 at column, row; the result in state.fieldText and text.

#include "core/fixed_text.h"

void editTextField(int maxLength, Text<255>& text, int column, int row);
void editNumberField(int maxLength, Text<255>& text, int column, int row);
void editCommentField(int maxLength, Text<255>& text, int column, int row);
