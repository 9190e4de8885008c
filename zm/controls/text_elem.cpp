/*
 * Fills the two default tables declared in the header: twenty text elements and twelve font
 * descriptions. Each text element's font index lies in 0 to 11 and every index in that range is
 * used at least once, so the indices line up with the twelve font rows by position. The text
 * element table is left writable while the font table is const.
 */
#include "zm/controls/text_elem.h"

// Casts the numeric literals of the table to TColor so they sit beside system colour constants
// such as clHighlight; it is undefined right after the table so the short name stays local.
#define C(v) static_cast<TColor>(v)

// Names in Windows-1250.
TEXT_ELEM default_text_elem[DEFAULT_TEXT_ELEM_COUNT] = {
    {"Markowany tekst", 0, 0, clHighlightText, clHighlight},
    {"Nag\xB3\xF3wek tabeli", 0, 2, clBtnText, clBtnFace},
    {"Nak\xB3"
     "ad zablokowany",
     0, 7, C(0x000000), C(0xFFFFFF)},
    {"Pole aktywne", 0, 0, C(0x000000), clHighlight},
    {"Pole wyr\xF3\xBFnione", 0, 0, C(0x000000), C(0xC0C0C0)},
    {"Nazwa elementu", 0, 6, C(0x0000FF), C(0xFFFFFF)},
    {"Opis opcji", 0, 0, C(0x000000), C(0xFFFFFF)},
    {"Pole edytowane", 0, 0, C(0x000000), C(0x80FFFF)},
    {"Pole niedost\xEApne", 0, 0, C(0x000000), C(0xFAF1E9)},
    {"Pole podstawowe", 0, 0, C(0x000000), C(0xFFFFFF)},
    {"Tekst sta\xB3y", 0, 0, C(0x000000), C(0xFFFFFF)},
    {"Teksty przegl\xB9"
     "dane",
     0, 3, C(0x000000), C(0xFFFFFF)},
    {"Zak\xB3"
     "adka aktywna",
     0, 1, C(0x0000FF), clBtnFace},
    {"Zak\xB3"
     "adka nieaktywna",
     0, 1, C(0x000000), clBtnFace},
    {"Nazwa grupy", 0, 5, C(0xFF0000), C(0xFFFFFF)},
    {"Nazwa rozdzia\xB3u", 0, 4, C(0x008000), C(0xFFFFFF)},
    {"Notatka", 0, 8, C(0x000000), C(0xFFFFFF)},
    {"Nazwa kosztorysu", 0, 9, C(0xFF00FF), C(0xFFFFFF)},
    {"Inspektor nadzoru", 0, 10, C(0x808080), C(0xFFFFFF)},
    {"Komentarz", 0, 11, C(0x000000), C(0xFFFFFF)},
};

#undef C

// Each row gives a face, a size in points, a charset, a pitch and a style mask; with the header's
// bits, style 1 rows are bold, the style 2 row is italic and the style 8 row is struck out.
const FONTS_ELEM default_font_elem[DEFAULT_FONT_ELEM_COUNT] = {
    {"Tahoma", 8, 238, 0, 0}, {"Tahoma", 8, 238, 0, 0}, {"Tahoma", 8, 238, 0, 0},
    {"Tahoma", 8, 238, 0, 0}, {"Arial", 10, 238, 0, 1}, {"Arial", 10, 238, 0, 1},
    {"Arial", 10, 238, 0, 1}, {"Tahoma", 8, 238, 0, 2}, {"Courier New", 9, 238, 2, 0},
    {"Arial", 10, 238, 0, 1}, {"Tahoma", 8, 238, 0, 8}, {"Tahoma", 8, 238, 0, 0},
};
