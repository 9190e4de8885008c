#pragma once
// The answers queued for the default message boxes and file dialogs, taken one at a time by a
// provider that serves them before it asks a person (pal::PushMessageBoxAnswer,
// pal::PushFileDialogAnswer queue them).

#include <optional>

#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"

namespace pal
{

// The next queued answer, taken out; nothing when none is queued.
std::optional<int> TakeMessageBoxAnswer();
std::optional<FileDialogAnswer> TakeFileDialogAnswer();

} // namespace pal
