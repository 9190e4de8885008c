#pragma once
// The drawing helpers shared by every painted control: fast fills by opaque text output (the
// background colour set and zero characters drawn opaquely, so no GDI object is made per call),
// colour arithmetic, gradients, borders, the column-chooser glyph, tree lines, and the front end
// through which grid and plan texts are drawn.

#include "platform/gfx/graphics.h"
#include "zm/controls/utf_text.h"

class ZM_Colors;
class Smp_Node;

void FastFillRect(TCanvas* canvas, const TRect& rect, TColor color);
void FastFillRect(HDC hdc, const TRect& rect, TColor color);
void FastFillRect(HDC hdc, int left, int top, int right, int bottom, TColor color);
// Fills (x1, y, x2, y + 1).
void FastHorzLine(TCanvas* canvas, int x1, int y, int x2, TColor color);
void FastHorzLine(HDC hdc, int x1, int y, int x2, TColor color);
// Fills (x, y1, x + 1, y2).
void FastVertLine(TCanvas* canvas, int x, int y1, int y2, TColor color);
void FastVertLine(HDC hdc, int x, int y1, int y2, TColor color);
// WM_NCCALCSIZE of a control whose BorderWidth is a frame of its window, as in the class library:
// after the default handling the border comes off the proposed client area.
void TakeBorderOffClient(WPARAM calcValidRects, LPARAM params, int borderWidth);
// A one-pixel frame as four fills.
void DrawRectangle(HDC hdc, const TRect& rect, TColor color);
// A filled diamond with the current pen and brush.
void DrawDiamond(HDC hdc, int x, int y, int r);
// A filled triangle at the tip (x2, y2) of the line from (x1, y1); nothing when the points are equal.
void DrawArrowHead(HDC hdc, int x1, int y1, int x2, int y2, int size);

// Each channel plus delta, clamped to 0..255 (system colours resolved first).
TColor OffsetColor(TColor color, int delta);
// Each channel c + percent * (255 - c) / 100, truncating, clamped.
TColor OffsetColorPrct(TColor color, int percent);
// Each channel (a + b) / 2 + delta, clamped.
TColor MixColors(TColor a, TColor b, int delta);
// The resolved colour with red and blue exchanged.
TColor BgrToRgb(TColor color);

// 14 horizontal bands from top towards bottom (the bottom colour itself is never reached).
void DrawGradient(HDC hdc, const TRect& rect, TColor top, TColor bottom);
// The same along x.
void DrawGradientVert(TCanvas* canvas, const TRect& rect, TColor left, TColor right);
// Upper half hi to lo, lower half mid to lo.
void DrawGlass(TCanvas* canvas, const TRect& rect, TColor hi, TColor mid, TColor lo);
// Header cells: top and left in HeaderBorderHi, bottom and right in HeaderBorderLo; other cells
// only bottom and right in LineColor.
void DrawBorders(HDC hdc, const TRect& rect, ZM_Colors* colors, bool header);
void DrawColumnGlyph(TCanvas* canvas, const TRect& rect, bool pressed);
void DrawColumnButton(TCanvas* canvas, const TRect& rect, bool pressed, ZM_Colors* colors);

// Tree rows: the text indent, a hit test of the sign, and the connector lines of one row.
int GetNodeOffset(Smp_Node* node, int baseLevel, bool withSign);
bool IsTreeClicked(Smp_Node* node, int baseLevel, int x);
void DrawTreeStructure(HDC hdc, TRect row, Smp_Node* node, Smp_Node* nextRowNode, Smp_Node* topNode,
                       bool firstRow, int yOffset, bool grayPen);

// Draws or measures a cell text (plain, or HTML-like after U+0163) in the rectangle less
// margin / 2 at the sides and 2 at top and bottom; returns the text height plus 4.
int DrawTextDC(HDC hdc, int margin, TColor color, const TRect& rect, const UnicodeString& text, long flags);
