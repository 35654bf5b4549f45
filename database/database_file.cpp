#include "database/database.h"

void createDatabase() {}
void lookupComment() {}
