#pragma once
// Configuration: KOLVE.CFG, the start-up probe, the configuration screen and
// the text entry fields.

#include <string_view>

#include "shell/fixed_text.h"

// KOLVE.CFG
void loadConfiguration();
void saveConfiguration(std::string_view fileName);
void reloadConfiguration();

// The start-up probe: home directory, drives, KOLVE.DAT.
void probeEnvironment();

// The configuration screen and its key loop.
void drawConfigurationScreen();
void runConfigurationEditor();

// Text entry fields: cell 1 at column, row; results in state.fieldText and text.
void editTextField(int maxLength, Text<255>& text, int column, int row);
void editNumberField(int maxLength, Text<255>& text, int column, int row);
void editCommentField(int maxLength, Text<255>& text, int column, int row);
