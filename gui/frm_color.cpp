/*
 * Creates the two colour dialogs as children of the form and fills each one's custom colours from
 * its own file in the plugin's user folder. The destructor makes sure the folder exists and writes
 * both files back. Instance makes the form on first use and caches it in the plugin, so later
 * calls share one form.
 */
#include "gui/frm_color.h"

#include "gui/custom_colors_file.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "plugin/plugin.h"

namespace
{

TdxColorDialog* NewColorDialog(TComponent* owner, const char16_t* name, bool alpha)
{
    TdxColorDialog* dialog = make<TdxColorDialog>(owner);
    dialog->SetName(name);
    dialog->Options()->SetAllowEditAlpha(alpha);
    // The stand-in dialog has no HSL editors; the hexadecimal entry is hidden as the plugin wants.
    dialog->Options()->SetShowRGBHexEditor(false);
    return dialog;
}

} // namespace

Tfrm_color::Tfrm_color(Plugin* plugin) : TForm(nullptr, 0), m_plugin(plugin)
{
    SetName(u"frm_color");
    SetCaption(u"frm_color");
    dlg = NewColorDialog(this, u"dlg", true);
    dlg_transparent = NewColorDialog(this, u"dlg_transparent", false);
    LoadColors(dlg, CustomColorsPath());
    LoadColors(dlg_transparent, TransparentCustomColorsPath());
}

Tfrm_color::~Tfrm_color()
{
    try
    {
        // A folder that cannot be created is ignored here, and both writes below are still
        // attempted.
        ForceDirectories(m_plugin->user_dir);
    }
    catch (const Exception&)
    {
    }
    // Each file on its own: one that cannot be written does not keep the other from being saved.
    WriteCustomColorsFile(CustomColorsPath(), dlg);
    WriteCustomColorsFile(TransparentCustomColorsPath(), dlg_transparent);
}

void Tfrm_color::Destroy()
{
    Free();
}

TdxColorDialog* Tfrm_color::ColorDialog(bool alpha)
{
    // True picks the dialog made with alpha editing; false picks the one made without it.
    return alpha ? dlg : dlg_transparent;
}

Tfrm_color* Tfrm_color::Instance(Plugin* plugin)
{
    if (!plugin->frm_color) plugin->frm_color = make<Tfrm_color>(plugin);
    // The plugin keeps the form under a base type, and the cast gives it back as this class; an
    // object of another class stored there would give null.
    return dynamic_cast<Tfrm_color*>(plugin->frm_color);
}

UnicodeString Tfrm_color::CustomColorsPath() const
{
    return m_plugin->user_dir + u"CustomColors.dat";
}

UnicodeString Tfrm_color::TransparentCustomColorsPath() const
{
    return m_plugin->user_dir + u"CustomColors_transparent.dat";
}

void Tfrm_color::LoadColors(TdxColorDialog* dialog, const UnicodeString& fileName)
{
    const std::optional<CustomColorSlots> slots =
        ReadCustomColorsFile(fileName, dialog->Options()->AllowEditAlpha());
    if (slots)
        dialog->WriteCustomColors(*slots);
    else
        dialog->CustomColors()->Clear();
}
