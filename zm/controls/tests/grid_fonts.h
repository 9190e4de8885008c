#pragma once
// The grids' class-wide font and text-element tables for a test: Tahoma 8 in every entry (lines
// of 13 px, characters of 7 px), set while the object lives.

#include "zm/controls/zm_standard_grid.h"

class ScopedGridFonts
{
public:
    ScopedGridFonts()
    {
        for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
        {
            m_fonts[i].SetName(u"Tahoma");
            m_fonts[i].SetSize(8);
            m_table[i] = ZM_FONT{&m_fonts[i], 13, 7};
        }
        ZM_standard_grid::DefaultFontTable = m_table;
        ZM_standard_grid::DefaultTextElemTable = default_text_elem;
    }
    ~ScopedGridFonts()
    {
        ZM_standard_grid::DefaultFontTable = nullptr;
        ZM_standard_grid::DefaultTextElemTable = nullptr;
    }
    ScopedGridFonts(const ScopedGridFonts&) = delete;
    ScopedGridFonts& operator=(const ScopedGridFonts&) = delete;

private:
    TFont m_fonts[DEFAULT_FONT_ELEM_COUNT];
    ZM_FONT m_table[DEFAULT_FONT_ELEM_COUNT];
};
