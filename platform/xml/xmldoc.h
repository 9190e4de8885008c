#pragma once
// The XMLDoc unit.

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_intf.h"
