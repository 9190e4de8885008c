// Draws the ribbon buttons' icons of the data folder from vector shapes, each at 32 and 16 pixels:
// make_icons FOLDER writes "<key>.png" and "<key>_small.png" there (one file for the default view,
// which the ribbon shows at both sizes).

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

// Shapes are laid out on a 32-unit square; a line is 2 units wide (2 pixels large, 1 small).
constexpr double kLine = 2.0;

struct Rgb
{
    double r, g, b;
};
constexpr Rgb kOutline{0.17, 0.23, 0.29};
constexpr Rgb kBlue{0.18, 0.50, 0.82};
constexpr Rgb kPale{0.87, 0.92, 0.97};
constexpr Rgb kWhite{1.0, 1.0, 1.0};
constexpr Rgb kRed{0.88, 0.33, 0.23};
constexpr Rgb kYellow{0.95, 0.71, 0.20};
constexpr Rgb kGreen{0.30, 0.69, 0.31};
constexpr Rgb kWood{0.95, 0.86, 0.68};

void Color(cairo_t* cr, const Rgb& c)
{
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Fills the current path, then draws its outline.
void FillAndOutline(cairo_t* cr, const Rgb& fill)
{
    Color(cr, fill);
    cairo_fill_preserve(cr);
    Color(cr, kOutline);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2, const Rgb& color)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    Color(cr, color);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
}

void Disc(cairo_t* cr, double x, double y, double radius, const Rgb& color)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    Color(cr, color);
    cairo_fill(cr);
}

// A horizontal arrow from x1 to x2 (the head at x2).
void Arrow(cairo_t* cr, double x1, double x2, double y, const Rgb& color)
{
    const double head = x2 > x1 ? -6 : 6;
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x2 + head / 2, y);
    Color(cr, color);
    cairo_set_line_width(cr, kLine + 1);
    cairo_stroke(cr);
    cairo_move_to(cr, x2, y);
    cairo_line_to(cr, x2 + head, y - 5);
    cairo_line_to(cr, x2 + head, y + 5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void User(cairo_t* cr)
{
    cairo_move_to(cr, 5, 29);
    cairo_curve_to(cr, 5, 21, 10, 18, 16, 18);
    cairo_curve_to(cr, 22, 18, 27, 21, 27, 29);
    cairo_close_path(cr);
    FillAndOutline(cr, kBlue);
    cairo_arc(cr, 16, 10, 6, 0, 2 * M_PI);
    FillAndOutline(cr, kPale);
}

void ImportExport(cairo_t* cr)
{
    // A page with a folded corner, an arrow out of it and one into it.
    cairo_move_to(cr, 4, 3);
    cairo_line_to(cr, 14, 3);
    cairo_line_to(cr, 19, 8);
    cairo_line_to(cr, 19, 29);
    cairo_line_to(cr, 4, 29);
    cairo_close_path(cr);
    FillAndOutline(cr, kWhite);
    Line(cr, 14, 3, 14, 8, kOutline);
    Line(cr, 14, 8, 19, 8, kOutline);
    Arrow(cr, 12, 30, 13, kBlue);
    Arrow(cr, 30, 12, 23, kGreen);
}

void Topics(cairo_t* cr)
{
    // A speech bubble with lines of text.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 25, 8, 4, -M_PI / 2, 0);
    cairo_arc(cr, 25, 18, 4, 0, M_PI / 2);
    cairo_line_to(cr, 16, 22);
    cairo_line_to(cr, 8, 29);
    cairo_line_to(cr, 10, 22);
    cairo_arc(cr, 7, 18, 4, M_PI / 2, M_PI);
    cairo_arc(cr, 7, 8, 4, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    FillAndOutline(cr, kWhite);
    Line(cr, 8, 10, 24, 10, kBlue);
    Line(cr, 8, 16, 19, 16, kBlue);
}

void SetColor(cairo_t* cr)
{
    // A painter's palette with four colours and a thumb hole.
    cairo_move_to(cr, 16, 3);
    cairo_curve_to(cr, 24, 3, 30, 9, 30, 16);
    cairo_curve_to(cr, 30, 22, 26, 23, 23, 22);
    cairo_curve_to(cr, 20, 21, 18, 24, 20, 27);
    cairo_curve_to(cr, 21, 29, 19, 30, 16, 30);
    cairo_curve_to(cr, 8, 30, 2, 24, 2, 16);
    cairo_curve_to(cr, 2, 9, 8, 3, 16, 3);
    cairo_close_path(cr);
    FillAndOutline(cr, kWood);
    Disc(cr, 9, 13, 3, kRed);
    Disc(cr, 16, 9, 3, kYellow);
    Disc(cr, 23, 12, 3, kGreen);
    Disc(cr, 9, 21, 3, kBlue);
}

void DefaultState(cairo_t* cr)
{
    // A house: the view one comes home to.
    cairo_rectangle(cr, 8, 15, 16, 14);
    FillAndOutline(cr, kWhite);
    cairo_move_to(cr, 3, 16);
    cairo_line_to(cr, 16, 4);
    cairo_line_to(cr, 29, 16);
    cairo_close_path(cr);
    FillAndOutline(cr, kRed);
    cairo_rectangle(cr, 14, 21, 5, 8);
    FillAndOutline(cr, kBlue);
}

bool Write(const std::string& path, int size, const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 32.0, size / 32.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    draw(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct
    {
        const char* key;
        void (*draw)(cairo_t*);
        bool small;
    } icons[] = {{"btn_user", User, true},
                 {"btn_import_export", ImportExport, true},
                 {"btn_topics", Topics, true},
                 {"btn_set_color", SetColor, true},
                 {"btn_default_state", DefaultState, false}};
    bool ok = true;
    for (const auto& icon : icons)
    {
        ok = Write(folder + icon.key + ".png", 32, icon.draw) && ok;
        if (icon.small) ok = Write(folder + icon.key + "_small.png", 16, icon.draw) && ok;
    }
    return ok ? 0 : 1;
}
