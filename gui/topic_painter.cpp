/*
 * Lays out and paints one topic card into a grid cell, and computes the row height that layout
 * expects. draw keeps the canvas, rect and cell in members. calculateRects then splits the cell
 * into an image square, a title line and one line per shown option, and calculateExtraRects shares
 * the extra line among type, status, priority, stage and the badge. The draw steps read only those
 * member rects, so the rect accessors report the last draw, and rects of hidden lines keep their
 * earlier value. calculateRowHeight and calculateRects count the lines the same way: the title,
 * each shown line, and the extra line once.
 */
#include "gui/topic_painter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/card_painting.h"
#include "model/topic.h"
#include "platform/dx/dx_png_image.h"
#include "platform/gfx/bitmap.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/sysutils.h"

namespace
{

constexpr TColor kStatusColor = static_cast<TColor>(0xB98029);
constexpr TColor kTypeColor = static_cast<TColor>(0x0078D7);
constexpr TColor kStageColor = static_cast<TColor>(0x008000);
constexpr TColor kPriorityColor = static_cast<TColor>(0x0000FF);
// Room for the comment-count badge at the end of the extra line.
constexpr int kBadgeWidth = 29;

// A single line, centred vertically and ended with an ellipsis when it does not fit; drawText adds
// tfRight to its own copy for the badge.
const TTextFormat kLine = TTextFormat() << tfVerticalCenter << tfEndEllipsis;

} // namespace

bool TopicCardOptions::extraLineShown() const
{
    // Any one of the four switches gives the card the one extra line the four share, so row height
    // and layout count it once.
    return showStatus || showType || showStage || showPriority;
}

TopicPainter::TopicPainter(const TopicCardOptions& options, Topic* topic, TdxPNGImage* thumbnail)
    : m_options(options), m_topic(topic), m_thumbnail(thumbnail)
{
}

void TopicPainter::draw(TCanvas* canvas, const TRect& rect, GridCellData& cell)
{
    m_canvas = canvas;
    m_rect = rect;
    m_cell = &cell;
    if (!m_topic)
    {
        // The empty list's card is no row: it never takes the selection's colour.
        card::DrawBackground(m_canvas, m_rect, *m_cell, false);
        drawNoTopics();
        return;
    }
    // The layout comes first, because drawImage and every text step read the member rects; with
    // showOnlyImages only the background and the centred image follow.
    calculateRects();
    drawBackground();
    drawImage();
    if (m_options.showOnlyImages) return;
    drawTitle();
    if (m_options.showDescription) drawDescription();
    if (m_options.showAuthor) drawAuthor();
    if (m_options.showDate) drawDate();
    if (m_options.showStatus) drawStatus();
    if (m_options.showType) drawType();
    if (m_options.showStage) drawStage();
    if (m_options.showPriority) drawPriority();
    if (m_options.showLabels) drawLabels();
    // Runs whatever the switches say; it paints only when calculateExtraRects gave the card a
    // badge rect, which takes comments and a shown extra line.
    drawCommentCount();
}

int TopicPainter::calculateRowHeight(const TopicCardOptions& options)
{
    // The image-only view has a fixed height instead of one measured from text.
    if (options.showOnlyImages) return 100;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Canvas()->Font()->SetSize(FontSize);
    // A static method has no cell canvas, so a throwaway bitmap measures the text height at
    // FontSize; "Mg" spans capital height and descender.
    const int h = bitmap->Canvas()->TextHeight(u"Mg");
    const int lines = options.showDescription + options.showAuthor + options.showDate +
                      options.extraLineShown() + options.showLabels;
    // The title takes h + 12 and each other line h + 6: with h = 13 and the default four lines
    // (description, author, date, extra) that is 25 + 19 * 4 = 101.
    return h + 12 + (h + 6) * lines;
}

