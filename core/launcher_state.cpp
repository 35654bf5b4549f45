/*
 * Holds the one definition behind the header's extern declaration.
 */
#include "core/launcher_state.h"

LauncherState state;
