#pragma once
// The runtime's basics in one include: strings, formatting, the UTF-16 C runtime, exceptions.

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/wcrt.h"
