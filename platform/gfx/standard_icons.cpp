// The system's standard icons, drawn in the classic look: hard edges, flat colours, a shadow under
// the error sign and speech balloons for questions and information.

#include <cmath>

#include "platform/gfx/icon.h"

namespace pal
{

namespace
{

void Rgb(cairo_t* cr, int r, int g, int b)
{
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

void Box(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
}

// Outlines are filled shapes with the face filled one pixel inside: hard-edged strokes of curves
// leave gaps.
void Error(cairo_t* cr)
{
    Rgb(cr, 128, 128, 128);
    Ellipse(cr, 17.5, 17.5, 13.5, 13.5);
    cairo_fill(cr);
    Rgb(cr, 128, 0, 0);
    Ellipse(cr, 15.5, 15.5, 14.6, 14.6);
    cairo_fill(cr);
    Rgb(cr, 255, 0, 0);
    Ellipse(cr, 15.5, 15.5, 13, 13);
    cairo_fill(cr);
    Rgb(cr, 255, 255, 255);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 10, 10);
    cairo_line_to(cr, 21, 21);
    cairo_move_to(cr, 21, 10);
    cairo_line_to(cr, 10, 21);
    cairo_stroke(cr);
}

void Warning(cairo_t* cr)
{
    Rgb(cr, 0, 0, 0);
    Triangle(cr, 15.5, -0.8, 31.9, 29.9, -0.9, 29.9);
    cairo_fill(cr);
    Rgb(cr, 255, 255, 0);
    Triangle(cr, 15.5, 3, 29.3, 28.5, 1.7, 28.5);
    cairo_fill(cr);
    // The exclamation mark, narrowing downwards.
    Rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 13.5, 9);
    cairo_line_to(cr, 18, 9);
    cairo_line_to(cr, 17, 21);
    cairo_line_to(cr, 14.5, 21);
    cairo_close_path(cr);
    cairo_fill(cr);
    Box(cr, 14, 23, 17.5, 26.5);
}

// A white speech balloon with its tail to the lower left.
void Balloon(cairo_t* cr)
{
    Rgb(cr, 0, 0, 0);
    Ellipse(cr, 16, 12, 15.6, 11.6);
    Triangle(cr, 7.5, 17.5, 4.5, 31.9, 17.8, 21.2);
    cairo_fill(cr);
    Rgb(cr, 255, 255, 255);
    Ellipse(cr, 16, 12, 14, 10);
    Triangle(cr, 9, 19, 6.5, 28.5, 15.5, 20.5);
    cairo_fill(cr);
}

void Question(cairo_t* cr)
{
    Balloon(cr);
    Rgb(cr, 0, 0, 255);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 16, 8.5, 4, M_PI, 2.3 * M_PI);
    cairo_line_to(cr, 16, 13.5);
    cairo_line_to(cr, 16, 16);
    cairo_stroke(cr);
    Box(cr, 14.5, 17.5, 17.5, 20.5);
}

void Information(cairo_t* cr)
{
    Balloon(cr);
    Rgb(cr, 0, 0, 255);
    Box(cr, 14, 3, 18, 7);
    Box(cr, 14, 9, 18, 19);
    Box(cr, 12, 9, 14, 11);
    Box(cr, 12, 18, 20, 20);
}

// The shield outline from the top middle round to the point at the bottom, inset by d.
void ShieldPath(cairo_t* cr, double d)
{
    cairo_move_to(cr, 16, 1 + 1.2 * d);
    cairo_curve_to(cr, 20, 4 + d, 25, 5 + d, 29 - d, 5 + d);
    cairo_line_to(cr, 29 - d, 14);
    cairo_curve_to(cr, 29 - d, 22, 23, 28 - d, 16, 31 - 1.1 * d);
    cairo_curve_to(cr, 9, 28 - d, 3 + d, 22, 3 + d, 14);
    cairo_line_to(cr, 3 + d, 5 + d);
    cairo_curve_to(cr, 7, 5 + d, 12, 4 + d, 16, 1 + 1.2 * d);
    cairo_close_path(cr);
}

// The elevation shield: quartered blue and yellow in a dark outline.
void Shield(cairo_t* cr)
{
    Rgb(cr, 0, 0, 0);
    ShieldPath(cr, 0);
    cairo_fill(cr);
    ShieldPath(cr, 2);
    cairo_clip(cr);
    Rgb(cr, 0, 64, 192);
    Box(cr, 0, 0, 16, 16);
    Box(cr, 16, 16, 32, 32);
    Rgb(cr, 255, 200, 0);
    Box(cr, 16, 0, 32, 16);
    Box(cr, 0, 16, 16, 32);
    cairo_reset_clip(cr);
}

void Application(cairo_t* cr)
{
    Rgb(cr, 255, 255, 255);
    Box(cr, 2, 4, 30, 28);
    Rgb(cr, 0, 0, 128);
    Box(cr, 2, 4, 30, 9);
    Rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 1.5, 3.5, 29, 25);
    cairo_stroke(cr);
}

} // namespace

bool PaintStandardIcon(int id, cairo_surface_t* surface)
{
    void (*paint)(cairo_t*) = nullptr;
    switch (id)
    {
    case 32512:
        paint = Application;
        break;
    case 32513:
        paint = Error;
        break;
    case 32514:
        paint = Question;
        break;
    case 32515:
        paint = Warning;
        break;
    case 32516:
        paint = Information;
        break;
    case 32518:
        paint = Shield;
        break;
    default:
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return true;
}

} // namespace pal
