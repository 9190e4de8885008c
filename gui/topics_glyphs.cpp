/*
 * Builds the topics window's two image lists from glyphs drawn with cairo at run time. Each glyph
 * is a painter callback. MakeList runs the callbacks in order, each in its own square cell of one
 * ARGB strip, encodes the strip to PNG in memory and adds it in one call to a new TcxImageList of
 * that cell size. A glyph's index in the list is therefore its place in the vector. The shape
 * helpers draw on a 16-unit grid scaled by u, so the same shapes serve the 16- and 20-pixel lists.
 */
#include "gui/topics_glyphs.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/dx/cx_image_list.h"
#include "platform/gfx/png_image.h"

namespace
{

using GlyphPainter = std::function<void(cairo_t* cr, double s)>;

void Rgb(cairo_t* cr, int rgb)
{
    // Splits 0xRRGGBB into cairo's 0..1 channels: 0xFF8000 gives 1, about 0.5 and 0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// A filled polygon through points given in units of u from (x, y).
void FillPolygon(cairo_t* cr, double u, std::initializer_list<std::pair<double, double>> points, double x = 0,
                 double y = 0)
{
    // The first point starts the path and the rest extend it; an empty list fills nothing.
    bool first = true;
    for (const auto& [px, py] : points)
    {
        if (first)
            cairo_move_to(cr, x + px * u, y + py * u);
        else
            cairo_line_to(cr, x + px * u, y + py * u);
        first = false;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Disc(cairo_t* cr, double x, double y, double r)
{
    // Fills a full circle; the fill uses up the path, so the next shape starts a new one.
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length)
{
    // cairo hands the PNG over in chunks; each one is appended and success is always reported, so
    // the whole file ends up in the string.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The glyphs side by side on one transparent strip, handed to the list as one PNG.
TcxImageList* MakeList(TComponent* owner, int size, const std::vector<GlyphPainter>& glyphs)
{
    auto* list = make<TcxImageList>(owner);
    list->SetSize(size, size);
    const int count = static_cast<int>(glyphs.size());
    // One strip count cells wide; a new cairo image surface is fully transparent.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size * count, size);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < count; ++i)
    {
        cairo_save(cr);
        // Each glyph draws at 0..size: the translate moves it into its cell, and the clip keeps
        // strokes and arcs that overshoot out of the neighbouring cells.
        cairo_translate(cr, i * size, 0);
        cairo_rectangle(cr, 0, 0, size, size);
        cairo_clip(cr);
        // Round caps and joins are set for every glyph, so the lines of Cross, Turn and SortMark
        // end rounded.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The painters ignore the size passed here and use the u they captured.
        glyphs[static_cast<size_t>(i)](cr, size);
        // restore drops the translate, the clip and any colour or line width a painter set, so the
        // next cell starts from the settings above.
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    std::string png;
    // The strip is encoded as PNG into memory, and the surface is freed before the list loads it.
    cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_surface_destroy(surface);
    TPngImage image;
    image.LoadFromBuffer(png.data(), png.size());
    list->AddPng(&image);
    return list;
}

// A camera: body, lens and the finder bump; u is the glyph size / 16.
void Camera(cairo_t* cr, double u, double x, double y)
{
    Rgb(cr, 0x3B6EA5);
    cairo_rectangle(cr, x + 1 * u, y + 4.5 * u, 12 * u, 8 * u);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 4.5 * u, y + 2.5 * u, 4.5 * u, 2.5 * u);
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF);
    Disc(cr, x + 7 * u, y + 8.5 * u, 2.8 * u);
    Rgb(cr, 0x1F3F66);
    Disc(cr, x + 7 * u, y + 8.5 * u, 1.6 * u);
}

// Two arrows turning around (x, y), in green.
void Turn(cairo_t* cr, double u, double x, double y, double r)
{
    Rgb(cr, 0x2E9A3E);
    cairo_set_line_width(cr, 1.6 * u);
    cairo_new_path(cr);
    // On screen, cairo angles grow clockwise, so 1.1π..1.9π is the upper arc and 0.1π..0.9π the
    // lower. new_path before each arc keeps cairo_arc from joining it to the last point with a
    // line. x, y and r are pixels, not units.
    cairo_arc(cr, x, y, r, M_PI * 1.1, M_PI * 1.9);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, M_PI * 0.1, M_PI * 0.9);
    cairo_stroke(cr);
    // Each arrowhead sits at the clockwise end of its arc, so both arrows turn the same way.
    const double ax = x + r * std::cos(M_PI * 1.9), ay = y + r * std::sin(M_PI * 1.9);
    FillPolygon(cr, u, {{1.8, -0.4}, {-0.2, 1.8}, {-1.2, -1.4}}, ax, ay);
    const double bx = x + r * std::cos(M_PI * 0.9), by = y + r * std::sin(M_PI * 0.9);
    FillPolygon(cr, u, {{-1.8, 0.4}, {0.2, -1.8}, {1.2, 1.4}}, bx, by);
}

void Cross(cairo_t* cr, double u, int rgb, double width)
{
    Rgb(cr, rgb);
    cairo_set_line_width(cr, width * u);
    cairo_move_to(cr, 4.5 * u, 4.5 * u);
    cairo_line_to(cr, 11.5 * u, 11.5 * u);
    cairo_move_to(cr, 11.5 * u, 4.5 * u);
    cairo_line_to(cr, 4.5 * u, 11.5 * u);
    cairo_stroke(cr);
}

void Pen(cairo_t* cr, double u)
{
    cairo_save(cr);
    // The pen is drawn along the x axis around the cell centre and turned 45 degrees, so every
    // shape below, FillPolygon's included, comes out tilted; restore undoes the turn.
    cairo_translate(cr, 8 * u, 8 * u);
    cairo_rotate(cr, -M_PI / 4);
    Rgb(cr, 0xE8A33A);
    cairo_rectangle(cr, -5 * u, -1.6 * u, 8.5 * u, 3.2 * u);
    cairo_fill(cr);
    Rgb(cr, 0xD05050);
    cairo_rectangle(cr, 3.5 * u, -1.6 * u, 2 * u, 3.2 * u);
    cairo_fill(cr);
    Rgb(cr, 0xF2D7A8);
    FillPolygon(cr, u, {{-5, -1.6}, {-7.5, 0}, {-5, 1.6}});
    Rgb(cr, 0x404040);
    FillPolygon(cr, u, {{-6.6, -0.6}, {-7.5, 0}, {-6.6, 0.6}});
    cairo_restore(cr);
}

void Bubble(cairo_t* cr, double u)
{
    Rgb(cr, 0x5B8BC9);
    // The tail point (4, 14) reaches below the body's bottom edge at 11.
    FillPolygon(cr, u, {{2, 3}, {14, 3}, {14, 11}, {7, 11}, {4, 14}, {4.5, 11}, {2, 11}});
    Rgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 4 * u, 5.2 * u, 8 * u, 1.2 * u);
    cairo_rectangle(cr, 4 * u, 7.8 * u, 6 * u, 1.2 * u);
    cairo_fill(cr);
}

void List(cairo_t* cr, double u)
{
    for (int i = 0; i < 3; ++i)
    {
        // Rows at 3.5, 7.5 and 11.5 units.
        const double y = (3.5 + 4 * i) * u;
        Rgb(cr, 0x3B6EA5);
        cairo_rectangle(cr, 2 * u, y, 2.2 * u, 2.2 * u);
        cairo_fill(cr);
        Rgb(cr, 0x707070);
        cairo_rectangle(cr, 5.5 * u, y + 0.4 * u, 8.5 * u, 1.4 * u);
        cairo_fill(cr);
    }
}

// An arrow up (or down) beside three bars of growing length.
void SortMark(cairo_t* cr, double u, bool down)
{
    Rgb(cr, 0x3B6EA5);
    cairo_set_line_width(cr, 1.6 * u);
    const double top = 3 * u, bottom = 13 * u, x = 4.5 * u;
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x, bottom);
    cairo_stroke(cr);
    // The head points down for a descending mark and up otherwise, its tip 0.5 units past the end
    // of the shaft.
    const double tip = down ? bottom + 0.5 * u : top - 0.5 * u,
                 back = down ? bottom - 3.5 * u : top + 3.5 * u;
    // These points are already in pixels, so the unit is 1.
    FillPolygon(cr, 1, {{x, tip}, {x - 3 * u, back}, {x + 3 * u, back}});
    Rgb(cr, 0x707070);
    for (int i = 0; i < 3; ++i)
    {
        // The bars shrink downwards for a descending mark and grow otherwise: with u = 1 and down,
        // they are 6.9, 4.6 and 2.3 pixels long.
        const double length = (down ? 3 - i : i + 1) * 2.3 * u;
        cairo_rectangle(cr, 8.5 * u, (3.5 + 3.6 * i) * u, length, 1.6 * u);
    }
    cairo_fill(cr);
}

void Plus(cairo_t* cr, double u, bool minus)
{
    Rgb(cr, minus ? 0xC8453C : 0x2E9A3E);
    Disc(cr, 8 * u, 8 * u, 6.5 * u);
    Rgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 4.5 * u, 7.1 * u, 7 * u, 1.8 * u);
    // Only the plus gets the vertical bar; one fill paints both bars.
    if (!minus) cairo_rectangle(cr, 7.1 * u, 4.5 * u, 1.8 * u, 7 * u);
    cairo_fill(cr);
}

