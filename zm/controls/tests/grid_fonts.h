#pragma once
// The grids' font table for tests and benchmarks: every entry Tahoma 8 with the given line height
// and character width, installed as the grids' default font and text-element tables while the
// object lives (keep it alive longer than the grids).

#include "zm/controls/zm_standard_grid.h"

class GridFontTable
{
public:
    explicit GridFontTable(int lineHeight = 13, int charWidth = 7)
    {
        for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
        {
            m_fonts[i].SetName(u"Tahoma");
            m_fonts[i].SetSize(8);
            m_table[i] = ZM_FONT{&m_fonts[i], lineHeight, charWidth};
        }
        ZM_standard_grid::DefaultFontTable = m_table;
        ZM_standard_grid::DefaultTextElemTable = default_text_elem;
    }
    ~GridFontTable()
    {
        ZM_standard_grid::DefaultFontTable = nullptr;
        ZM_standard_grid::DefaultTextElemTable = nullptr;
    }
    GridFontTable(const GridFontTable&) = delete;
    GridFontTable& operator=(const GridFontTable&) = delete;

private:
    TFont m_fonts[DEFAULT_FONT_ELEM_COUNT];
    ZM_FONT m_table[DEFAULT_FONT_ELEM_COUNT];
};
