/*
 * Draws four themed sets of five 16 x 16 check-box glyphs into image lists when the form is made,
 * and hands one set to each grid the form serves. addGrid records a grid, asks to be told when it
 * is freed, and installs the current set at once. setSkinType stores the type and installs that
 * set again in every recorded grid. Notification removes a grid that is being freed from the list,
 * so later installs never reach it.
 */
#include "gui/form_checkboxes.h"

#include <algorithm>

#include "platform/gfx/check_mark.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// Blends two colours channel by channel over the low three bytes, each byte moving from a toward b
// by percentOfB percent with integer division. Example: a byte of 255 toward 214 at 50 gives 255 +
// (-41 * 50) / 100 = 255 - 20 = 235.
TColor Mix(TColor a, TColor b, int percentOfB)
{
    auto part = [&](int shift)
    {
        const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return (x + (y - x) * percentOfB / 100) << shift;
    };
    return static_cast<TColor>(part(0) | part(8) | part(16));
}

// 7 columns, 2 pixels thick, the long stroke steeper than the short one.
constexpr pal::CheckMarkStyle kGlyphCheck{{0, 3}, {2, 5}, {7, -1}, 2, pal::CheckMarkStyle::Stroke::Stacked};

struct GlyphColors
{
    TColor border, hotBorder, fillTop, fillBottom, mark;
};

// The box (13 x 13 in the 16 x 16 glyph) with a vertical gradient, and its mark.
void DrawGlyph(TCanvas* canvas, const GlyphColors& c, bool hot, int mark)
{
    const int s = TFormCheckboxes::GlyphSize;
    // The whole glyph is first painted in the mask colour, so everything outside the box is
    // transparent once AddMasked removes fuchsia.
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, s, s));
    const TRect box(1, 1, 14, 14);
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
    {
        // Only the rows inside the border are filled, and the share of fillBottom grows with the
        // row's offset over the box height of 13. Example: the first inner row, y = 2, gives (2 -
        // 1) * 100 / 13 = 7 percent, and the last, y = 12, gives 84 percent.
        canvas->Brush()->SetColor(Mix(c.fillTop, c.fillBottom, (y - box.top) * 100 / box.Height()));
        canvas->FillRect(TRect(box.left + 1, y, box.right - 1, y + 1));
    }
    canvas->Brush()->SetColor(hot ? c.hotBorder : c.border);
    canvas->FrameRect(box);
    if (hot)
    {
        // A hot box gets a second, inner frame halfway between the hot border and the top fill.
        canvas->Brush()->SetColor(Mix(c.hotBorder, c.fillTop, 50));
        canvas->FrameRect(TRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1));
    }
    if (mark == 1)
    {
        pal::DrawCheckMark(canvas->Handle(), POINT{4, 4}, kGlyphCheck,
                           static_cast<COLORREF>(ColorToRGB(c.mark)));
    }
    else if (mark == 2)
    {
        canvas->Brush()->SetColor(c.mark);
        canvas->FillRect(TRect(4, 4, 11, 11));
    }
}

TcxImageList* MakeSet(TComponent* owner, const GlyphColors& colors)
{
    auto* list = make<TcxImageList>(owner);
    list->SetSize(TFormCheckboxes::GlyphSize, TFormCheckboxes::GlyphSize);
    struct Glyph
    {
        bool hot;
        int mark; // 0 none, 1 check, 2 grayed square
    };
    // The order of this list fixes the image indexes that installInto passes to the grids, so
    // reordering it changes which glyph means checked, unchecked or grayed.
    for (Glyph g : {Glyph{false, 0}, Glyph{false, 1}, Glyph{true, 0}, Glyph{true, 1}, Glyph{false, 2}})
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(TFormCheckboxes::GlyphSize, TFormCheckboxes::GlyphSize);
        DrawGlyph(bitmap.Canvas(), colors, g.hot, g.mark);
        list->AddMasked(&bitmap, clFuchsia);
    }
    return list;
}

} // namespace

TFormCheckboxes::TFormCheckboxes() : TForm(nullptr, 0)
{
    SetCaption(u"FormCheckboxes");
    imagesBlue = MakeSet(this, {Rgb(86, 122, 170), Rgb(232, 164, 48), Rgb(255, 255, 255), Rgb(214, 228, 246),
                                Rgb(32, 64, 128)});
    imagesSilver = MakeSet(this, {Rgb(122, 126, 136), Rgb(232, 164, 48), Rgb(252, 252, 252),
                                  Rgb(222, 225, 230), Rgb(44, 46, 54)});
    imagesWhite = MakeSet(this, {Rgb(171, 171, 171), Rgb(42, 141, 212), Rgb(255, 255, 255),
                                 Rgb(242, 242, 242), Rgb(68, 68, 68)});
    imagesBlack = MakeSet(
        this, {Rgb(150, 150, 150), Rgb(242, 190, 90), Rgb(78, 78, 78), Rgb(52, 52, 52), Rgb(236, 236, 236)});
}

void TFormCheckboxes::addGrid(ZM_standard_grid* grid)
{
    // Null and already served grids are ignored, so the list holds each grid only once.
    if (!grid || std::find(m_grids.begin(), m_grids.end(), grid) != m_grids.end()) return;
    m_grids.push_back(grid);
    grid->FreeNotification(this);
    installInto(grid);
}

void TFormCheckboxes::Notification(TComponent* component, TOperation operation)
{
    // A grid being freed leaves the list before the base handler runs; any other removed component
    // is not in the list and changes nothing.
    if (operation == opRemove)
        m_grids.erase(std::remove(m_grids.begin(), m_grids.end(), component), m_grids.end());
    TForm::Notification(component, operation);
}

TcxImageList* TFormCheckboxes::getImageList()
{
    switch (m_skinType)
    {
    case SkinType::blue:
        return imagesBlue;
    case SkinType::silver:
        return imagesSilver;
    case SkinType::white:
        return imagesWhite;
    case SkinType::black:
        return imagesBlack;
    }
    // Reached only for a value outside the four named ones, and installInto then installs nothing.
    return nullptr;
}

void TFormCheckboxes::setSkinType(SkinType::Enum type)
{
    m_skinType = type;
    setupGridCheckboxImages();
}

void TFormCheckboxes::setupGridCheckboxImages()
{
    for (ZM_standard_grid* grid : m_grids)
        installInto(grid);
}

void TFormCheckboxes::installInto(ZM_standard_grid* grid)
{
    // The grids let go of a list when it is freed with this form.
    if (TcxImageList* list = getImageList()) grid->setCheckboxImages({list, 1, 0, 4});
}
