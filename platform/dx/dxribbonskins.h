#pragma once
// The suite's ribbon-skins unit.

#include "platform/dx/dx_ribbon_skin.h"
