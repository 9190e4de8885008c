#pragma once
// Installs a button theme while the scope lives: for the buttons of one form, or for every button
// when no form is given. A button paints through the theme installed for its form, else through
// the one installed for every button; of several, the one installed last. A scope takes its theme
// out when it ends, in whatever order scopes end, so that no button paints through a theme (or
// the object its routines are bound to) that is gone.

#include "zm/controls/zm_custom_button.h"

class TCustomForm;

class ZM_ButtonThemeScope
{
public:
    // The theme is the installer's and must outlive the scope.
    explicit ZM_ButtonThemeScope(const ZM_ButtonTheme& theme, const TCustomForm* form = nullptr);
    ~ZM_ButtonThemeScope();
    ZM_ButtonThemeScope(const ZM_ButtonThemeScope&) = delete;
    ZM_ButtonThemeScope& operator=(const ZM_ButtonThemeScope&) = delete;

    // The theme the button paints through; null when none is installed for it.
    static const ZM_ButtonTheme* For(ZM_custom_button* button);
    // The theme installed for the form's buttons (null: for every button), without falling back.
    static const ZM_ButtonTheme* Installed(const TCustomForm* form);

private:
    const ZM_ButtonTheme& m_theme;
    const TCustomForm* m_form;
    // The scope installed before this one.
    ZM_ButtonThemeScope* m_older;
};
