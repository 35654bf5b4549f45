#include "config/config.h"

void loadConfiguration() {}
void saveConfiguration(std::string_view) {}
void reloadConfiguration() {}
