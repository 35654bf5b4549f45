#include "database/database.h"

void editComment() {}
