/*
 * Defines the built-in texts of the suite's resource strings and keeps replacements in one
 * function-static map keyed by record address. cxGetResourceString prefers a replacement over
 * DefaultText, and pal::ResetResourceStrings empties the map.
 */
#include "platform/dx/cx_resource_strings.h"

#include <map>

TResStringRec sdxColorDialogCaption{u"sdxColorDialogCaption", u"Color"};
TResStringRec sdxColorDialogBasicColors{u"sdxColorDialogBasicColors", u"Basic colors:"};
TResStringRec sdxColorDialogCustomColors{u"sdxColorDialogCustomColors", u"Custom colors:"};
TResStringRec sdxColorDialogDefineCustomColor{u"sdxColorDialogDefineCustomColor", u"Define Custom Colors >>"};
TResStringRec sdxColorDialogAddToCustomColors{u"sdxColorDialogAddToCustomColors", u"Add to Custom Colors"};
TResStringRec sdxColorDialogCancel{u"sdxColorDialogCancel", u"Cancel"};
TResStringRec sdxColorDialogOK{u"sdxColorDialogOK", u"OK"};
TResStringRec sdxColorDialogAlpha{u"sdxColorDialogAlpha", u"Alpha:"};
TResStringRec sdxColorDialogHex{u"sdxColorDialogHex", u"Hex:"};
TResStringRec sdxColorDialogRed{u"sdxColorDialogRed", u"Red:"};
TResStringRec sdxColorDialogGreen{u"sdxColorDialogGreen", u"Green:"};
TResStringRec sdxColorDialogBlue{u"sdxColorDialogBlue", u"Blue:"};
TResStringRec sdxColorDialogPreview{u"sdxColorDialogPreview", u"Original / New"};
TResStringRec sdxColorComboBoxCustom{u"sdxColorComboBoxCustom", u"Custom..."};

namespace
{
std::map<const TResStringRec*, UnicodeString>& Replaced()
{
    // The function-local static is built on first use, so a replacement set during other static
    // initialisation still finds the map. Because the key is the record's address, two records
    // with the same text are separate entries.
    static std::map<const TResStringRec*, UnicodeString> texts;
    return texts;
}
} // namespace

void cxSetResourceString(TResStringRec* resString, const UnicodeString& value)
{
    // A second replacement for the same record overwrites the first.
    if (resString) Replaced()[resString] = value;
}

UnicodeString cxGetResourceString(TResStringRec* resString)
{
    if (!resString) return UnicodeString();
    auto it = Replaced().find(resString);
    // Without a replacement, a fresh string is built from DefaultText on every call.
    return it != Replaced().end() ? it->second : UnicodeString(resString->DefaultText);
}

namespace pal
{
void ResetResourceStrings()
{
    // After the clear, every lookup falls back to its built-in text.
    Replaced().clear();
}
} // namespace pal
