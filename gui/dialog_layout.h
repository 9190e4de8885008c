#pragma once
// Building blocks of the topics window's dialogs, which are laid out in code: the form's font,
// size and place, flat in-house panels, and the bottom strip with its line and OK and Cancel.

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "zm/controls/new_control.h"

class TcxLookAndFeel;
class ZM_Panel;

namespace vcl_zm
{
class PluginBase;
}

// Tahoma 8, the client size, centred on its owner form; a dialog without an owner form has the
// viewer's main window as its popup parent.
void SetupDialogForm(TForm* form, int clientWidth, int clientHeight, HWND hostWindow);

// An in-house panel without caption or bevels, aligned, with the tag of its colour rule.
ZM_Panel* NewPanel(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align, int tag);

// The bottom of a dialog: panelBottom (tag 2, border 5, the given height) with panelButtons
// (tag -1, right) holding buttonOk (default, OK) and buttonCancel (cancel, Cancel), and, when
// asked for, the two-pixel lowered panelLine above it (else line is null).
struct DialogButtons
{
    ZM_Panel* line;
    ZM_Panel* bottom;
    ZM_Panel* buttons;
    TButton* ok;
    TButton* cancel;
};
DialogButtons NewDialogButtons(TForm* form, int height, bool withLine);

// Black text on a light background, white on a dark one.
TColor TextColorOn(TColor background);

// The suite's controls take the skin of the viewer's theme, when the plugin's painter is there.
void ThemeLookAndFeel(vcl_zm::PluginBase* plugin, TcxLookAndFeel* lookAndFeel);
