#include "database/database.h"

void searchDatabase() {}
