/*
 * Measures and paints item links through a skin, for bars (links side by side) and menus (links
 * stacked). DxLinkSize gives the space a link needs, and DxEditBox places an edit item's text box.
 * DxDrawLink packs what one drawing needs into a LinkPaint. It sends separators to DrawSeparator
 * and the other links, by place, to DrawMenuLink or DrawBarLink, which pick edit, static or button
 * drawing. Sizes and drawing use the same offsets (gutter, arrow part, padding), so a change on
 * one side must be matched on the other. The canvas font carries over between calls, so each
 * measure or text draw first resets it from the look.
 */
#include "platform/dx/dx_bar_painter.h"

#include <algorithm>

#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_item_link.h"
#include "platform/dx/dx_bar_separator.h"
#include "platform/dx/dx_bar_static.h"
#include "platform/dx/dx_bar_sub_item.h"

namespace pal
{
namespace
{
// Pixel sizes: the arrow part at the right of a drop-down button or sub-item on a bar, the column
// at a menu item's right kept for a sub-menu arrow, and the height of separators and edits on a
// bar, which is also the least height of small buttons there.
constexpr int kArrowPart = 12;
constexpr int kSubArrow = 18;
constexpr int kBarHeight = 22;

// Null for any item that is not a large button, so it doubles as the test for one.
TdxBarLargeButton* Large(TdxBarItem* item)
{
    return dynamic_cast<TdxBarLargeButton*>(item);
}

// The glyph list and index of an item (large buttons take their large glyph when there is one).
TCustomImageList* Glyph(const DxLinkLook& look, TdxBarItem* item, int& index)
{
    // The large glyph is used only when its index lies inside the large list; a large button with
    // index 5 and a three-image list falls back to its small glyph.
    if (TdxBarLargeButton* large = Large(item); large && look.largeImages && large->LargeImageIndex() >= 0 &&
                                                large->LargeImageIndex() < look.largeImages->Count())
    {
        index = large->LargeImageIndex();
        return look.largeImages;
    }
    index = item->ImageIndex();
    // Null when there is no list or the index is out of range. The index is still set to
    // ImageIndex, so callers must test the returned list, not the index.
    if (look.images && index >= 0 && index < look.images->Count()) return look.images;
    return nullptr;
}

bool Checked(TdxBarItem* item)
{
    // Only a TdxBarButton in bsChecked style that is Down counts as checked; every other item kind
    // is never checked.
    auto* button = dynamic_cast<TdxBarButton*>(item);
    return button && button->ButtonStyle() == bsChecked && button->Down();
}

bool DropDown(TdxBarItem* item)
{
    auto* button = dynamic_cast<TdxBarButton*>(item);
    return button && button->ButtonStyle() == bsDropDown;
}

void PrepareFont(TCanvas* canvas, const DxLinkLook& look, bool bold)
{
    // With no font in the look the canvas keeps whatever font the previous call left on it.
    if (look.font) canvas->Font()->Assign(look.font);
    // Replaces the whole style set with bold alone, so italic or underline from the look's font
    // are dropped for bold text.
    if (bold) canvas->Font()->SetStyle(TFontStyles{fsBold});
}

void Text(TCanvas* canvas, TRect r, const UnicodeString& text, TColor color, UINT format)
{
    canvas->Font()->SetColor(color);
    canvas->Brush()->SetStyle(bsClear);
    HDC dc = canvas->Handle();
    // Set on the context too: text is drawn straight through it.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    std::u16string t = text.u16();
    // DT_NOPREFIX shows an ampersand as written instead of underlining the next character.
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, format | DT_NOPREFIX);
}

// An edit item: its caption from captionLeft, its box with the text (and the caret while editing).
void DrawEdit(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, TdxBarEdit* edit,
              const TRect& rect, DxPlace place, bool hot, int captionLeft, TColor captionColor)
{
    const DxSkinColors& c = look.skin->Colors();
    HDC dc = canvas->Handle();
    // The caption runs from captionLeft to 4 px before the box, so a long caption is cut with an
    // ellipsis rather than drawn under the box.
    const TRect boxRect = DxEditBox(canvas, look, link, rect, place);
    Text(canvas, TRect(captionLeft, rect.top, boxRect.left - 4, rect.bottom), edit->Caption(), captionColor,
         DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The frame shows highlighted while the mouse is over it or while the text is being edited.
    look.skin->DrawEditFrame(dc, boxRect, hot || edit->Editing());
    // Regular font again, because the caret position below is measured with the same font that
    // draws the box text.
    PrepareFont(canvas, look, false);
    const TColor textColor =
        !edit->Enabled() ? (place == DxPlace::Menu ? c.menuDisabledText : c.barDisabledText) : c.editText;
    Text(canvas, TRect(boxRect.left + 3, boxRect.top, boxRect.right - 3, boxRect.bottom),
         edit->Editing() ? edit->CurText() : edit->Text(), textColor, DT_SINGLELINE | DT_VCENTER);
    if (edit->Editing())
    {
        // The caret follows the current text, clamped 3 px inside the box's right edge; with the
        // box at x 100 and text 40 px wide it sits at x 143.
        const int caretX = std::min(boxRect.left + 3 + canvas->TextWidth(edit->CurText()), boxRect.right - 3);
        DxFillRect(dc, TRect(caretX, boxRect.top + 3, caretX + 1, boxRect.bottom - 3), c.editText);
    }
}
} // namespace

int DxMenuGutter(const DxLinkLook& look)
{
    // Image width, at least 16, plus 8: 24 with no list, 32 for 24-px images.
    return std::max(look.images ? look.images->Width() : 16, 16) + 8;
}

bool DxSelectable(TdxBarItemLink* link)
{
    TdxBarItem* item = link->Item();
    // A link is selectable only with an item, while shown, and when that item is neither a
    // separator nor a static.
    return item && link->IsShown() && !dynamic_cast<TdxBarSeparator*>(item) &&
           !dynamic_cast<TdxBarStatic*>(item);
}

int DxGroupLineSize(DxPlace place)
{
    // Matches the separator sizes in DxLinkSize: 6 px wide on a bar, 7 px high in a menu without a
    // caption.
    return place == DxPlace::Bar ? 6 : 7;
}

void DxDrawGroupLine(HDC dc, const DxLinkLook& look, const TRect& rect, DxPlace place)
{
    // On a bar the line is inset 3 px at top and bottom; menus pass the gutter width to the skin.
    if (place == DxPlace::Bar)
        look.skin->DrawItemSeparator(dc, TRect(rect.left, rect.top + 3, rect.right, rect.bottom - 3), false,
                                     look.accent);
    else
        look.skin->DrawMenuSeparator(dc, rect, DxMenuGutter(look));
}

TRect DxDropArrowPart(const TRect& rect)
{
    // The last kArrowPart pixels over the full height: a rect from 10 to 60 gives 48 to 60.
    return TRect(rect.right - kArrowPart, rect.top, rect.right, rect.bottom);
}

TSize DxLinkSize(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, DxPlace place)
{
    TdxBarItem* item = link->Item();
    // A link with no item takes no space.
    if (!item) return TSize(0, 0);
    // Separators are measured bold because their captions are drawn bold.
    PrepareFont(canvas, look, dynamic_cast<TdxBarSeparator*>(item) != nullptr);
    const int textW = item->Caption().IsEmpty() ? 0 : canvas->TextWidth(item->Caption());
    // Line height from a fixed sample, so links with empty captions get the same height as the
    // others.
    const int textH = canvas->TextHeight(u"Mg");
    int glyphIndex = -1;
    TCustomImageList* glyph = Glyph(look, item, glyphIndex);
    const int glyphW = glyph ? glyph->Width() : 0, glyphH = glyph ? glyph->Height() : 0;

    if (auto* separator = dynamic_cast<TdxBarSeparator*>(item))
    {
        const bool caption = separator->ShowCaption() && textW > 0;
        // In a menu a separator's width includes its text even when the caption is hidden; its
        // height is the text plus 8 with a caption, or 7 without.
        if (place == DxPlace::Menu) return TSize(textW + 16, caption ? textH + 8 : 7);
        return TSize(caption ? textW + 14 : 6, kBarHeight);
    }
    if (auto* edit = dynamic_cast<TdxBarEdit*>(item))
    {
        // The label gap of 8 and the offsets below match DxEditBox, so the box laid out there fits
        // the size given here.
        const int label = textW > 0 ? textW + 8 : 0;
        if (place == DxPlace::Menu) return TSize(DxMenuGutter(look) + 6 + label + edit->Width() + 8, 24);
        return TSize(4 + label + edit->Width() + 2, kBarHeight);
    }
    if (place == DxPlace::Menu)
    {
        const int gutter = DxMenuGutter(look);
        if (Large(item))
        {
            // A large menu item's glyph box widens past the gutter when needed: gutter 24 and a
            // 32-px glyph give 42. Its height is at least 38.
            const int box = std::max(gutter, glyphW + 10);
            return TSize(box + 8 + textW + 24, std::max(std::max(glyphH + 8, textH + 8), 38));
        }
        int w = gutter + 8 + textW + 24;
        // Sub-items add room for the arrow drawn at the right.
        if (dynamic_cast<TdxBarSubItem*>(item)) w += kSubArrow;
        return TSize(w, std::max(std::max(glyphH + 6, textH + 8), 22));
    }
    if (Large(item))
    {
        // Glyph above caption, so the width follows the wider of the two, plus 12 and at least 40:
        // a 32-px glyph with 50-px text gives 62.
        const int w = std::max(glyphW, textW) + 12;
        return TSize(std::max(w, 40), std::max(glyphH, 16) + textH + 12);
    }
    auto* button = dynamic_cast<TdxBarButton*>(item);
    // With no glyph the caption always shows. Beside a glyph it shows only for buttons whose
    // PaintStyle is not psStandard, for sub-items and for statics.
    const bool showCaption =
        textW > 0 && (!glyph || (button && button->PaintStyle() != psStandard) ||
                      dynamic_cast<TdxBarSubItem*>(item) || dynamic_cast<TdxBarStatic*>(item));
    // A psStandard button with a 16-px glyph gets 6+16+4 = 26; with its 40-px caption shown it
    // gets 6+16+4+42+4 = 72, and a drop-down adds 12 for 84.
    int w = 6 + (glyph ? glyphW : 0) + (glyph && showCaption ? 4 : 0) + (showCaption ? textW + 2 : 0) + 4;
    if (DropDown(item) || dynamic_cast<TdxBarSubItem*>(item)) w += kArrowPart;
    // Statics drop the computed width for text plus 10, still raised to kBarHeight below.
    if (dynamic_cast<TdxBarStatic*>(item)) w = textW + 10;
    return TSize(std::max(w, kBarHeight), std::max(kBarHeight, glyphH + 6));
}

TRect DxEditBox(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, const TRect& rect,
                DxPlace place)
{
    auto* edit = dynamic_cast<TdxBarEdit*>(link->Item());
    // Non-edit links have no box.
    if (!edit) return TRect();
    PrepareFont(canvas, look, false);
    // The label takes its width plus an 8-px gap, or nothing without a caption.
    const int textW = edit->Caption().IsEmpty() ? 0 : canvas->TextWidth(edit->Caption()) + 8;
    const int left =
        place == DxPlace::Menu ? rect.left + DxMenuGutter(look) + 6 + textW : rect.left + 4 + textW;
    // In a menu the box stretches to 8 px from the right edge when that is wider than the edit's
    // Width; on a bar it is exactly Width.
    const int right =
        place == DxPlace::Menu ? std::max(left + edit->Width(), rect.right - 8) : left + edit->Width();
    // Kept 2 px inside the link on the right, top and bottom. On a bar at left 0 with a 30-px
    // caption the box starts at 4+38 = 42.
    return TRect(left, rect.top + 2, std::min(right, rect.right - 2), rect.bottom - 2);
}

namespace
{

// What drawing one link needs: the item, where and how it is drawn, and its glyph.
struct LinkPaint
{
    TCanvas* canvas;
    // Look, rect, state and colours are references to the caller's values, so a LinkPaint must not
    // outlive the DxDrawLink call that builds it.
    const DxLinkLook& look;
    TdxBarItemLink* link;
    TdxBarItem* item;
    const TRect& rect;
    DxPlace place;
    const DxLinkState& state;
    HDC dc;
    TdxCustomRibbonSkin* skin;
    const DxSkinColors& c;
    bool enabled;
    bool checked;
    // Null glyph and index -1 until DxDrawLink fills them, which it does only after separators
    // have been handled.
    TCustomImageList* glyph;
    int glyphIndex;
};

// One vertically centred line, cut with an ellipsis when too long.
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// A group caption: a separator, with the caption when it shows one.
void DrawSeparator(const LinkPaint& p, TdxBarSeparator* separator)
{
    const TRect& rect = p.rect;
    // A caption counts only when it is both enabled and non-empty.
    const bool caption = separator->ShowCaption() && !separator->Caption().IsEmpty();
    if (p.place == DxPlace::Menu)
    {
        // Without a caption a menu separator is just the line after the gutter, matching its 7-px
        // height.
        if (!caption)
        {
            p.skin->DrawMenuSeparator(p.dc, rect, DxMenuGutter(p.look));
            return;
        }
        // The skin's band first, then the bold caption 8 px in on top of it.
        p.skin->DrawGroupCaption(p.dc, rect);
        PrepareFont(p.canvas, p.look, true);
        Text(p.canvas, TRect(rect.left + 8, rect.top, rect.right - 4, rect.bottom), separator->Caption(),
             p.c.groupCaptionText, kLine);
        return;
    }
    // A 6-px line at the link's left inset 3 px vertically, the caption after it; this matches the
    // textW+14 width measured in bold.
    p.skin->DrawItemSeparator(p.dc, TRect(rect.left, rect.top + 3, rect.left + 6, rect.bottom - 3), false,
                              p.look.accent);
    if (caption)
    {
        PrepareFont(p.canvas, p.look, true);
        Text(p.canvas, TRect(rect.left + 8, rect.top, rect.right, rect.bottom), separator->Caption(),
             p.c.barText, kLine);
    }
}

// The face a selectable link shows under the mouse, pressed or dropped down.
int FaceState(const LinkPaint& p)
{
    int faceState = DXBAR_NORMAL;
    // A hot link shows PRESSED while the button is held and HOT otherwise, or ACTIVEDISABLED when
    // disabled.
    if (DxSelectable(p.link) && p.state.hot)
        faceState = p.enabled ? (p.state.pressed ? DXBAR_PRESSED : DXBAR_HOT) : DXBAR_ACTIVEDISABLED;
    // An open sub-menu or drop-down keeps the face pressed even after the mouse leaves.
    if (p.state.dropped) faceState = DXBAR_PRESSED;
    return faceState;
}

// A checked menu item's check: on the glyph's box, or a small one in its middle without a glyph.
void DrawMenuCheck(const LinkPaint& p, const TRect& glyphBox)
{
    if (p.glyph)
    {
        p.skin->DrawCheck(p.dc, glyphBox, false, p.enabled);
        return;
    }
    const TPoint centre = glyphBox.CenterPoint();
    // Without a glyph the check is an 18-by-18 square centred in the box.
    p.skin->DrawCheck(p.dc, TRect(centre.x - 9, centre.y - 9, centre.x + 9, centre.y + 9), false, p.enabled);
}

// A menu item: the face, the check and glyph in the gutter, then the caption (or the edit box)
// and a sub-menu's arrow.
void DrawMenuLink(const LinkPaint& p, int faceState)
{
    const TRect& rect = p.rect;
    const DxSkinColors& c = p.c;
    const int gutter = DxMenuGutter(p.look);
    const bool large = Large(p.item) != nullptr;
    // The same box width as DxLinkSize uses, so caption offsets agree with the measured width.
    const int box = large ? std::max(gutter, (p.glyph ? p.glyph->Width() : 0) + 10) : gutter;
    TRect face(rect.left + 2, rect.top, rect.right - 2, rect.bottom);
    // Edit items get no highlight face; their frame shows the hot state instead.
    if (faceState != DXBAR_NORMAL && !dynamic_cast<TdxBarEdit*>(p.item))
        p.skin->DrawMenuItem(p.dc, face, faceState);
    // Lit items use barHotText only in the dark skin; otherwise menu text keeps its normal colour.
    const TColor textColor = !p.enabled ? c.menuDisabledText
                             : faceState == DXBAR_HOT || faceState == DXBAR_PRESSED
                                 ? (p.skin->Kind() == DxSkinKind::Dark ? c.barHotText : c.menuText)
                                 : c.menuText;
    const TRect glyphBox(rect.left + 2, rect.top + 1, rect.left + 2 + box - 2, rect.bottom - 1);
    // The check is drawn before the glyph so the glyph sits on top of it.
    if (p.checked) DrawMenuCheck(p, glyphBox);
    if (p.glyph)
        p.glyph->Draw(p.canvas, glyphBox.left + (glyphBox.Width() - p.glyph->Width()) / 2,
                      glyphBox.top + (glyphBox.Height() - p.glyph->Height()) / 2, p.glyphIndex, p.enabled);
    // Box plus 8, matching the gutter-plus-8 offset in DxLinkSize.
    const int textLeft = rect.left + box + 8;
    if (auto* edit = dynamic_cast<TdxBarEdit*>(p.item))
    {
        DrawEdit(p.canvas, p.look, p.link, edit, rect, p.place, p.state.hot, textLeft, textColor);
        return;
    }
    // Every caption stops kSubArrow short of the right edge, whether or not an arrow is drawn
    // there.
    Text(p.canvas, TRect(textLeft, rect.top, rect.right - kSubArrow, rect.bottom), p.item->Caption(),
         textColor, kLine);
    if (dynamic_cast<TdxBarSubItem*>(p.item))
        p.skin->DrawArrowRight(p.dc, TRect(rect.right - kSubArrow, rect.top, rect.right - 6, rect.bottom),
                               p.enabled);
}

// A button's face state with its check: hot, pressed or checked; disabled when it is off.
int CheckedFaceState(const LinkPaint& p, int faceState)
{
    // Checked and enabled: HOT becomes HOTCHECK, PRESSED stays, anything else becomes CHECKED.
    // Checked and disabled gives ACTIVEDISABLED; unchecked links keep their state.
    if (p.checked && p.enabled)
        faceState = faceState == DXBAR_HOT       ? DXBAR_HOTCHECK
                    : faceState == DXBAR_PRESSED ? DXBAR_PRESSED
                                                 : DXBAR_CHECKED;
    if (p.checked && !p.enabled) faceState = DXBAR_ACTIVEDISABLED;
    return faceState;
}

// A button's face on a bar; a split button lit shows its main part and its arrow part apart.
void DrawButtonFace(const LinkPaint& p, int faceState, bool split)
{
    const TRect& rect = p.rect;
    const DxLinkState& state = p.state;
    // A split button draws its two parts apart only when lit; at rest it is one small button face.
    if (split && faceState != DXBAR_NORMAL && faceState != DXBAR_ACTIVEDISABLED)
    {
        TRect arrow = DxDropArrowPart(rect), main(rect.left, rect.top, arrow.left, rect.bottom);
        // With the mouse on the arrow and the menu closed, the main part shows only ACTIVE, and
        // the arrow shows HOT or PRESSED. An open menu presses the arrow.
        int mainState = state.arrowHot && !state.dropped ? DXBAR_ACTIVE : faceState;
        int arrowState = state.dropped    ? DXBAR_PRESSED
                         : state.arrowHot ? (state.pressed ? DXBAR_PRESSED : DXBAR_HOT)
                                          : DXBAR_ACTIVE;
        if (p.checked && !state.arrowHot) mainState = faceState;
        p.skin->DrawSmallButtonDropButtonMainPart(p.dc, main, mainState, p.look.accent);
        p.skin->DrawSmallButtonDropButtonArrowPart(p.dc, arrow, arrowState, p.look.accent);
    }
    else if (Large(p.item))
        p.skin->DrawLargeButton(p.dc, rect, faceState, p.look.accent);
    else
        p.skin->DrawSmallButton(p.dc, rect, faceState, p.look.accent);
}

// A small button's glyph, caption and drop-down arrow, left to right.
void DrawSmallButtonContent(const LinkPaint& p, TColor textColor, int arrowW, bool onFace)
{
    const TRect& rect = p.rect;
    // The glyph starts 5 px in, with the caption 4 px after it.
    int x = rect.left + 5;
    if (p.glyph)
    {
        p.glyph->Draw(p.canvas, x, rect.top + (rect.Height() - p.glyph->Height()) / 2, p.glyphIndex,
                      p.enabled);
        x += p.glyph->Width() + 4;
    }
    auto* button = dynamic_cast<TdxBarButton*>(p.item);
    const bool showCaption = !p.glyph || (button && button->PaintStyle() != psStandard) || !button;
    if (showCaption && !p.item->Caption().IsEmpty())
        Text(p.canvas, TRect(x, rect.top, rect.right - arrowW - 2, rect.bottom), p.item->Caption(), textColor,
             kLine);
    if (arrowW)
    {
        TRect a = DxDropArrowPart(rect);
        // A 5-by-4 arrow centred in the arrow part: a part from 48 to 60 and 0 to 22 gives 51,9 to
        // 56,13.
        const int ax = (a.left + a.right - 5) / 2, ay = (a.top + a.bottom - 3) / 2;
        p.skin->DrawArrowDown(p.dc, TRect(ax, ay, ax + 5, ay + 4),
                              p.enabled ? (onFace ? DXBAR_HOT : DXBAR_NORMAL) : DXBAR_DISABLED,
                              p.look.accent);
    }
}

// Buttons and sub-items on a bar: the face, then glyph, caption and arrow (a large button's glyph
// above its caption).
void DrawBarButton(const LinkPaint& p, int faceState)
{
    const TRect& rect = p.rect;
    const bool split = DropDown(p.item);
    // The check is folded into the state before the face is drawn, so both face and text colour
    // follow it.
    faceState = CheckedFaceState(p, faceState);
    DrawButtonFace(p, faceState, split);
    const bool onFace = faceState != DXBAR_NORMAL && faceState != DXBAR_ACTIVEDISABLED;
    const TColor textColor = !p.enabled ? p.c.barDisabledText : onFace ? p.c.barHotText : p.c.barText;
    // Sub-items reserve the arrow part too, though their face is never split.
    const int arrowW = split || dynamic_cast<TdxBarSubItem*>(p.item) ? kArrowPart : 0;
    if (!Large(p.item))
    {
        DrawSmallButtonContent(p, textColor, arrowW, onFace);
        return;
    }
    const int textH = p.canvas->TextHeight(u"Mg");
    if (p.glyph)
        p.glyph->Draw(p.canvas, rect.left + (rect.Width() - p.glyph->Width()) / 2, rect.top + 4, p.glyphIndex,
                      p.enabled);
    Text(p.canvas, TRect(rect.left + 2, rect.bottom - textH - 5, rect.right - 2, rect.bottom - 3),
         p.item->Caption(), textColor, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS);
}

// An item on a bar: a static text, an edit, or a button.
void DrawBarLink(const LinkPaint& p, int faceState)
{
    const TRect& rect = p.rect;
    const TColor text = p.enabled ? p.c.barText : p.c.barDisabledText;
    // Statics are plain text 5 px in, with no face; edits start at left plus 4, the same bar
    // offset DxEditBox uses.
    if (dynamic_cast<TdxBarStatic*>(p.item))
        Text(p.canvas, TRect(rect.left + 5, rect.top, rect.right, rect.bottom), p.item->Caption(), text,
             kLine);
    else if (auto* edit = dynamic_cast<TdxBarEdit*>(p.item))
        DrawEdit(p.canvas, p.look, p.link, edit, rect, p.place, p.state.hot, rect.left + 4, text);
    else
        DrawBarButton(p, faceState);
}

} // namespace

void DxDrawLink(TCanvas* canvas, const DxLinkLook& look, TdxBarItemLink* link, const TRect& rect,
                DxPlace place, const DxLinkState& state)
{
    TdxBarItem* item = link->Item();
    // A link with no item or an empty rectangle draws nothing.
    if (!item || rect.IsEmpty()) return;
    LinkPaint p{canvas,
                look,
                link,
                item,
                rect,
                place,
                state,
                canvas->Handle(),
                look.skin,
                look.skin->Colors(),
                item->Enabled(),
                Checked(item),
                nullptr,
                -1};
    // Separators return before the regular font and glyph are set; they set their own bold font.
    if (auto* separator = dynamic_cast<TdxBarSeparator*>(item))
    {
        DrawSeparator(p, separator);
        return;
    }
    // The font is reset on every call, since a separator drawn before may have left it bold.
    PrepareFont(canvas, look, false);
    p.glyph = Glyph(look, item, p.glyphIndex);
    const int faceState = FaceState(p);
    if (place == DxPlace::Menu)
        DrawMenuLink(p, faceState);
    else
        DrawBarLink(p, faceState);
}
} // namespace pal
