// The gallery of the plugin's windows: the picture view with a landscape and a portrait snapshot,
// the check-box glyph sets of the grids, and the in-house toolbar buttons painted by the theme in each of the
// viewer's three themes (at rest, hot, hot on the drop-down part, pressed), written into a folder for a
// person to look at. Usage: gui_gallery [FOLDER] (default: the build folder's "gallery/gui"), --help.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "gui/form_checkboxes.h"
#include "gui/gallery/dialog_gallery.h"
#include "gui/gallery/edit_lists_gallery.h"
#include "gui/picture_view.h"
#include "platform/controls/forms.h"
#include "platform/dx/dx_png_image.h"
#include "platform/gfx/image_list.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/png_fixture.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"
#include "sdk/update_design.h"
#include "sdk/viewer_api.h"
#include "zm/controls/gallery/gallery_arguments.h"
#include "zm/controls/gallery/gallery_glyphs.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_draw.h"

namespace
{

// Read by GuiColor and GuiTheme. Set by ThemedButtons and by the callback given to DialogPictures.
int g_theme = 0;

// The viewer's interface colours of a theme, roughly as its ribbon shows them.
int32_t GuiColor(void*, int32_t index)
{
    static const int32_t dark[] = {0x444444, 0x383838, 0x505050, 0x2B2B2B, 0x5A5A5A, 0x262626};
    static const int32_t blue[] = {0xF7E4D5, 0xEBD2BF, 0xFFF0E3, 0xE9D4C2, 0xFFFFFF, 0xC09A7D};
    static const int32_t white[] = {0xF3F3F3, 0xE6E6E6, 0xFFFFFF, 0xEEEEEE, 0xFFFFFF, 0xC6C6C6};
    // 2 selects dark, 1 selects blue, and any other value selects white.
    const int32_t* table = g_theme == 2 ? dark : g_theme == 1 ? blue : white;
    // Indexes outside 0 to 5 fall back to entry 0, e.g. index 9 returns table[0].
    return index >= 0 && index < 6 ? table[index] : table[0];
}

int32_t GuiTheme(void*)
{
    return g_theme;
}

// A snapshot of a model view as a PNG: a shaded sky, a ground plane and a few boxes in perspective.
std::string Snapshot(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.70, 0.88);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.95, 0.97);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // u is a tenth of the shorter side. For 960×540 this gives u = 54, with the ground centre at
    // (480, 334.8).
    const double u = std::min(width, height) / 10.0;
    const double cx = width / 2.0, cy = height * 0.62;
    cairo_set_source_rgb(cr, 0.80, 0.82, 0.78);
    // A diamond ground plane: left and right corners 4.5u to either side at cy + 1.2u, top corner
    // at cy − 0.8u, bottom corner at cy + 3.2u.
    cairo_move_to(cr, cx - 4.5 * u, cy + 1.2 * u);
    cairo_line_to(cr, cx, cy - 0.8 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy + 1.2 * u);
    cairo_line_to(cr, cx, cy + 3.2 * u);
    cairo_close_path(cr);
    cairo_fill(cr);
    struct Box
    {
        double x, y, h, r, g, b;
    };
    const Box boxes[] = {{-1.6, 0.3, 2.6, 0.80, 0.45, 0.30},
                         {0.4, -0.2, 3.6, 0.35, 0.55, 0.75},
                         {1.8, 0.9, 1.6, 0.55, 0.70, 0.40}};
    for (const Box& b : boxes)
    {
        // Each box stands on the point (cx + x·u, cy + y·u), with faces 0.9u wide and h·u tall.
        const double x = cx + b.x * u, y = cy + b.y * u, w = 0.9 * u, h = b.h * u;
        // Fills the parallelogram between one base edge and the same edge raised by h.
        auto face = [&](double shade, double x0, double y0, double x1, double y1)
        {
            cairo_set_source_rgb(cr, b.r * shade, b.g * shade, b.b * shade);
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x1, y1 - h);
            cairo_line_to(cr, x0, y0 - h);
            cairo_close_path(cr);
            cairo_fill(cr);
        };
        // The left face gets full colour and the right face 75 percent, giving a lit side and a
        // shaded side.
        face(1.0, x - w, y - w / 2, x, y);
        face(0.75, x, y, x + w, y - w / 2);
        // The top is 25 percent brighter, clamped at 1 so no channel leaves the valid range.
        cairo_set_source_rgb(cr, std::min(1.0, b.r * 1.25), std::min(1.0, b.g * 1.25),
                             std::min(1.0, b.b * 1.25));
        // A rhombus joining the raised corners of both side faces, which closes the box.
        cairo_move_to(cr, x - w, y - w / 2 - h);
        cairo_line_to(cr, x, y - h);
        cairo_line_to(cr, x + w, y - w / 2 - h);
        cairo_line_to(cr, x, y - w - h);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return testkit::SurfacePng(surface);
}

