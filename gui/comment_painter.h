#pragma once
// CommentPainter: draws one comment card of the comment list (word-wrapped text, the "Created: "
// and "Modified: " lines, the pen glyph on editable comments) and measures a comment's row. Built
// on the stack for each cell drawn or measured.

#include "gui/pen_image.h"
#include "platform/gfx/canvas.h"
#include "zm/controls/grid_cell_data.h"

class Comment;

class CommentPainter
{
public:
    // The pen glyph is drawn only with an image list.
    explicit CommentPainter(Comment* comment, PenImage pen = {});

    void draw(TCanvas* canvas, const TRect& rect, GridCellData& cell);
    // The row height for a grid of that client width; the canvas must not be null.
    int CalculateRowHeight(TCanvas* canvas, int width);
    // The card's text box for that cell rectangle.
    TRect GetCommentRect(TCanvas* canvas, const TRect& rect, GridCellData& cell);

    // The cards' text size in points, the same in every window.
    static constexpr int FontSize = 8;

    const TRect& authorRect() const { return m_authorRect; }
    const TRect& penRect() const { return m_penRect; }

private:
    void SetupFont();
    void CalculateRects();
    void DrawBackground();
    TColor GetBackgroundColor() const;
    void DrawComment();
    void DrawAuthor();
    UnicodeString CreatedText() const;
    void DrawModifiedAuthorAndDate();
    void DrawPenIcon();

    Comment* m_comment;
    PenImage m_pen;
    TCanvas* m_canvas = nullptr;
    TRect m_rect;
    GridCellData* m_cell = nullptr;
    TRect m_textRect;
    TRect m_authorRect;
    TRect m_penRect;
};