void Eye(cairo_t* cr, double u)
{
    Rgb(cr, 0x3B6EA5);
    cairo_save(cr);
    cairo_translate(cr, 8 * u, 8 * u);
    // The arc is built under a y scale of 0.55, which makes an ellipse 14 units wide and 7.7 tall;
    // cairo keeps paths in device space, so filling after restore keeps that shape.
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, 7 * u, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    Rgb(cr, 0xFFFFFF);
    Disc(cr, 8 * u, 8 * u, 2.9 * u);
    Rgb(cr, 0x1F3F66);
    Disc(cr, 8 * u, 8 * u, 1.6 * u);
}

void Gear(cairo_t* cr, double u)
{
    Rgb(cr, 0x707070);
    for (int i = 0; i < 8; ++i)
    {
        cairo_save(cr);
        cairo_translate(cr, 8 * u, 8 * u);
        // Eight teeth, one every 45 degrees, each reaching from 4 to 7 units out; the body disc of
        // radius 5 covers their inner ends.
        cairo_rotate(cr, i * M_PI / 4);
        cairo_rectangle(cr, -1.3 * u, -7 * u, 2.6 * u, 3 * u);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Disc(cr, 8 * u, 8 * u, 5 * u);
    Rgb(cr, 0xFFFFFF);
    Disc(cr, 8 * u, 8 * u, 2 * u);
}

void Tag(cairo_t* cr, double u)
{
    Rgb(cr, 0xE8A33A);
    FillPolygon(cr, u, {{2, 2}, {8.5, 2}, {14.5, 8}, {8, 14.5}, {2, 8.5}});
    Rgb(cr, 0xFFFFFF);
    Disc(cr, 5.2 * u, 5.2 * u, 1.4 * u);
}

void Funnel(cairo_t* cr, double u, bool restricted)
{
    Rgb(cr, 0x3B6EA5);
    FillPolygon(cr, u, {{1.5, 2.5}, {14.5, 2.5}, {9.5, 8}, {9.5, 13.5}, {6.5, 12}, {6.5, 8}});
    // A restricted set adds the orange dot at the lower right.
    if (!restricted) return;
    Rgb(cr, 0xE8A33A);
    Disc(cr, 12.5 * u, 12 * u, 3 * u);
}

} // namespace

