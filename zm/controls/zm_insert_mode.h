#pragma once
// Insert and overwrite typing: the application owns the mode. An edit asks
// check_replace_insert_mode on every key so that Insert becomes a request to the application's
// message handler; set_insert_mode puts every edit under a control into one mode.

#include "platform/controls/controls.h"

// Offered to the application's OnMessage: switch the typing mode (lParam 1 insert, 0 overwrite).
constexpr UINT WM_ZM_SWITCH_INSERT_MODE = WM_USER + 4008; // 5032
// Offered to the application's OnMessage by a sizeable form: the answer in lParam (0 overwrite).
constexpr UINT WM_ZM_ASK_INSERT_MODE = WM_USER + 4004; // 5028

// The typing-mode side of the library's edits (the standard edit and its descendants, the
// multi-line edit, the combo box): what set_insert_mode switches.
class ZM_insert_mode_control
{
public:
    virtual ~ZM_insert_mode_control() = default;
    virtual void set_insert_mode(bool insert) = 0;
    virtual bool InsertMode() const = 0;
};

// True when the application took the Insert key (key is then 0); false otherwise, key unchanged.
bool check_replace_insert_mode(bool insertMode, WORD& key, TShiftState shift);
// Every edit under the control, at every level of windowed children, gets the mode.
void set_insert_mode(TWinControl* control, bool insert);
