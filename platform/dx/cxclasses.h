#pragma once
// The suite's classes unit: resource strings.

#include "platform/dx/cx_resource_strings.h"
