/*
 * Lays out and paints one comment card. GetCommentRect stores the canvas, the cell rectangle and
 * the cell, sets the plain 8-point font, and computes three boxes from the line height: the
 * wrapped text at the top, the author line at the bottom, and the pen glyph at the bottom right.
 * draw calls GetCommentRect first, then paints the background and, when there is a comment, its
 * text, the created and modified lines and the pen. CalculateRowHeight measures without any cell,
 * from the text wrapped to the grid's width.
 */
#include "gui/comment_painter.h"

#include <algorithm>

#include "gui/card_painting.h"
#include "gui/pen_image.h"
#include "model/comment.h"
#include "platform/gfx/image_list.h"
#include "platform/rtl/date_time.h"

namespace
{

// Word-wrapped text that breaks like an edit control, with ampersands shown as plain characters.
const TTextFormat kWrapped = TTextFormat() << tfWordBreak << tfEditControl << tfNoPrefix;

} // namespace

CommentPainter::CommentPainter(Comment* comment, PenImage pen) : m_comment(comment), m_pen(pen) {}

void CommentPainter::SetupFont()
{
    m_canvas->Font()->SetSize(FontSize);
    m_canvas->Font()->SetStyle(TFontStyles());
}

void CommentPainter::CalculateRects()
{
    // The height of "Mg" is one full line, covering both the ascender and the descender.
    const int h = m_canvas->TextHeight(u"Mg");
    const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    // Example: a rect of (0,0,300,100) with h = 13 gives text (12,12,288,69), author
    // (12,75,276,88) and pen (282,75,306,88).
    m_textRect = TRect(L + 12, T + 12, R - 12, B - h - 18);
    m_authorRect = TRect(L + 12, B - h - 12, R - 24, B - 12);
    m_penRect = TRect(R - 18, B - h - 12, R + 6, B - 12);
}

void CommentPainter::draw(TCanvas* canvas, const TRect& rect, GridCellData& cell)
{
    // A null comment still gets its card background painted.
    GetCommentRect(canvas, rect, cell);
    DrawBackground();
    if (!m_comment) return;
    DrawComment();
    DrawAuthor();
    DrawModifiedAuthorAndDate();
    DrawPenIcon();
}

TColor CommentPainter::GetBackgroundColor() const
{
    return card::BackgroundColor(*m_cell);
}

void CommentPainter::DrawBackground()
{
    card::DrawBackground(m_canvas, m_rect, *m_cell);
}

void CommentPainter::DrawComment()
{
    if (m_comment->CommentText.IsEmpty() || m_textRect.IsEmpty()) return;
    // The text starts black, and MakeReadable then changes it if it does not read on the card.
    m_canvas->Font()->SetColor(static_cast<TColor>(0x000000));
    card::MakeReadable(m_canvas, *m_cell);
    m_canvas->Brush()->SetStyle(bsClear);
    TRect r = m_textRect;
    UnicodeString text = m_comment->CommentText;
    m_canvas->TextRect(r, text, kWrapped);
}

UnicodeString CommentPainter::CreatedText() const
{
    return u"Created: " + m_comment->Author + u" - " + DateTimeToStr(m_comment->Date);
}

void CommentPainter::DrawAuthor()
{
    m_canvas->Font()->SetColor(clGray);
    card::DrawLine(m_canvas, *m_cell, m_authorRect, CreatedText(),
                   TTextFormat() << tfRight << tfVerticalCenter);
}

void CommentPainter::DrawModifiedAuthorAndDate()
{
    if (m_comment->ModifiedAuthor.IsEmpty()) return;
    m_canvas->Font()->SetColor(clGray);
    // It shares its line with the right-aligned "Created: " text and ends, shortened, before it.
    TRect box = m_authorRect;
    // Example: with the author box spanning 12..276 and a created text 150 px wide, the modified
    // line ends at 276 - 150 - 12 = 114. The max keeps right from falling below left.
    box.right = std::max(box.left, box.right - m_canvas->TextWidth(CreatedText()) - 12);
    card::DrawLine(m_canvas, *m_cell, box,
                   u"Modified: " + m_comment->ModifiedAuthor + u" - " +
                       DateTimeToStr(m_comment->ModifiedDate),
                   TTextFormat() << tfLeft << tfVerticalCenter << tfEndEllipsis);
}

void CommentPainter::DrawPenIcon()
{
    // Committed comments show no pen, and neither does a painter built without an image list.
    if (m_comment->Committed || !m_pen.ImageList) return;
    m_pen.ImageList->Draw(m_canvas, m_penRect.left, m_penRect.top, m_pen.ImageIndex, true);
}

int CommentPainter::CalculateRowHeight(TCanvas* canvas, int width)
{
    m_canvas = canvas;
    SetupFont();
    // Empty text is measured as "Mg", so the row still holds one line of text.
    UnicodeString text = m_comment && !m_comment->CommentText.IsEmpty() ? m_comment->CommentText : u"Mg";
    // A grid narrower than the margins still measures in a box one pixel wide.
    TRect box(12, 0, std::max(13, width - 12), 0);
    TTextFormat format = kWrapped;
    // With tfCalcRect, TextRect only measures: it sets the box's height to the wrapped text's
    // height and draws nothing.
    canvas->TextRect(box, text, format << tfCalcRect);
    // The 30 is the card's margins: 12 above the text, 6 between the text and the author line, and
    // 12 below, plus one line for the author.
    return canvas->TextHeight(u"Mg") + box.Height() + 30;
}

TRect CommentPainter::GetCommentRect(TCanvas* canvas, const TRect& rect, GridCellData& cell)
{
    m_canvas = canvas;
    m_rect = rect;
    m_cell = &cell;
    SetupFont();
    CalculateRects();
    return m_textRect;
}
