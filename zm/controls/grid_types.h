#pragma once
// The grid unit's small types the cell record needs (draw state, cell rectangle): they live in the
// class library's grid unit.

#include "platform/controls/grids.h"
