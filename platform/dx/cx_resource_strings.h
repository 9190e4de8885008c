#pragma once
// The suite's replaceable texts: each is a resource string with a built-in text that a program may
// replace (cxSetResourceString) until the library ends. The texts of the colour dialog live here.

#include "platform/rtl/ustring.h"

struct TResStringRec
{
    const char16_t* Identifier;
    const char16_t* DefaultText;
};

// Replaces the text of the resource string; a null record is ignored.
void cxSetResourceString(TResStringRec* resString, const UnicodeString& value);
// The replaced text, else the built-in one; empty for a null record.
UnicodeString cxGetResourceString(TResStringRec* resString);

extern TResStringRec sdxColorDialogCaption;
extern TResStringRec sdxColorDialogBasicColors;
extern TResStringRec sdxColorDialogCustomColors;
extern TResStringRec sdxColorDialogDefineCustomColor;
extern TResStringRec sdxColorDialogAddToCustomColors;
extern TResStringRec sdxColorDialogCancel;
extern TResStringRec sdxColorDialogOK;
extern TResStringRec sdxColorDialogAlpha;
extern TResStringRec sdxColorDialogHex;
extern TResStringRec sdxColorDialogRed;
extern TResStringRec sdxColorDialogGreen;
extern TResStringRec sdxColorDialogBlue;
extern TResStringRec sdxColorDialogPreview;
extern TResStringRec sdxColorComboBoxCustom;

namespace pal
{
// Every resource string back to its built-in text (the library's end).
void ResetResourceStrings();
} // namespace pal
