#pragma once
// The font and colour tables of the grids: text elements (a name, a font index and two colours),
// prepared fonts with their line height and average character width, and font descriptions.

#include "platform/gfx/graphics.h"

struct TEXT_ELEM
{
    const char* name; // Windows-1250
    int reserved;     // 0 in every row, not read
    int fontIndex;    // into the grid's ZM_FONT table
    TColor fontColor; // text
    TColor backColor; // background
};

struct ZM_FONT
{
    TFont* font;
    int height;    // text height from the font's metrics: the line height of row arithmetic
    int charWidth; // average character width: the horizontal margin of cell texts
};

struct FONTS_ELEM
{
    const char* name; // face, Windows-1250
    int size;         // points
    uint8_t charset;
    uint8_t pitch; // TFontPitch
    int style;     // 1 bold, 2 italic, 4 underline, 8 strike-out
};

constexpr int DEFAULT_TEXT_ELEM_COUNT = 20;
constexpr int DEFAULT_FONT_ELEM_COUNT = 12;

// One shared, writable table: changing an element changes every grid that uses it.
extern TEXT_ELEM default_text_elem[DEFAULT_TEXT_ELEM_COUNT];
extern const FONTS_ELEM default_font_elem[DEFAULT_FONT_ELEM_COUNT];
