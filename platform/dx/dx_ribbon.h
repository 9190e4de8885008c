#pragma once
// TdxRibbon: the suite's ribbon as far as it serves here: a colour scheme (by name, or a skin
// object handed over), a style and an accent that the ribbon popup menus paint with, its tabs and
// its application button. It paints its tab row when shown; programs here keep it hidden and use
// it for the look of their menus. A skin handed to SetColorScheme is owned by the ribbon (freed when
// replaced or with the ribbon); a scheme chosen by name is a shared skin.

#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dx/dx_ribbon_skin.h"

class TdxRibbon;

class TdxRibbonTab : public TObject
{
public:
    explicit TdxRibbonTab(TdxRibbon* ribbon) : m_ribbon(ribbon) {}
    UnicodeString Caption() const { return m_caption; }
    void SetCaption(const UnicodeString& value);
    TdxRibbon* Ribbon() const { return m_ribbon; }
    int Index() const;

private:
    TdxRibbon* m_ribbon;
    UnicodeString m_caption;
};

class TdxRibbonApplicationButton : public TObject
{
public:
    explicit TdxRibbonApplicationButton(TdxRibbon* ribbon) : m_ribbon(ribbon) {}
    UnicodeString Text() const { return m_text; }
    void SetText(const UnicodeString& value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);

private:
    TdxRibbon* m_ribbon;
    UnicodeString m_text = u"File";
    bool m_visible = true;
};

class TdxRibbon : public TCustomControl
{
public:
    explicit TdxRibbon(TComponent* owner);
    ~TdxRibbon() override;

    TdxRibbonStyle Style() const { return m_style; }
    void SetStyle(TdxRibbonStyle value);
    UnicodeString ColorSchemeName() const;
    // Chooses the shared skin of that name (see pal::DxSkinKindOfName).
    void SetColorSchemeName(const UnicodeString& value);
    TdxRibbonColorSchemeAccent ColorSchemeAccent() const { return m_accent; }
    void SetColorSchemeAccent(TdxRibbonColorSchemeAccent value);
    // Never null.
    TdxCustomRibbonSkin* ColorScheme() const { return m_scheme; }
    // Takes ownership of the skin (null: back to the shared skin of the current name).
    void SetColorScheme(TdxCustomRibbonSkin* value);

    int TabCount() const { return static_cast<int>(m_tabs.size()); }
    TdxRibbonTab* Tabs(int index) const;
    TdxRibbonTab* AddTab(const UnicodeString& caption = UnicodeString());
    void DeleteTab(int index);
    TdxRibbonApplicationButton* ApplicationButton() const { return m_appButton.get(); }
    int ActiveTabIndex() const { return m_activeTab; }
    void SetActiveTabIndex(int value);

    // Told when the scheme, style or accent changes (the ribbon popup menus repaint).
    TNotifyEvent OnColorSchemeChanged;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TdxRibbonTab;
    friend class TdxRibbonApplicationButton;
    void SchemeChanged();
    TRect TabRect(int index);
    TdxRibbonStyle m_style = rs2007;
    TdxRibbonColorSchemeAccent m_accent = rcsaBlue;
    TdxCustomRibbonSkin* m_scheme;
    std::unique_ptr<TdxCustomRibbonSkin> m_ownedScheme;
    std::vector<std::unique_ptr<TdxRibbonTab>> m_tabs;
    std::unique_ptr<TdxRibbonApplicationButton> m_appButton;
    int m_activeTab = 0;
};