namespace topics_glyphs
{

TcxImageList* MakeSmallImages(TComponent* owner)
{
    // The order of the painters sets the indexes declared for MakeSmallImages, from 0 (clear
    // filter) to 8 (sorted ascending).
    const double u = 1.0;
    return MakeList(
        owner, 16,
        {[=](cairo_t* cr, double) { Cross(cr, u, 0x808080, 2.0); }, [=](cairo_t* cr, double) { Pen(cr, u); },
         [=](cairo_t* cr, double) { Bubble(cr, u); }, [=](cairo_t* cr, double) { Camera(cr, u, 1, 0); },
         [=](cairo_t* cr, double)
         {
             // The replace-view glyph: the camera at 0.8 size plus the turning arrows at the lower
             // right.
             Camera(cr, u * 0.8, 0, 0);
             Turn(cr, u, 11, 11, 3.6);
         },
         [=](cairo_t* cr, double) { List(cr, u); }, [=](cairo_t* cr, double) { Cross(cr, u, 0xC8453C, 2.4); },
         [=](cairo_t* cr, double) { SortMark(cr, u, true); },
         [=](cairo_t* cr, double) { SortMark(cr, u, false); }});
}

TcxImageList* MakeNormalImages(TComponent* owner)
{
    // The 16-pixel drawings scaled to 20 pixels.
    const double u = 20.0 / 16.0;
    // The order of the painters sets the indexes declared for MakeNormalImages.
    return MakeList(
        owner, 20,
        {[=](cairo_t* cr, double) { Camera(cr, u, 1.5, 0); },
         [=](cairo_t* cr, double)
         {
             Camera(cr, u * 0.8, 0, 0);
             // Turn takes pixels, so its centre and radius are scaled here by hand: 14, 14, 4.4
             // here against 11, 11, 3.6 in the 16-pixel list.
             Turn(cr, u, 14, 14, 4.4);
         },
         [=](cairo_t* cr, double) { Bubble(cr, u); }, [=](cairo_t* cr, double) { Plus(cr, u, false); },
         [=](cairo_t* cr, double) { Plus(cr, u, true); }, [=](cairo_t* cr, double) { List(cr, u); },
         [=](cairo_t* cr, double) { Eye(cr, u); }, [=](cairo_t* cr, double) { Gear(cr, u); },
         [=](cairo_t* cr, double) { Tag(cr, u); }, [=](cairo_t* cr, double) { SortMark(cr, u, false); },
         [=](cairo_t* cr, double) { Funnel(cr, u, false); },
         [=](cairo_t* cr, double) { Funnel(cr, u, true); }});
}

} // namespace topics_glyphs
