#pragma once
// The XMLIntf unit.

#include "platform/xml/xml_intf.h"
