// Writes a picture of HTML-like texts and cell drawings for a person to look at:
// AMBRELON_TEST_OUTPUT/zm_controls_sample.png.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/png_io.h"
#include "zm/base/smp_node.h"
#include "zm/base/smp_tree.h"
#include "zm/controls/grid_cell_data.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_draw.h"

namespace
{

// Paints one cell the way the grids do: background by state, borders, then the text.
void PaintCell(TCanvas* canvas, ZM_Colors& colors, GridCellData& cell)
{
    // Called first so the font and colours read by the steps below match the cell's state.
    cell.UpdateFontAndColors();
    const TRect& r = cell.rect;
    // Cell types 1 to 3 get a gradient with borders drawn with true; all others take a fill chosen
    // by state.
    if (cell.cellType >= 1 && cell.cellType <= 3)
    {
        TColor hi, lo;
        colors.AdjustGradientColors(hi, lo);
        DrawGradient(canvas->Handle(), r, hi, lo);
        DrawBorders(canvas->Handle(), r, &colors, true);
    }
    else
    {
        // Focus is tested before selection, so a cell both selected and focused, like the last
        // cell of the second row, gets the focus glass.
        if (cell.IsStateFlag(GCS_FOCUSED))
            DrawGlass(canvas, r, colors.get_colors(ZM_Colors::FocusGradientHi),
                      colors.get_colors(ZM_Colors::FocusGradientMid),
                      colors.get_colors(ZM_Colors::FocusGradientLo));
        else if (cell.IsStateFlag(GCS_SELECTED))
            DrawGlass(canvas, r, colors.get_colors(ZM_Colors::SelGradientHi),
                      colors.get_colors(ZM_Colors::SelGradientMid),
                      colors.get_colors(ZM_Colors::SelGradientLo));
        else
            FastFillRect(canvas, r, cell.textElem.backColor);
        DrawBorders(canvas->Handle(), r, &colors, false);
    }
    canvas->Font()->SetStyle(TFontStyles()); // a grid assigns the font of its table first
    cell.setCanvasFont(canvas);
    DrawTextDC(canvas->Handle(), 6, cell.GetTextColor(), r, cell.text, cell.textFlags);
}

} // namespace

