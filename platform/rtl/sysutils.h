#pragma once
// The class library's SysUtils unit: strings, exceptions, format settings, number and date
// conversions, text helpers, file names and files, GUIDs.

#include "platform/rtl/conversion.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/guid.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/sysset.h"
#include "platform/rtl/ustring.h"
