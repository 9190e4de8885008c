#pragma once
// Message boxes and file dialogs for a person at the screen: modal forms on the display in use,
// answered by mouse and keys. A session that has a person in front of it installs them with a
// ScreenDialogs scope; answers queued by a script are still taken first, in order.

#include <string>

#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"

namespace pal
{

// A modal message box owned by the active window (else by owner): the text, the buttons of the
// type with its default button focused; Enter presses the focused button, Esc cancels (No, or OK,
// where the box has no Cancel), Alt+letter presses a button by its underlined letter and the
// arrows move between the buttons. Closing the box by its frame answers as Esc does.
int ShowMessageBoxForm(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);

// A modal open or save dialog: the folder's subfolders and the files of the chosen type, a name
// field (a name, a relative or an absolute path) and the file types of the filter. A double click
// or Enter on a folder opens it; on a file, or Open/Save, chooses it. Cancel answers a cancel.
FileDialogAnswer ShowFileDialogForm(const ShownFileDialog& dialog);

// While it lives, message boxes with a choice and file dialogs take a queued answer when there
// is one and are shown on screen otherwise; boxes with only OK are always shown. The previous
// providers come back when it ends.
class ScreenDialogs
{
public:
    ScreenDialogs();
    ~ScreenDialogs();
    ScreenDialogs(const ScreenDialogs&) = delete;
    ScreenDialogs& operator=(const ScreenDialogs&) = delete;

private:
    MessageBoxProvider m_boxes;
    FileDialogProvider m_files;
};

} // namespace pal
