#pragma once
// The suite's ribbon unit: the ribbon and its skins.

#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_skin.h"
