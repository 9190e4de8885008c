#pragma once
// The suite's page-control unit.

#include "platform/dx/cx_tab_control.h"