void TopicPainter::calculateRects()
{
    const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    const int H = B - T;
    if (m_options.showOnlyImages)
    {
        // The two halves add up to H - 6 for even and odd H alike (H = 100: 47 + 47; H = 101: 47 +
        // 48), so the image is a square inset by about 3 pixels and centred on the cell.
        const int cx = (L + R) / 2, cy = (T + B) / 2;
        const int a = (H - 6) / 2, b = (H - 5) / 2;
        m_imageRect = TRect(cx - a, cy - a, cx + b, cy + b);
        return;
    }
    // The title plus the shown lines, the extra line once, as in calculateRowHeight.
    const int n = 1 + m_options.showDescription + m_options.showAuthor + m_options.showDate +
                  m_options.extraLineShown() + m_options.showLabels;
    m_imageRect = TRect(3, 3, H - 3, H - 3);
    // Every line gets an equal share: with H = 101 and n = 5, lh = 19.
    const int lh = (H - 6) / n;
    // With all six lines shown, the image gives up one line's height on its right and bottom,
    // which narrows it and moves the text lh pixels to the left.
    if (n == 6)
    {
        m_imageRect.right -= lh;
        m_imageRect.bottom -= lh;
    }
    m_titleRect = TRect(m_imageRect.right + 6, T + 3, R - 3, T + 3 + lh);
    int k = 0;
    // next gives each shown line the title's rect pushed down by one more lh, in the order below,
    // so a hidden line takes no slot; with lh = 19 the description starts at T + 22.
    auto next = [&](TRect& line)
    {
        line = m_titleRect;
        line.Offset(0, ++k * lh);
    };
    if (m_options.showDescription) next(m_descriptionRect);
    if (m_options.showAuthor) next(m_authorRect);
    if (m_options.showDate) next(m_dateRect);
    if (m_options.extraLineShown())
    {
        TRect extra;
        next(extra);
        calculateExtraRects(extra);
    }
    if (m_options.showLabels) next(m_labelsRect);
}

void TopicPainter::calculateExtraRects(TRect extra)
{
    // With comments, the badge takes the rightmost kBadgeWidth pixels of the extra line and the
    // items share the rest.
    if (!m_topic->Comments.empty())
    {
        m_badgeRect = extra;
        m_badgeRect.left = extra.right - kBadgeWidth;
        extra.right -= kBadgeWidth;
    }
    struct Item
    {
        bool shown;
        const UnicodeString& text;
        TRect& box;
    };
    // The items run left to right in this order, which is not the order draw paints them in; the
    // reference members make item.box write straight into the member rects.
    const Item items[] = {{m_options.showType, m_topic->TopicType, m_typeRect},
                          {m_options.showStatus, m_topic->TopicStatus, m_statusRect},
                          {m_options.showPriority, m_topic->Priority, m_priorityRect},
                          {m_options.showStage, m_topic->Stage, m_stageRect}};
    for (const Item& item : items)
    {
        // A hidden switch or an empty text gets no box and uses no width.
        if (!item.shown || item.text.IsEmpty()) continue;
        TRect measured(0, 0, 0, 0);
        UnicodeString text = item.text;
        // Measures the text in the canvas's current font without drawing it; tfCalcRect fills
        // measured.
        m_canvas->TextRect(measured, text, TTextFormat() << tfCalcRect << tfSingleLine << tfNoPrefix);
        item.box = extra;
        // Each box is the text width + 6, cut at the line's end, and the next item starts where it
        // ends: on a line from 100 to 271, a type 40 wide takes 100..146 and a status 30 wide
        // takes 146..182; once the line is used up, later items get zero width.
        item.box.right = std::min(extra.left + measured.Width() + 6, extra.right);
        extra.left = item.box.right;
    }
}

void TopicPainter::drawBackground()
{
    card::DrawBackground(m_canvas, m_rect, *m_cell);
}

void TopicPainter::drawNoTopics()
{
    m_canvas->Font()->SetSize(FontSize);
    m_canvas->Font()->SetStyle(TFontStyles() << fsItalic);
    card::DrawLine(m_canvas, *m_cell, m_rect, m_options.noTopics,
                   TTextFormat() << tfCenter << tfVerticalCenter, false);
    m_canvas->Brush()->SetStyle(bsSolid);
}

void TopicPainter::drawImage()
{
    // A topic without a thumbnail leaves the image square empty.
    if (!m_thumbnail) return;
    const TRect& box = m_imageRect;
    const int bw = box.Width(), bh = box.Height();
    const int iw = m_thumbnail->Width(), ih = m_thumbnail->Height();
    // A card too small for a picture, or an empty picture, draws nothing (and divides by nothing).
    if (bw <= 0 || bh <= 0 || iw <= 0 || ih <= 0) return;
    m_canvas->Brush()->SetStyle(bsClear);
    TRect source(0, 0, iw, ih);
    // s is the larger shrink ratio, so the whole picture fits the box and keeps its aspect: 200 x
    // 100 into 94 x 94 gives s of about 2.13 and a drawing of about 94 x 47.
    const double s = std::max(static_cast<double>(iw) / bw, static_cast<double>(ih) / bh);
    int dw = static_cast<int>(iw / s), dh = static_cast<int>(ih / s);
    if (dw > bw)
    {
        source.right = static_cast<int>(iw - (dw - bw) * s);
        dw = bw;
    }
    if (dh > bh)
    {
        source.bottom = static_cast<int>(ih - (dh - bh) * s);
        dh = bh;
    }
    // Centred: half the spare width and height goes on each side.
    const int x = static_cast<int>(box.left + (bw - dw) * 0.5);
    const int y = static_cast<int>(box.top + (bh - dh) * 0.5);
    m_thumbnail->StretchDraw(m_canvas->Handle(), TRect(x, y, x + dw, y + dh), source, 255);
}

