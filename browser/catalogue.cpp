#include "browser/browser.h"

void buildCatalogue() {}
