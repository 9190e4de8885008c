/*
 * Holds the ribbon's tabs, application button and colour scheme and paints a tab row with the
 * scheme's colours. Style, accent and scheme setters go through SchemeChanged, which repaints and
 * raises OnColorSchemeChanged; tab and button setters only repaint. m_scheme is what paints: the
 * skin kept in m_ownedScheme when one was handed over, else a shared skin.
 */
#include "platform/dx/dx_ribbon.h"

#include "platform/rtl/exceptions.h"

void TdxRibbonTab::SetCaption(const UnicodeString& value)
{
    m_caption = value;
    // The null check lets a tab without a ribbon take a caption.
    if (m_ribbon) m_ribbon->Invalidate();
}

int TdxRibbonTab::Index() const
{
    // Linear search by identity; -1 when the tab is not in its ribbon's list.
    for (int i = 0; i < m_ribbon->TabCount(); ++i)
        if (m_ribbon->Tabs(i) == this) return i;
    return -1;
}

void TdxRibbonApplicationButton::SetText(const UnicodeString& value)
{
    m_text = value;
    m_ribbon->Invalidate();
}

void TdxRibbonApplicationButton::SetVisible(bool value)
{
    m_visible = value;
    m_ribbon->Invalidate();
}

TdxRibbon::TdxRibbon(TComponent* owner)
    : TCustomControl(owner), m_scheme(pal::DxSharedSkin(pal::DxSkinKind::Blue)),
      m_appButton(std::make_unique<TdxRibbonApplicationButton>(this))
{
    // Starts with the shared Blue skin and a visible application button.
    SetBounds(0, 0, 400, 120);
}

TdxRibbon::~TdxRibbon() = default;

void TdxRibbon::SetStyle(TdxRibbonStyle value)
{
    if (value == m_style) return;
    m_style = value;
    SchemeChanged();
}

UnicodeString TdxRibbon::ColorSchemeName() const
{
    return m_scheme->Name();
}

void TdxRibbon::SetColorSchemeName(const UnicodeString& value)
{
    // The owned skin is freed first; a name always selects a shared skin.
    m_ownedScheme.reset();
    m_scheme = pal::DxSkinForName(value);
    SchemeChanged();
}

void TdxRibbon::SetColorSchemeAccent(TdxRibbonColorSchemeAccent value)
{
    if (value == m_accent) return;
    m_accent = value;
    SchemeChanged();
}

void TdxRibbon::SetColorScheme(TdxCustomRibbonSkin* value)
{
    if (value == m_scheme) return;
    // The name is read before reset, which frees the current scheme when it is the owned one; null
    // then falls back to the shared skin of that name.
    const UnicodeString name = m_scheme->Name();
    m_ownedScheme.reset(value);
    m_scheme = value ? value : pal::DxSkinForName(name);
    SchemeChanged();
}

TdxRibbonTab* TdxRibbon::Tabs(int index) const
{
    // Out-of-range indexes throw EListError.
    if (index < 0 || index >= TabCount())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_tabs[index].get();
}

TdxRibbonTab* TdxRibbon::AddTab(const UnicodeString& caption)
{
    m_tabs.push_back(std::make_unique<TdxRibbonTab>(this));
    m_tabs.back()->SetCaption(caption);
    return m_tabs.back().get();
}

void TdxRibbon::DeleteTab(int index)
{
    // Called for its range check, so a bad index throws before anything is erased.
    Tabs(index);
    m_tabs.erase(m_tabs.begin() + index);
    // Pulls the active index back into range: three tabs with tab 2 active, one deleted, leave tab
    // 1 active; no tabs leave 0.
    if (m_activeTab >= TabCount()) m_activeTab = std::max(0, TabCount() - 1);
    Invalidate();
}

void TdxRibbon::SetActiveTabIndex(int value)
{
    // Out-of-range or unchanged values are ignored.
    if (value < 0 || value >= TabCount() || value == m_activeTab) return;
    m_activeTab = value;
    Invalidate();
}

void TdxRibbon::SchemeChanged()
{
    Invalidate();
    if (OnColorSchemeChanged) OnColorSchemeChanged(this);
}

namespace
{
constexpr int kTabRowHeight = 24;
constexpr int kAppButtonWidth = 54;
} // namespace

TRect TdxRibbon::TabRect(int index)
{
    TCanvas* canvas = Canvas();
    // Tabs run left to right after the application button, each its caption width plus 20,
    // measured in the canvas's current font; an index not found gives an empty rectangle.
    int x = m_appButton->Visible() ? kAppButtonWidth + 4 : 4;
    for (int i = 0; i < TabCount(); ++i)
    {
        const int w = canvas->TextWidth(m_tabs[i]->Caption()) + 20;
        if (i == index) return TRect(x, 2, x + w, kTabRowHeight);
        x += w;
    }
    return TRect();
}

void TdxRibbon::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    const pal::DxSkinColors& c = m_scheme->Colors();
    const TRect client = ClientRect();
    pal::DxFillRect(dc, TRect(0, 0, client.right, kTabRowHeight), c.tabBack);
    pal::DxGradientV(dc, TRect(0, kTabRowHeight, client.right, client.bottom), c.tabActive, c.barBottom);
    // The frame reaches one pixel past both sides, so its side lines fall outside the client area.
    pal::DxFrameRect(dc, TRect(-1, kTabRowHeight - 1, client.right + 1, client.bottom), c.tabBorder);
    canvas->Font()->Assign(Font());
    // A clear brush lets captions draw over the gradients.
    canvas->Brush()->SetStyle(bsClear);
    if (m_appButton->Visible())
    {
        const TRect app(0, 0, kAppButtonWidth, kTabRowHeight);
        // Style rs2013 or the blue accent picks one button colour; any other accent picks the
        // other.
        const TColor accent = m_style == rs2013 || m_accent == rcsaBlue ? static_cast<TColor>(0xB86A2B)
                                                                        : static_cast<TColor>(0x1CB5E8);
        pal::DxGradientV(dc, app, pal::DxBlend(accent, clWhite, 20), accent);
        canvas->Font()->SetColor(clWhite);
        TRect r = app;
        UnicodeString text = m_appButton->Text();
        canvas->TextRect(r, text, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});
    }
    canvas->Font()->SetColor(c.tabText);
    for (int i = 0; i < TabCount(); ++i)
    {
        TRect r = TabRect(i);
        if (i == m_activeTab)
        {
            // The active tab is filled and framed below the row, then a strip along its bottom is
            // refilled in the tab colour over the body's top border, joining tab and body.
            pal::DxFillRect(dc, TRect(r.left, r.top, r.right, r.bottom + 1), c.tabActive);
            pal::DxFrameRect(dc, TRect(r.left, r.top, r.right, r.bottom + 2), c.tabBorder, c.rounded);
            pal::DxFillRect(dc, TRect(r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1), c.tabActive);
        }
        UnicodeString text = m_tabs[i]->Caption();
        canvas->TextRect(r, text, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});
    }
}

void TdxRibbon::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // The base handler runs for every button; only the left one switches tabs.
    if (button != mbLeft) return;
    for (int i = 0; i < TabCount(); ++i)
        if (TabRect(i).Contains(TPoint(x, y))) SetActiveTabIndex(i);
}