void TopicPainter::drawText(const TRect& box, const UnicodeString& text, TColor color, TFontStyles style,
                            bool rightAligned)
{
    TFont* font = m_canvas->Font();
    font->SetSize(FontSize);
    font->SetStyle(style);
    // clNone keeps the canvas's current font colour, and the description line draws with it.
    if (color != clNone) font->SetColor(color);
    TTextFormat format = kLine;
    if (rightAligned) format << tfRight;
    card::DrawLine(m_canvas, *m_cell, box, text, format);
}

void TopicPainter::drawTitle()
{
    // The title uses 10 points instead of FontSize.
    m_canvas->Font()->SetSize(10);
    card::DrawLine(m_canvas, *m_cell, m_titleRect, m_topic->Title, kLine);
}

void TopicPainter::drawDescription()
{
    drawText(m_descriptionRect, m_topic->Description, clNone, TFontStyles());
}

void TopicPainter::drawAuthor()
{
    // Grey on a light theme, black on a dark one.
    drawText(m_authorRect, m_topic->CreationAuthor, m_options.darkTheme ? clBlack : clGray, TFontStyles());
}

void TopicPainter::drawDate()
{
    drawText(m_dateRect, DateTimeToStr(m_topic->CreationDate), m_options.darkTheme ? clBlack : clGray,
             TFontStyles() << fsItalic);
}

void TopicPainter::drawStatus()
{
    drawText(m_statusRect, m_topic->TopicStatus, kStatusColor, TFontStyles());
}

void TopicPainter::drawType()
{
    drawText(m_typeRect, m_topic->TopicType, kTypeColor, TFontStyles());
}

void TopicPainter::drawStage()
{
    drawText(m_stageRect, m_topic->Stage, kStageColor, TFontStyles());
}

void TopicPainter::drawPriority()
{
    drawText(m_priorityRect, m_topic->Priority, kPriorityColor, TFontStyles());
}

void TopicPainter::drawLabels()
{
    drawText(m_labelsRect, m_topic->GetLabelsString(), clGray, TFontStyles());
}

void TopicPainter::drawCommentCount()
{
    // No badge rect is set when there are no comments or when the extra line is hidden, so both
    // cases draw nothing.
    if (m_topic->Comments.empty() || m_badgeRect.IsEmpty()) return;
    m_canvas->Font()->SetName(u"Arial Black");
    const UnicodeString count = IntToStr(static_cast<int>(m_topic->Comments.size()));
    // Right-aligned, so the number ends at the card's edge and the balloon can sit just left of
    // its measured width.
    drawText(m_badgeRect, count, kStatusColor, TFontStyles() << fsBold, true);
    // The speech balloon (U+1F4AC) before the number is drawn, not written: no font here has it.
    const int textWidth = m_canvas->TextWidth(count);
    // The balloon is a square two thirds of the text height, at least 6, placed 3 pixels left of
    // the number: with a number 8 wide and 15 high in a badge from 271 to 300, side = 10, right =
    // 289 and left = 277.
    const int side = std::max(6, m_canvas->TextHeight(count) * 2 / 3);
    const int right = m_badgeRect.right - textWidth - 3;
    const int left = right - side - 2;
    const int top = (m_badgeRect.top + m_badgeRect.bottom - side) / 2 - 1;
    // A number too wide leaves no room and shows without the balloon: with a width of 16 above,
    // left = 269 < 271.
    if (left < m_badgeRect.left) return;
    TPen* pen = m_canvas->Pen();
    TBrush* brush = m_canvas->Brush();
    // The pen and brush colours are saved and put back, so the next card drawn on this canvas gets
    // its own colours; the brush is left clear.
    const TColor penColor = pen->Color(), brushColor = brush->Color();
    pen->SetColor(kStatusColor);
    brush->SetColor(kStatusColor);
    brush->SetStyle(bsSolid);
    m_canvas->RoundRect(left, top, right, top + side - 1, 5, 5);
    const TPoint tail[] = {
        {left + 2, top + side - 3}, {left + 6, top + side - 3}, {left + 1, top + side + 2}};
    m_canvas->Polygon(tail, 2);
    pen->SetColor(penColor);
    brush->SetColor(brushColor);
    brush->SetStyle(bsClear);
}
