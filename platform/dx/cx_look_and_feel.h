#pragma once
// TcxLookAndFeel: how a control of the suite looks: a skin by name (SkinName), the system's
// own look (NativeStyle) or a classic kind. The owning control repaints on OnChanged. The skin that
// paints is the one of SkinName (pal::DxSkinForName); with NativeStyle on and no skin name the
// white skin paints, the system look having no dark or blue variant here.

#include "platform/dx/dx_ribbon_skin.h"
#include "platform/rtl/closure.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/ustring.h"

enum TcxLookAndFeelKind
{
    lfStandard,
    lfFlat,
    lfUltraFlat,
    lfOffice11
};

class TcxLookAndFeel : public TPersistent
{
public:
    TcxLookAndFeel() = default;
    void Assign(TPersistent* source) override;

    UnicodeString SkinName() const { return m_skinName; }
    void SetSkinName(const UnicodeString& value);
    bool NativeStyle() const { return m_nativeStyle; }
    void SetNativeStyle(bool value);
    TcxLookAndFeelKind Kind() const { return m_kind; }
    void SetKind(TcxLookAndFeelKind value);

    // The skin that paints a control with this look and feel (shared; never delete it).
    TdxCustomRibbonSkin* Skin() const { return pal::DxSkinForName(m_skinName); }

    Closure<void(TcxLookAndFeel* sender)> OnChanged;

private:
    void Changed();
    UnicodeString m_skinName;
    bool m_nativeStyle = true;
    TcxLookAndFeelKind m_kind = lfStandard;
};
