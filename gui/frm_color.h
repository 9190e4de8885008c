#pragma once
// The holder of the plugin's two colour dialogs (with and without alpha), never shown. It keeps
// their custom colours in "CustomColors.dat" and "CustomColors_transparent.dat" in the user folder:
// read when it is made, written when it goes.

#include "platform/controls/forms.h"
#include "platform/dx/dx_color_dialog.h"
#include "plugin/color_window.h"

class Plugin;

class Tfrm_color : public TForm, public ColorWindow
{
public:
    // A form without owner; loads both custom palettes (a file that cannot be read gives an empty
    // one).
    explicit Tfrm_color(Plugin* plugin);
    // Creates the user folder and saves both palettes; a failed save is ignored.
    ~Tfrm_color() override;

    void Destroy() override;
    TdxColorDialog* ColorDialog(bool alpha) override;

    // The plugin's holder, made on first use.
    static Tfrm_color* Instance(Plugin* plugin);

    UnicodeString CustomColorsPath() const;
    UnicodeString TransparentCustomColorsPath() const;

    // With alpha editing.
    TdxColorDialog* dlg;
    // Without alpha editing.
    TdxColorDialog* dlg_transparent;

private:
    void LoadColors(TdxColorDialog* dialog, const UnicodeString& fileName);

    Plugin* m_plugin;
};
