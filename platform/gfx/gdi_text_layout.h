#pragma once
// Line layout of DrawTextW.
//
// Lines end at CR, LF or CR LF (not with DT_SINGLELINE, where they are ordinary characters).
// With DT_WORDBREAK a line breaks after the last blank that lets the words before it fit the
// rectangle's width; the blanks at a break are neither drawn nor measured. A word longer than the
// whole width:
//  - without DT_EDITCONTROL is not broken: it stands alone on its line and runs past the right
//    edge (clipped unless DT_NOCLIP), and DT_CALCRECT widens the rectangle to it;
//  - with DT_EDITCONTROL it is broken after the last character that fits (at least one character
//    per line), as a multi-line edit control wraps it, so DT_CALCRECT keeps the width.
// The ellipsis flags shorten a line that is wider than the rectangle: DT_END_ELLIPSIS and
// DT_WORD_ELLIPSIS replace its end by "...", DT_PATH_ELLIPSIS the end of the part before the last
// '\' or '/' (keeping the file name), falling back to the end when that is not enough.

#include <string>
#include <vector>

#include "platform/gfx/font_engine.h"

namespace pal
{

struct TextLine
{
    std::u16string text;
    std::vector<int> advances; // per code unit, tabs expanded
    int width = 0;
    int underline = -1; // index of the prefixed character, -1 for none
};

// Lays out text for a width (ignored without DT_WORDBREAK) under the DrawTextW flags.
std::vector<TextLine> LayoutText(const LOGFONTW& font, std::u16string_view text, int width, UINT format,
                                 int tabLength);

} // namespace pal