class Gallery
{
public:
    explicit Gallery(const std::filesystem::path& folder) : m_folder(folder)
    {
        // Installed once with the input driver for every handler used by this gallery and the two
        // sub-galleries, and uninstalled in the destructor body before the members go.
        m_script.Install(&m_input);
        MakeImages();
    }
    ~Gallery() { m_script.Uninstall(); }

    // The sub-galleries return their own counts, which are added to this gallery's count.
    void Run()
    {
        PictureViews();
        CheckboxGlyphs();
        for (int theme : {2, 1, 0})
            ThemedButtons(theme);
        m_count += SaveEditListsPictures(m_folder, m_input, m_script);
        // The callback only sets g_theme, so GuiColor and GuiTheme answer for the theme the
        // dialogs are drawn in.
        m_count += DialogPictures(m_folder, m_input, m_script, [](int theme) { g_theme = theme; });
        std::printf("%d pictures in %s\n", m_count, m_folder.string().c_str());
    }

private:
    // The client size is set after the bounds, so the outer size follows the requested client
    // area. The form is shown so it can be captured.
    TForm* Form(int clientWidth, int clientHeight)
    {
        TForm* form = TForm::CreateNew(Application);
        form->SetPosition(poDesigned);
        form->SetBounds(200, 200, 100, 100);
        form->SetClientSize(TPoint(clientWidth, clientHeight));
        form->SetCaption(u"Gallery");
        form->Show();
        return form;
    }
    void Save(TControl* control, const std::string& name)
    {
        m_input.Pump();
        // The client area only: a form's outer size would reach past its bottom edge by its caption.
        const TPoint origin = control->ClientToScreen(TPoint(0, 0));
        const TRect r(origin.x, origin.y, origin.x + control->ClientWidth(),
                      origin.y + control->ClientHeight());
        const std::filesystem::path file = m_folder / (name + ".png");
        if (!testkit::SaveScreenPng(r, UnicodeString(file.u16string())))
            throw std::runtime_error("cannot write " + file.string());
        ++m_count;
    }
    void MakeImages() { m_images = MakeGalleryGlyphs(); }

    // The same 340×240 view is given a wide and a tall snapshot, showing how each is fitted.
    void PictureViews()
    {
        struct Shot
        {
            const char* name;
            int width, height;
        };
        for (const Shot& shot :
             {Shot{"picture_view_landscape", 960, 540}, Shot{"picture_view_portrait", 360, 640}})
        {
            TForm* form = Form(340, 240);
            auto* view = testkit::AddControl<TPictureView>(form, 0, 0, 340, 240);
            TMemoryStream stream;
            const std::string bytes = Snapshot(shot.width, shot.height);
            // The PNG bytes are written into the stream, and LoadPicture reads the picture from
            // it.
            stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
            view->LoadPicture(&stream);
            view->Invalidate();
            Save(view, shot.name);
            // The view's image stream is cleared before the form, and the view with it, is
            // deleted.
            view->SetImageStream(nullptr);
            form->Hide();
            delete form;
        }
    }

    // The four sets (blue, silver, white, black), each on a background of its theme, four times
    // enlarged: unchecked, checked, unchecked hot, checked hot, grayed.
    void CheckboxGlyphs()
    {
        std::unique_ptr<TFormCheckboxes, TObjectDeleter> glyphs(make<TFormCheckboxes>());
        // 22-pixel cells make a sheet of 5 columns by 4 rows, 110×88. At zoom 4 it becomes
        // 440×352.
        const int cell = 22;
        TBitmap sheet(5 * cell, 4 * cell);
        const TColor backs[] = {static_cast<TColor>(0xF7E4D5), static_cast<TColor>(0xEEEAE8), clWhite,
                                static_cast<TColor>(0x383838)};
        TImageList* sets[] = {glyphs->imagesBlue, glyphs->imagesSilver, glyphs->imagesWhite,
                              glyphs->imagesBlack};
        for (int row = 0; row < 4; ++row)
        {
            sheet.Canvas()->Brush()->SetColor(backs[row]);
            sheet.Canvas()->FillRect(TRect(0, row * cell, 5 * cell, (row + 1) * cell));
            // Image i of each set goes 3 pixels inside its cell. Rows follow the order of backs
            // and sets.
            for (int i = 0; i < 5; ++i)
                sets[row]->Draw(sheet.Canvas(), i * cell + 3, row * cell + 3, i);
        }
        const int zoom = 4;
        TBitmap large(sheet.Width() * zoom, sheet.Height() * zoom);
        // Copies the small sheet into the large bitmap, scaled to its full size.
        StretchBlt(large.Canvas()->Handle(), 0, 0, large.Width(), large.Height(), sheet.Canvas()->Handle(), 0,
                   0, sheet.Width(), sheet.Height(), SRCCOPY);
        const std::filesystem::path file = m_folder / "checkbox_glyphs.png";
        if (!pal::SaveBitmapAsPng(large.Handle(), UnicodeString(file.u16string())))
            throw std::runtime_error("cannot write " + file.string());
        ++m_count;
    }

