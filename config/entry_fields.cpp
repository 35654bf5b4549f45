/*
 * Three field editors with empty bodies: the text passed in stays untouched.
 */
#include "config/config.h"

void editTextField(int, Text<255>&, int, int) {}
void editNumberField(int, Text<255>&, int, int) {}
void editCommentField(int, Text<255>&, int, int) {}
