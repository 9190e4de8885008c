#pragma once
// The look of the in-house controls after the viewer's theme: one ribbon skin of the current
// theme, whose button painters paint the in-house toolbar buttons (a theme installed for every
// button while the updater lives), and the re-colouring of a whole form from the viewer's
// interface colours (panels, splitters, tree grids, the suite's page and tab controls, ribbons and
// bar managers), matching exact classes: a subclass is only walked. One per loaded plugin.

#include "platform/controls/forms.h"
#include "platform/rtl/ustring.h"
#include "sdk/viewer_theme.h"
#include "zm/controls/zm_button_theme_scope.h"

class TCanvas;
class TcxLookAndFeel;
class TcxPageControl;
class TcxTabControl;
class TdxBarManager;
class TdxCustomRibbonSkin;
class TdxRibbon;
class ZM_custom_button;
class ZM_Panel;
class ZM_splitter;
class ZM_tree_grid;

namespace vcl_zm
{

class UpdateDesign
{
public:
    // Installs the three button painters and takes the skin of the current theme.
    explicit UpdateDesign(void* pid);
    // Releases the skin; the painters are taken out, so that no button paints through a deleted
    // object.
    virtual ~UpdateDesign();

    UpdateDesign(const UpdateDesign&) = delete;
    UpdateDesign& operator=(const UpdateDesign&) = delete;

    // Gives up the held skin and takes a new one of the current theme.
    void skinChanged();
    // A new skin of the current theme's class; the caller owns it.
    virtual TdxCustomRibbonSkin* getCurrentRibbonSkin();
    UnicodeString getCurrentSkinName();
    UnicodeString getCurrentSkinNameForManager();
    TdxCustomRibbonSkin* skin() const { return m_skin; }

    void customButtonOnDrawNormal(ZM_custom_button* button, TCanvas* canvas);
    void customButtonOnDrawHover(ZM_custom_button* button, TCanvas* canvas);
    void customButtonOnDrawDown(ZM_custom_button* button, TCanvas* canvas);
    void customButtonDrawArrow(ZM_custom_button* button, TCanvas* canvas);

    void updateForm(TForm* form);
    void updateChildControls(TWinControl* parent);
    void updatePanel(ZM_Panel* panel);
    void updateSplitter(ZM_splitter* splitter);
    void updateGrid(ZM_tree_grid* grid);
    // The look and feel, then the controls on each page (the pages themselves are not matched).
    void updatePageControl(TcxPageControl* pageControl);
    void updateTabControl(TcxTabControl* tabControl);
    void updateRibbon(TdxRibbon* ribbon);
    void updateLookAndFeel(TcxLookAndFeel* lookAndFeel);
    void updateManager(TdxBarManager* manager);
    void updateCustomButton(ZM_custom_button* button);

private:
    TColor GuiColor(viewer::GuiColor index);
    // The viewer's theme: black, blue, or anything else read as white.
    viewer::Theme Theme();
    void ReleaseSkin();

    void* m_pid;
    TdxCustomRibbonSkin* m_skin = nullptr;
    const ZM_ButtonTheme m_buttonTheme{ZM_ButtonPaintRoutine(this, &UpdateDesign::customButtonOnDrawNormal),
                                       ZM_ButtonPaintRoutine(this, &UpdateDesign::customButtonOnDrawHover),
                                       ZM_ButtonPaintRoutine(this, &UpdateDesign::customButtonOnDrawDown)};
    ZM_ButtonThemeScope m_buttonThemeScope{m_buttonTheme};
};

} // namespace vcl_zm
