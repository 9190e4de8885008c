#pragma once
// The non-visual Windows API of the stand-in platform: include this where the original included
// <windows.h>. Each area has its own header below; internals live in namespace pal.

#include "platform/win32/win_types.h"

#include "platform/gfx/wingdi.h"
#include "platform/print/winspool.h"
#include "platform/ui/winuser.h"
#include "platform/win32/command_line.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/file_api.h"
#include "platform/win32/find_files.h"
#include "platform/win32/format_message.h"
#include "platform/win32/guid.h"
#include "platform/win32/identity.h"
#include "platform/win32/kernel.h"
#include "platform/win32/known_folders.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/text_api.h"
