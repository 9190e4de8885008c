/*
 * Replaces designed text keys with the viewer's texts on controls and components matched by exact
 * class. Text asks the viewer through the stored host handle, once per text. Controls and
 * components of other classes are left unchanged.
 */
#include "sdk/localizer.h"

#include "platform/controls/combo_box.h"
#include "platform/dx/cx_color_combo_box.h"
#include "platform/dx/cx_tab_control.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_separator.h"
#include "platform/dx/dx_bar_static.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_bars.h"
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
    if (control->ClassIs<TcxTabControl>())
    {
        TcxTabs* tabs = static_cast<TcxTabControl*>(control)->Tabs();
        for (int i = 0; i < tabs->Count(); ++i)
            tabs->Tabs(i)->SetCaption(Text(tabs->Tabs(i)->Caption()));
    }
    else if (control->ClassIs<TdxRibbon>())
    {
        auto* ribbon = static_cast<TdxRibbon*>(control);
        for (int i = 0; i < ribbon->TabCount(); ++i)
            ribbon->Tabs(i)->SetCaption(Text(ribbon->Tabs(i)->Caption()));
        // The application button's text is looked up even when empty, as the empty key.
        ribbon->ApplicationButton()->SetText(Text(ribbon->ApplicationButton()->Text()));
    }
    else if (control->ClassIs<TcxColorComboBox>())
    {
        // The colour combo box gets only its hint translated, and an empty hint is left as it is.
        if (!control->Hint().IsEmpty()) control->SetHint(Text(control->Hint()));
    }
    else if (control->ClassIs<TComboBox>())
    {
        TStrings* items = static_cast<TComboBox*>(control)->Items();
        // Every item is looked up, empty ones included.
        for (int i = 0; i < items->Count(); ++i)
            items->SetStrings(i, Text(items->Strings(i)));
    }
}

void Localizer::setComponentCaptionAndHint(TComponent* component)
{
    if (!component) return;
    // These four bar classes share the TdxBarItem form: caption, then hint, each only when not
    // empty.
    if (component->ClassIs<TdxBarLargeButton>() || component->ClassIs<TdxBarButton>() ||
        component->ClassIs<TdxBarSubItem>() || component->ClassIs<TdxBarStatic>())
        setCaptionAndHint<TdxBarItem>(static_cast<TdxBarItem*>(component));
    else if (component->ClassIs<TdxBarSeparator>())
        setCaptionAndHint<TdxBarSeparator>(static_cast<TdxBarSeparator*>(component));
    else if (component->ClassIs<TdxBarManager>())
    {
        TdxBars* bars = static_cast<TdxBarManager*>(component)->Bars();
        for (int i = 0; i < bars->Count(); ++i)
            bars->Items(i)->SetCaption(Text(bars->Items(i)->Caption()));
    }
}

} // namespace vcl_zm
