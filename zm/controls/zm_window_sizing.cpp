/*
 * Holds the single flag that is set while a sizeable form is being moved or sized.
 */
#include "zm/controls/zm_window_sizing.h"

// Starts false because no form is being moved or sized at startup.
bool is_window_sizing = false;