TEST(SamplePicture, HtmlTextsAndCells)
{
    TBitmap b(520, 330);
    TCanvas* c = b.Canvas();
    FastFillRect(c, TRect(0, 0, 520, 330), clWindow);
    c->Font()->SetName(u"Tahoma");
    c->Font()->SetSize(8);
    ZM_Colors colors;

    // Header and cells of a small grid.
    const char16_t* headers[] = {u"Title", u"Status", u"Description"};
    // The widths add up to 500, so the grid spans x 10 to 510 of the 520 px bitmap.
    const int widths[] = {120, 90, 290};
    int x = 10;
    for (int col = 0; col < 3; ++col)
    {
        GridCellData h;
        // Header cells use row 0 with gdFixed and are 22 px high, from y 10 to 32.
        h.init(nullptr, col, 0, TRect(x, 10, x + widths[col], 32), TGridDrawState() << gdFixed);
        h.text = headers[col];
        h.textFlags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        PaintCell(c, colors, h);
        x += widths[col];
    }
    const char16_t* texts[3][3] = {
        {u"Wall crack", u"\u0163<font color=#C00000><b>Open</b></font>",
         u"\u0163Plain <b>bold</b>, <i>italic</i>, <u>underlined words</u>, x<sup>2</sup> and "
         u"H<sub>2</sub>O"},
        {u"Beam clash", u"\u0163<hl>Assigned</hl>",
         u"\u0163A long description that wraps over more than one line of the cell, with a "
         u"<font color=#0060C0>coloured part</font> in the middle<br>and a line break."},
        {u"https://example.org/topic", u"Closed",
         u"Plain text with <b>tags</b> shown literally, since it has no marker."},
    };
    int y = 32;
    for (int row = 0; row < 3; ++row)
    {
        x = 10;
        // The second row is twice as high, so its long description has room to wrap; the rows end
        // at y 32 + 26 + 52 + 26 = 136, before the tree at 150.
        const int h = row == 1 ? 52 : 26;
        for (int col = 0; col < 3; ++col)
        {
            GridCellData cell;
            TGridDrawState state;
            if (row == 1) state << gdSelected;
            if (row == 1 && col == 2) state << gdFocused;
            // row + 1 because row 0 belongs to the header.
            cell.init(nullptr, col, row + 1, TRect(x, y, x + widths[col], y + h), state);
            cell.text = texts[row][col];
            // Only the first two columns are forced to one line with an ellipsis; the description
            // column keeps the flags init set.
            if (col < 2) cell.textFlags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
            cell.CheckIsTextLink();
            PaintCell(c, colors, cell);
            x += widths[col];
        }
        y += h;
    }

    // A tree column.
    Smp_Tree tree;
    Smp_Node* root = tree.add_root(new Smp_Node);
    Smp_Node* a = root->add_last_child(new Smp_Node);
    Smp_Node* a1 = a->add_last_child(new Smp_Node);
    Smp_Node* a2 = a->add_last_child(new Smp_Node);
    // b2 gets a child but is never expanded, and its child is not among the five painted rows.
    Smp_Node* b2 = root->add_last_child(new Smp_Node);
    root->set_expanded(true);
    a->set_expanded(true);
    b2->add_last_child(new Smp_Node);
    Smp_Node* rows[] = {root, a, a1, a2, b2};
    const char16_t* names[] = {u"Building", u"Storey 1", u"Wall W-01", u"Wall W-02", u"Storey 2"};
    y = 150;
    for (int k = 0; k < 5; ++k)
    {
        TRect r(10, y, 210, y + 20);
        FastFillRect(c, r, clWindow);
        DrawTreeStructure(c->Handle(), r, rows[k], k < 4 ? rows[k + 1] : nullptr, root, k == 0, 0,
                          k % 2 == 1);
        // The name starts after GetNodeOffset of the node, past the tree lines drawn for that
        // depth.
        DrawTextDC(c->Handle(), 0, clWindowText,
                   TRect(r.left + GetNodeOffset(rows[k], 0, true), r.top, r.right, r.bottom), names[k],
                   DT_SINGLELINE | DT_VCENTER);
        y += 20;
    }

    // Buttons, frames and gradients.
    DrawColumnButton(c, TRect(230, 150, 252, 172), false, &colors);
    DrawColumnButton(c, TRect(260, 150, 282, 172), true, &colors);
    RECT check{300, 152, 320, 170};
    DrawFrameControl(c->Handle(), &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    RECT combo{330, 150, 347, 171};
    DrawFrameControl(c->Handle(), &combo, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    RECT edge{360, 150, 420, 172};
    DrawEdge(c->Handle(), &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawGradient(c->Handle(), TRect(230, 190, 330, 230), static_cast<TColor>(0xEBFDFF),
                 static_cast<TColor>(0x59DAFF));
    DrawGlass(c, TRect(340, 190, 440, 230), static_cast<TColor>(0xAAD9FF), static_cast<TColor>(0x42AEFE),
              static_cast<TColor>(0x6EBBFF));
    c->Font()->SetStyle(TFontStyles());
    c->Brush()->SetColor(clBlack);
    // The arrowhead is drawn first, then the shaft from the same start point to its tip.
    DrawArrowHead(c->Handle(), 230, 260, 300, 260, 12);
    MoveToEx(c->Handle(), 230, 260, nullptr);
    LineTo(c->Handle(), 300, 260);
    DrawDiamond(c->Handle(), 330, 260, 8);
    DrawTextDC(c->Handle(), 0, clWindowText, TRect(230, 280, 510, 325),
               u"\u0163<p>HTML-like: <strong>strong</strong>, <em>em</em>, <sl>sl</sl>, <mk>mk</mk>, "
               u"<font color='008000'>green</font>",
               DT_WORDBREAK);

    // The output folder is created first, since saving does not create it.
    std::filesystem::create_directories(AMBRELON_TEST_OUTPUT);
    const UnicodeString path = UnicodeString(AMBRELON_TEST_OUTPUT) + u"/zm_controls_sample.png";
    ASSERT_TRUE(pal::SaveBitmapAsPng(b.Handle(), path));
    // A file over 1000 bytes shows the picture was really encoded, not just an empty file.
    EXPECT_TRUE(std::filesystem::file_size(path.utf8()) > 1000);
}
