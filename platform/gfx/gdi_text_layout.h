#pragma once
// Line layout of DrawTextW, in steps: prefix characters, paragraphs wrapped at blanks, long words
// broken, ellipses.
//
// Lines end at CR, LF or CR LF (not with DT_SINGLELINE, where they are ordinary characters).
// With DT_WORDBREAK a line breaks after the last blank that lets the words before it fit the
// rectangle's width; the blanks at a break are neither drawn nor measured, and only those: a line
// that fits keeps its blanks. A word longer than the whole width:
//  - without DT_EDITCONTROL is not broken: it stands alone on its line and runs past the right
//    edge (clipped unless DT_NOCLIP), and DT_CALCRECT widens the rectangle to it;
//  - with DT_EDITCONTROL it is broken after the last character that fits (at least one character
//    per line), as a multi-line edit control wraps it, so DT_CALCRECT keeps the width.
// The ellipsis flags shorten a line that is wider than the rectangle: DT_END_ELLIPSIS and
// DT_WORD_ELLIPSIS replace its end by "...", DT_PATH_ELLIPSIS the end of the part before the last
// '\' or '/' (keeping the file name), falling back to the end when that is not enough.
// DT_END_ELLIPSIS does so only at the end of the string: a line before it that does not fit (a
// long word in wrapped text) is cut without an ellipsis.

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
    size_t begin = 0;   // the line's characters in the text after prefix handling
    size_t end = 0;
    bool shortened = false; // an ellipsis replaced part of it
};

// Lays out text for a width (ignored without DT_WORDBREAK) under the DrawTextW flags.
std::vector<TextLine> LayoutText(const LOGFONTW& font, std::u16string_view text, int width, UINT format,
                                 int tabLength);
// The text as DrawTextW shows it after an ellipsis (for DT_MODIFYSTRING): the source with each
// shortened line's characters replaced by what is drawn, prefixes kept.
std::u16string DisplayedText(std::u16string_view text, UINT format, const std::vector<TextLine>& lines);

} // namespace pal
