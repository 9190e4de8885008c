#pragma once
// The suite's look-and-feel unit.

#include "platform/dx/cx_look_and_feel.h"
