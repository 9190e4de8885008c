#include "sdk/localizer.h"

#include "platform/controls/combo_box.h"
#include "platform/dx/dx_ribbon.h"
#include "sdk/designed_text.h"

namespace vcl_zm
{

UnicodeString Localizer::Text(const UnicodeString& designed) const
{
    return vcl::TextOfDesignedKey(m_pid, designed);
}

void Localizer::setControlCaptionAndHint(vcl::TControlAccess* control)
{
    if (!control) return;
    // Counts are read again after each replacement: a list that changes meanwhile is followed.
    if (control->ClassIs<TdxRibbon>())
    {
        auto* ribbon = static_cast<TdxRibbon*>(control);
        for (int i = 0; i < ribbon->TabCount(); ++i)
            ribbon->Tabs(i)->SetCaption(Text(ribbon->Tabs(i)->Caption()));
        ribbon->ApplicationButton()->SetText(Text(ribbon->ApplicationButton()->Text()));
    }
    else if (control->ClassIs<TComboBox>())
    {
        TStrings* items = static_cast<TComboBox*>(control)->Items();
        for (int i = 0; i < items->Count(); ++i)
            items->SetStrings(i, Text(items->Strings(i)));
    }
}

void Localizer::setComponentCaptionAndHint(TComponent* component)
{
    if (!component) return;
}

} // namespace vcl_zm