    void ThemedButtons(int theme)
    {
        static const char* const names[] = {"white", "blue", "dark"};
        // For example, theme 1 gives "toolbar_blue_".
        const std::string prefix = std::string("toolbar_") + names[theme] + "_";
        g_theme = theme;
        // Made after g_theme is set, so the buttons take the new theme's colours. It is also used
        // below to update the drop-down buttons.
        vcl_zm::UpdateDesign design(nullptr);
        TForm* form = Form(330, 40);
        // The form's background is the theme's colour 0, so the buttons appear on the theme's
        // ground.
        form->SetColor(static_cast<TColor>(GuiColor(nullptr, 0)));
        auto* menu = make<TPopupMenu>(form);
        // Each button is placed at top 6 with a 30×28 start and AutoSize on, so its width follows
        // the image and caption.
        auto button = [&](int left, int image, const char16_t* caption)
        {
            auto* b = testkit::AddControl<ZM_custom_button>(form, left, 6, 30, 28);
            b->setImageList(m_images.get());
            b->setImageIndex(image);
            b->SetCaption(caption);
            b->SetAutoSize(true);
            return b;
        };
        ZM_custom_button* plain = button(6, 0, u"");
        ZM_custom_button* captioned = button(40, 1, u"Add");
        ZM_custom_button* down = button(100, 2, u"");
        // A group index with AllowAllUp lets this single button stay down.
        down->SetGroupIndex(1);
        down->SetAllowAllUp(true);
        down->SetDown(true);
        ZM_custom_button* disabled = button(134, 0, u"");
        disabled->SetEnabled(false);
        ZM_custom_button* separator = button(166, 0, u"");
        separator->setSeparator(true);
        // AutoSize is turned off before the bounds are set, so the separator keeps its 8-pixel
        // width.
        separator->SetAutoSize(false);
        separator->SetBounds(166, 6, 8, 28);
        ZM_custom_button* split = button(178, 1, u"Filter");
        split->SetPopupMenu(menu);
        // The design is updated after the popup menu is attached, and AutoSize is turned off and
        // back on so the size is set again.
        design.updateCustomButton(split);
        split->SetAutoSize(false);
        split->SetAutoSize(true);
        ZM_custom_button* whole = button(270, 2, u"");
        whole->SetPopupMenu(menu);
        whole->SetWholeBtnDropDown(true);
        design.updateCustomButton(whole);
        whole->SetAutoSize(false);
        whole->SetAutoSize(true);
        (void)captioned;
        (void)disabled;

        // The form sits at (200, 200), so the point (5, 5) is outside it and no button is hot.
        m_input.MoveToScreen(TPoint(5, 5));
        Save(form, prefix + "rest");
        m_input.MoveTo(captioned);
        Save(form, prefix + "hot");
        m_input.MoveTo(down);
        Save(form, prefix + "hot_down");
        // x = 8 lies on the main part, while Width − 4 lies on the drop-down arrow.
        m_input.MoveTo(split, 8, 14);
        Save(form, prefix + "split_hot");
        m_input.MoveTo(split, split->Width() - 4, 14);
        Save(form, prefix + "split_hot_arrow");
        // The button is pressed without being released, so the picture shows the pressed state. Up
        // comes only after the save.
        m_input.Down(plain);
        Save(form, prefix + "pressed");
        m_input.Up(plain);
        m_input.MoveToScreen(TPoint(5, 5));
        form->Hide();
        delete form;
    }

    std::filesystem::path m_folder;
    testkit::InputDriver m_input;
    testkit::ModalScript m_script;
    std::unique_ptr<TImageList> m_images;
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] =
        "usage: gui_gallery [FOLDER]\n"
        "Draws the plugin's windows (the picture view, the grids' check boxes, the themed toolbar\n"
        "buttons, the value-list editor and the dialogs, in each of the viewer's themes) and writes\n"
        "one PNG each into FOLDER (made when missing; default: " AMBRELON_GALLERY_DIR ").\n"
        "A folder whose name begins with '-' is given as ./-name.\n";
    // A negative result means the run goes on. Any other value, such as after --help, is returned
    // as the exit code.
    const int exitCode = GalleryExitBeforeWriting(argc, argv, 1, kUsage);
    if (exitCode >= 0) return exitCode;
    // Without an argument, the pictures go to the build's default gallery folder, which is created
    // if missing.
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : AMBRELON_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    pal::EnsureApplication();
    // Any message loop that would wait for input throws instead. The exception reaches the catch
    // blocks below, so the program exits with 1 rather than hanging.
    pal::SetIdleHandler([]() -> bool { throw std::runtime_error("a message loop waited for input"); });
    // The viewer functions are loaded first, so these two hooks replace the loaded ones.
    load_viewer_functions();
    viewer::p_get_gui_color = GuiColor;
    viewer::p_get_gui_theme = GuiTheme;
    try
    {
        Gallery gallery(folder);
        gallery.Run();
    }
    catch (const Exception& e)
    {
        // The platform exception's message is converted to an AnsiString for stderr.
        std::fprintf(stderr, "gui_gallery: %s\n", AnsiString(e.Message()).c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "gui_gallery: %s\n", e.what());
        return 1;
    }
    return 0;
}
