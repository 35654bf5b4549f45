#pragma once
// Configuration: KOLVE.CFG, the start-up probe and the configuration screen.

#include <string>
#include <string_view>

#include "core/key_table.h"

constexpr std::string_view ConfigFileName = "KOLVE.CFG";

// KOLVE.CFG of the current directory: false, with the start values and the
// paths a new file starts with, when there is none of this version.
bool loadConfiguration();
// The options every run starts with, and the paths a new file starts with.
void setStartValues();
void setDefaultPaths();
// KOLVE.CFG in the home directory.
std::string homeConfigurationFile();
void saveConfiguration(std::string_view fileName);
void reloadConfiguration();
// The start folder KOLVE.CFG in the home directory keeps, with its final
// backslash; empty when there is no such file of this version.
std::string savedStartFolder();

// The start-up probe: home directory, drives, where KOLVE.DAT lives.
void probeEnvironment();

// The configuration screen and its key loop, and its keys for the help
// screen.
void drawConfigurationScreen();
void runConfigurationEditor();
ScreenKeys configurationKeys();
