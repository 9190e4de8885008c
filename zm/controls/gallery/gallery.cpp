// The gallery: one PNG per control and state (normal, hot, pressed, disabled, focused; panels and
// splitters in each bevel type; toolbar buttons with and without the drop-down part; an edit with a
// selection; a memo with wrapped lines; a popup menu open), written into a folder for a person to
// look at. Usage: zm_gallery [FOLDER [dx]] (default: the build folder's "gallery"), --help.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/controls/buttons.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/list_box.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/gfx/check_mark.h"
#include "platform/gfx/png_io.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/uxtheme.h"
#include "zm/controls/gallery/column_grid_gallery.h"
#include "zm/controls/gallery/common_grid_gallery.h"
#include "zm/controls/gallery/dx_gallery.h"
#include "zm/controls/gallery/gallery_arguments.h"
#include "zm/controls/gallery/gallery_glyphs.h"
#include "zm/controls/gallery/plan_gallery.h"
#include "zm/controls/gallery/tree_grid_gallery.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/zm_browse.h"
#include "zm/controls/zm_button.h"
#include "zm/controls/zm_button_theme_scope.h"
#include "zm/controls/zm_caption_panel.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_editors_grid.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_group_box.h"
#include "zm/controls/zm_label_group.h"
#include "zm/controls/zm_list_box.h"
#include "zm/controls/zm_multi_edit.h"
#include "zm/controls/zm_number_edit.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_size_form.h"
#include "zm/controls/zm_splitter.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// The standard grid's check boxes: a mark of a pen two pixels wide.
constexpr pal::CheckMarkStyle kBoxCheck{{0, 3}, {2, 6}, {7, 0}, 2, pal::CheckMarkStyle::Stroke::Wide};

// Drives the whole in-house gallery. The constructor wires the modal script to the input driver
// and builds the glyphs. Run calls each section in turn, and each section makes its own form,
// pictures it through Save or SaveScreen, and closes it. Member order matters: m_buttonSkinScope
// is declared after m_buttonSkin, so the skin exists before the scope installs it, and the scope
// is destroyed first.
class Gallery
{
public:
    // Members are built before this body runs, so the skin scope is already active. Installing the
    // script on m_input lets menus and modal forms opened later be answered by the handlers
    // registered through OnMenu and OnForm.
    explicit Gallery(const std::filesystem::path& folder) : m_folder(folder)
    {
        // Must come before any section runs, because PictureOfNextMenu and MessageBoxes rely on
        // the script being attached to the input driver.
        m_script.Install(&m_input);
        // Filled here, before Run, because EditorParts, CaptionPanels, ToolbarButtons and the
        // gradient buttons all take m_images.get().
        MakeImages();
    }
    // Runs before the members are destroyed, so the script is detached while m_input still exists.
    ~Gallery() { m_script.Uninstall(); }

    // Sections run in this fixed order. StandardGrid and EditorsGrid both call InstallGridFonts,
    // whose guard makes the second call return at once.
    void Run()
    {
        StandardButtons();
        CheckAndRadio();
        SpeedButtons();
        Edits();
        Memo();
        Editors();
        EditorsGrid();
        EditorParts();
        StandardPanels();
        PopupMenu();
        ZmPanels();
        CaptionPanels();
        Splitters();
        ToolbarButtons();
        SizeableForm();
        StandardGrid();
        TextBrowser();
        MessageBoxes();
        GroupBoxes();
        GradientButtons();
        ListBoxesAndNumberEdits();
        // m_count counts only the files written by this class through SaveScreen; the plan, grid
        // and suite pictures written from main are not included.
        std::printf("%d pictures in %s\n", m_count, m_folder.string().c_str());
    }

private:
    // A small form at a fixed place, filled with the button face.
    TForm* Form(int clientWidth, int clientHeight, const char16_t* caption = u"Gallery")
    {
        // The form is owned by Application, but Close deletes it explicitly.
        TForm* form = TForm::CreateNew(Application);
        // poDesigned keeps the position given by SetBounds, so every form appears at the same
        // screen place and pictures stay comparable between runs.
        form->SetPosition(poDesigned);
        form->SetBounds(200, 200, 100, 100);
        // The client size is set after the bounds, so the requested area excludes the caption and
        // frame whatever the system metrics are.
        form->SetClientSize(TPoint(clientWidth, clientHeight));
        form->SetCaption(caption);
        // Shown at once, because the pictures are grabbed from the screen and a hidden form would
        // not appear in them.
        form->Show();
        return form;
    }
    template <class T>
    T* Add(TWinControl* parent, int left, int top, int width, int height)
    {
        // Every section places its controls through this one wrapper, so all of them are created
        // the same way by the test kit.
        return testkit::AddControl<T>(parent, left, top, width, height);
    }
    static void Close(TForm* form)
    {
        // Hidden first so that later screen grabs cannot catch it while it is being destroyed.
        form->Hide();
        delete form;
    }

    // The next popup menu, open over its form, is pictured and dismissed.
    void PictureOfNextMenu(TForm* form, const std::string& name)
    {
        // Registers a one-off handler on the modal script. The handler runs with the menu's window
        // once the menu is up. The captured form pointer must still be alive at that moment, so
        // callers register this just before opening the menu and close the form only afterwards.
        m_script.OnMenu(
            [this, form, name](HWND window, TMenuItem*)
            {
                // Both window rectangles are taken in screen coordinates so that their union can
                // be formed.
                RECT r;
                GetWindowRect(window, &r);
                RECT fr;
                GetWindowRect(form->Handle(), &fr);
                // Pumps messages so the menu has finished painting before the screen is read.
                m_input.Pump();
                // Takes the union of menu and form. For example, a menu at (220,220)-(350,330)
                // over a form at (200,200)-(320,340) gives (200,200)-(350,340), so the whole menu
                // is shown over its form.
                SaveScreen(TRect(std::min(r.left, fr.left), std::min(r.top, fr.top),
                                 std::max(r.right, fr.right), std::max(r.bottom, fr.bottom)),
                           name);
                // With no item given, the menu is closed without choosing anything, so no menu
                // command runs.
                pal::ChoosePopupMenuItem(window, nullptr);
            });
    }
    // The control as on screen, with a margin around it (clipped to the screen).
    void Save(TControl* control, const std::string& name, int margin = 6)
    {
        // Finishes pending painting and input first; otherwise the grab could show a control
        // before its latest state change.
        m_input.Pump();
        // For child controls the rectangle starts at the client origin in screen coordinates and
        // spans Width by Height.
        const TPoint origin = control->ClientToScreen(TPoint(0, 0));
        TRect r(origin.x, origin.y, origin.x + control->Width(), origin.y + control->Height());
        // A form is pictured by its window rectangle instead, so the caption bar and frame are
        // included.
        if (auto* form = dynamic_cast<TCustomForm*>(control))
        {
            RECT wr;
            GetWindowRect(form->Handle(), &wr);
            r = TRect(wr.left, wr.top, wr.right, wr.bottom);
        }
        // Grows each side by the margin. For example, a 90x25 control at (210,248) with margin 6
        // becomes (204,242)-(306,279).
        r.Inflate(margin, margin);
        SaveScreen(r, name);
    }
    // Every picture ends up here. The file name is the given name with ".png", placed in the
    // gallery folder.
    void SaveScreen(TRect r, const std::string& name)
    {
        // Only the left and top edges are clamped to 0, so a margin cannot push the rectangle
        // above or left of the screen origin.
        r.left = std::max(0, r.left);
        r.top = std::max(0, r.top);
        const std::filesystem::path file = m_folder / (name + ".png");
        // A failed write throws. The exception leaves Run and is reported by main with exit code
        // 1, so no partial gallery passes silently.
        if (!testkit::SaveScreenPng(r, UnicodeString(file.u16string())))
            throw std::runtime_error("cannot write " + file.string());
        // Incremented only after a successful write.
        ++m_count;
    }

    // A control with a caption, pictured in its states.
    template <class T>
    T* AddWithStates(TWinControl* parent, const TRect& bounds, const char16_t* caption,
                     const std::string& name, bool focusable)
    {
        // Takes the left, top, width and height from the given rectangle, because Add expects a
        // size rather than a right and bottom.
        T* c = Add<T>(parent, bounds.left, bounds.top, bounds.Width(), bounds.Height());
        c->SetCaption(caption);
        // The caption is set before the state pictures so that every state shows it.
        States(c, name, focusable);
        return c;
    }
    // Normal, hot (pointer over it), pressed (button held), disabled and focused pictures.
    void States(TControl* control, const std::string& name, bool focusable)
    {
        // The normal picture is taken first, while the pointer is still elsewhere.
        Save(control, name + "_normal");
        // Moving the pointer over the control gives the hot picture.
        m_input.MoveTo(control);
        Save(control, name + "_hot");
        // The button is pressed but not released, so the pressed picture shows the held face.
        m_input.Down(control);
        Save(control, name + "_pressed");
        // Released away from it: no click.
        m_input.MoveToScreen(TPoint(5, 5));
        // Releasing at (5,5), away from the control, keeps the press from becoming a click that
        // would, for example, toggle a check box before the next pictures.
        pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{5, 5});
        m_input.Pump();
        // Focus is pictured before disabling, because a disabled control cannot take focus.
        if (focusable)
        {
            static_cast<TWinControl*>(control)->SetFocus();
            Save(control, name + "_focused");
        }
        // Re-enabled after its picture, so callers go on with an enabled control; StandardButtons,
        // for instance, still moves focus and saves the default look.
        control->SetEnabled(false);
        Save(control, name + "_disabled");
        control->SetEnabled(true);
    }

    // Built once and shared by every section that needs glyphs.
    void MakeImages() { m_images = MakeGalleryGlyphs(); }

    // A flat toolbar skin as the application would install it: nothing when normal, a framed light
    // face when hot, a darker one when pressed; the drop-down part gets its arrow and divider.
    static void DrawFace(ZM_custom_button* b, TCanvas* canvas, TColor face, TColor frame)
    {
        // The whole client area is painted, and the drop-down part is cut out of it below.
        TRect r = b->ClientRect();
        // A separator draws only a two-line groove, shadow then highlight, 3 px short of top and
        // bottom. A 30 px wide button gives lines at x 14 and 15.
        if (b->Separator())
        {
            FastVertLine(canvas, r.Width() / 2 - 1, r.top + 3, r.bottom - 3, clBtnShadow);
            FastVertLine(canvas, r.Width() / 2, r.top + 3, r.bottom - 3, clBtnHighlight);
            return;
        }
        // clNone is passed for the normal state, which therefore stays unpainted and shows the
        // parent behind it.
        if (face != clNone)
        {
            FastFillRect(canvas, r, face);
            canvas->Brush()->SetColor(frame);
            canvas->FrameRect(r);
        }
        // Only buttons with a popup menu get a drop-down part.
        if (!b->PopupMenu()) return;
        const bool vertical = b->Vertical();
        const int d = b->DropDownWidth();
        // A vertical button takes DropDownWidth pixels at the bottom; otherwise the part is the
        // rightmost DropDownWidth columns.
        TRect part = vertical ? TRect(r.left, r.bottom - d, r.right, r.bottom)
                              : TRect(r.right - d, r.top, r.right, r.bottom);
        if (face != clNone)
        {
            // The divider lies inside the frame, 1 px short at each end, so it does not overdraw
            // the frame's corners.
            if (vertical)
                FastHorzLine(canvas, r.left + 1, part.top, r.right - 1, frame);
            else
                FastVertLine(canvas, part.left, r.top + 1, r.bottom - 1, frame);
            // With the pointer over the drop-down part, its inside is filled 25 darker than the
            // face, leaving the frame and divider visible.
            if (b->overDropDown)
                FastFillRect(canvas, TRect(part.left + 1, part.top + 1, part.right - 1, part.bottom - 1),
                             OffsetColor(face, -25));
        }
        // The arrow is centred on the part, whatever its orientation.
        const int cx = (part.left + part.right) / 2, cy = (part.top + part.bottom) / 2;
        // Grey text colour marks a disabled button's arrow.
        const TColor arrow = b->Enabled() ? clBlack : clGrayText;
        // Three rows, each one pixel narrower on both sides than the row above and one pixel
        // lower, form a downward triangle under the centre.
        for (int i = 0; i < 3; ++i)
            FastHorzLine(canvas, cx - 2 + i, cy - 1 + i, cx + 3 - i, arrow);
    }

    void StandardButtons()
    {
        // The second button is added first so that it can take focus after the states are
        // pictured.
        TForm* form = Form(200, 60);
        auto* other = Add<TButton>(form, 110, 18, 80, 25);
        other->SetCaption(u"Other");
        // Its states are pictured before it becomes the default, so only button_default shows the
        // default frame.
        auto* button = AddWithStates<TButton>(form, TRect(10, 18, 100, 43), u"Zapisz", "button", true);
        button->SetDefault(true);
        // Focus moves to the other button, so the default picture shows the default look without
        // the focus rectangle.
        other->SetFocus();
        Save(button, "button_default");
        Close(form);
    }

    void CheckAndRadio()
    {
        // The checked and grayed pictures come after the state series, so that series shows the
        // unchecked box.
        TForm* form = Form(220, 70);
        auto* check =
            AddWithStates<TCheckBox>(form, TRect(10, 10, 210, 30), u"Pokaż ukryte kolumny", "checkbox", true);
        check->SetChecked(true);
        Save(check, "checkbox_checked");
        // The grayed state replaces the checked one, so the two pictures differ only in that
        // state.
        check->SetState(cbGrayed);
        Save(check, "checkbox_grayed");
        auto* radio =
            AddWithStates<TRadioButton>(form, TRect(10, 40, 210, 60), u"Kolejność naturalna", "radio", true);
        // Checked after its state series, like the check box above.
        radio->SetChecked(true);
        Save(radio, "radio_checked");
        Close(form);
    }

    void SpeedButtons()
    {
        TForm* form = Form(200, 50);
        // Passed as not focusable, so no focused picture is taken.
        auto* plain =
            AddWithStates<TSpeedButton>(form, TRect(10, 10, 90, 36), u"Speed", "speedbutton", false);
        // A group index with AllowAllUp lets a single button stay down on its own, which SetDown
        // needs here.
        plain->SetGroupIndex(1);
        plain->SetAllowAllUp(true);
        plain->SetDown(true);
        Save(plain, "speedbutton_down");
        auto* flat = Add<TSpeedButton>(form, 100, 10, 80, 26);
        flat->SetCaption(u"Flat");
        // The flat button gets its own state series, so hot and pressed can be compared with the
        // plain button.
        flat->SetFlat(true);
        States(flat, "speedbutton_flat", false);
        Close(form);
    }

    void Edits()
    {
        TForm* form = Form(240, 60);
        auto* edit = Add<TEdit>(form, 10, 18, 220, 21);
        edit->SetText(u"Zażółć gęślą jaźń");
        Save(edit, "edit_normal");
        // Focus comes before the selection, so the selection is drawn highlighted as in a focused
        // edit.
        edit->SetFocus();
        // Selects 5 characters starting after the 7th.
        edit->SetSelStart(7);
        edit->SetSelLength(5);
        Save(edit, "edit_selection");
        edit->SetEnabled(false);
        Save(edit, "edit_disabled");
        // Each variant is undone before the next one, so every picture shows a single property
        // change.
        edit->SetEnabled(true);
        edit->SetReadOnly(true);
        Save(edit, "edit_readonly");
        edit->SetReadOnly(false);
        // The password picture is the last one, so it is not undone before the form closes.
        edit->SetPasswordChar(u'*');
        Save(edit, "edit_password");
        Close(form);
    }

    // A standard grid as the plugin's lists use it: header with a sort arrow, a stretched column,
    // wrapped texts, check-box cells, checked rows, the current row focused and unfocused.
    // The grids' font table (Tahoma 8, the header bold) and text elements, made once.
    static void InstallGridFonts()
    {
        // Static, because the grid class keeps a pointer to this table beyond the call; the fonts
        // and entries must live as long as the program.
        static TFont fonts[DEFAULT_FONT_ELEM_COUNT];
        static ZM_FONT table[DEFAULT_FONT_ELEM_COUNT];
        // Already installed: the second caller, EditorsGrid, returns here without rebuilding
        // anything.
        if (ZM_standard_grid::DefaultFontTable == table) return;
        // A small off-screen bitmap provides a canvas on which each font is measured.
        TBitmap measure;
        measure.SetSize(4, 4);
        for (int i = 0; i < DEFAULT_FONT_ELEM_COUNT; ++i)
        {
            fonts[i].SetName(u"Tahoma");
            fonts[i].SetSize(8);
            // Entry 1 is the bold header font; every other entry is plain.
            if (i == 1) fonts[i].SetStyle(TFontStyles{fsBold});
            measure.Canvas()->Font()->Assign(&fonts[i]);
            // Each entry keeps its font together with the height of "Mg" and the width of "x",
            // measured with that font.
            table[i] =
                ZM_FONT{&fonts[i], measure.Canvas()->TextHeight(u"Mg"), measure.Canvas()->TextWidth(u"x")};
        }
        // Text element 1 is switched to font entry 1, the bold one.
        default_text_elem[1].fontIndex = 1;
        // The font table is installed before the element table.
        ZM_standard_grid::DefaultFontTable = table;
        ZM_standard_grid::DefaultTextElemTable = default_text_elem;
    }

    void StandardGrid()
    {
        InstallGridFonts();
        // Two 13x13 images are built: index 0 is an empty white box with a grey frame, and index 1
        // is the same box with a black tick.
        auto boxes = std::make_unique<TImageList>(13, 13);
        for (bool ticked : {false, true})
        {
            TBitmap b;
            b.SetSize(13, 13);
            TCanvas* c = b.Canvas();
            c->Brush()->SetColor(clWhite);
            c->FillRect(TRect(0, 0, 13, 13));
            c->Brush()->SetColor(clGray);
            c->FrameRect(TRect(0, 0, 13, 13));
            // The tick starts at (3,3) inside the box and uses the kBoxCheck stroke.
            if (ticked) pal::DrawCheckMark(c->Handle(), POINT{3, 3}, kBoxCheck, RGB(0, 0, 0));
            // The unique_ptr keeps the list alive until the function ends, after the grid's form
            // has been closed.
            boxes->Add(&b, nullptr);
        }
        TForm* form = Form(440, 230);
        auto* grid = Add<ZM_standard_grid>(form, 10, 10, 420, 210);
        grid->setCheckboxImages({boxes.get(), 1, 0, 0});
        grid->SetColCount(5);
        grid->SetRowCount(12);
        grid->SetColWidths(0, 30);
        grid->SetColWidths(2, 70);
        grid->SetColWidths(3, 40);
        grid->SetColWidths(4, 70);
        grid->setAlignColNumber(1);
        grid->setSortColNumber(1);
        // The Options set is extended rather than replaced, so the defaults stay in place.
        grid->SetOptions(grid->Options() << goRowSelect);
        grid->setUseChecksOptions({ucDrawCheck, ucDrawSelected});
        // Static so that the lambda below, which captures nothing, can still read the titles.
        static const char16_t* titles[] = {u"Nr", u"Temat", u"Status", u"Gotowe", u"Data"};
        grid->OnCellData = [](TObject*, GridCellData& cell)
        {
            // Row 0 is the header, with centred titles taken by column index.
            if (cell.row == 0)
            {
                cell.text = titles[cell.col];
                cell.AddTextFlag(DT_CENTER);
                return;
            }
            switch (cell.col)
            {
            case 0:
                // Numbers are right-aligned in the narrow first column.
                cell.text = IntToStr(cell.row);
                cell.AddTextFlag(DT_RIGHT);
                break;
            case 1:
                // Row 3 gets a long text that will not fit in one line; every other row gets a
                // short numbered one.
                cell.text =
                    cell.row == 3
                        ? u"Ściana zewnętrzna w osi B przecina słup żelbetowy; sprawdzić wymiary otworu"
                        : u"Kolizja instalacji " + IntToStr(cell.row);
                break;
            case 2:
                // Rows divisible by 3 (3, 6 and 9) show the closed status in bold; all other rows
                // show the open status.
                cell.text = cell.row % 3 ? u"Otwarty" : u"Zamknięty";
                if (cell.row % 3 == 0) cell.AddStateFlag(GCS_BOLD);
                break;
            case 3:
                cell.AddStateFlag(GCS_CHECKBOX);
                // The check column follows the same rule: rows 3, 6 and 9 are checked and the
                // others unchecked.
                cell.checkState = cell.row % 3 ? GCS_UNCHECKED : GCS_CHECKED;
                break;
            default:
                // The day part is the row number plus one.
                cell.text = u"2026-12-" + IntToStr(cell.row + 1);
                break;
            }
        };
        grid->SetFocus();
        // The current row is set after focus, so the first picture shows the focused selection.
        grid->setRow(2);
        Save(grid, "standard_grid_focused");
        // Rows 5 and 6 are checked and the sort direction is set, both only for the second
        // picture.
        grid->checkRow(5, true);
        grid->checkRow(6, true);
        grid->setSortColType(sctUp);
        Save(grid, "standard_grid_checked_rows");
        // Column 4 and row 4 are given -1 as their size for the last picture.
        grid->SetColWidths(4, -1);
        grid->SetRowHeights(4, -1);
        Save(grid, "standard_grid_hidden_column_and_row");
        Close(form);
    }

    // The text browser with a frame of single and double lines and a block.
    void TextBrowser()
    {
        TForm* form = Form(360, 170);
        auto* browse = Add<ZM_browse>(form, 10, 10, 340, 150);
        // Local font, so this call passes the address of an object that lives only until the
        // function ends.
        TFont mono;
        mono.SetName(u"Courier New");
        mono.SetSize(10);
        browse->set_font(&mono);
        // Static so that the capture-free lambda can reach the lines.
        static const char* lines[] = {
            "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
            "\xBA Topic    \xB3 Status \xBA",
            "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6",
            "\xBA Wall B   \xB3 open   \xBA",
            "\xBA Slab 2   \xB3 closed \xBA",
            "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
            "\xDA\xC4\xC4\xC2\xC4\xC4\xBF \xDB\xDB\xDD done",
            "\xC0\xC4\xC4\xC1\xC4\xC4\xD9",
        };
        // Supplies one line per row. Past the last row it returns false, so only as many rows are
        // shown as the table holds.
        browse->GetTextLine = [](TObject*, int row, AnsiString& line, void*)
        {
            if (row >= static_cast<int>(std::size(lines))) return false;
            line = lines[row];
            return true;
        };
        browse->fill(nullptr, 0);
        Save(browse, "text_browser");
        // The focused picture also changes colour 3, so it differs from the first picture in both
        // focus and colour.
        browse->SetFocus();
        browse->set_color(3, static_cast<TColor>(0xF0FFFF));
        Save(browse, "text_browser_focused");
        Close(form);
    }

    // The stand-alone editors: a line edit with its button, a combo box dropped, a date picker
    // with its calendar, a multi-line edit with folded line breaks.
    void Editors()
    {
        TForm* form = Form(240, 220);
        // Colour 3 is set to the info background; the button is shown and the edit rectangle
        // recomputed so the text does not run under the button.
        auto* line = Add<ZM_line_edit>(form, 10, 10, 220, 22);
        line->set_color(3, clInfoBk);
        line->SetText(u"Ściana zewnętrzna");
        line->set_show_button(true);
        line->SetEditRect();
        auto* combo = Add<TComboBox>(form, 10, 40, 220, 21);
        // A drop-down list, so the box shows the selected item rather than an editable field.
        combo->SetStyle(csDropDownList);
        combo->Items()->SetText(u"Otwarty\nW trakcie\nZamknięty\nOdrzucony");
        combo->SetItemIndex(1);
        auto* picker = Add<TDateTimePicker>(form, 10, 70, 120, 21);
        picker->SetDate(EncodeDate(2024, 2, 29));
        auto* multi = Add<ZM_multi_edit>(form, 10, 160, 220, 50);
        // Combined with the CR LF in the text, this is the multi-line edit's line-break setting
        // pictured below.
        multi->set_flush_ret(true);
        multi->setText(u"Pierwsza linia\r\ndruga linia złożona w jedną");
        multi->set_color(3, clInfoBk);
        // Pictured first while it has focus; each later picture moves focus to the control being
        // shown.
        multi->SetFocus();
        Save(form, "editor_multi_edit_focused");
        line->SetFocus();
        Save(form, "editor_line_button");
        combo->SetFocus();
        combo->SetDroppedDown(true);
        Save(form, "editor_combo_dropped");
        picker->SetFocus();
        // The form grows before the calendar drops, so the form picture has room for the whole
        // calendar.
        form->SetClientHeight(240); // room for the whole calendar below the field
        picker->SetDroppedDown(true);
        Save(form, "editor_date_picker_calendar");
        Close(form);
    }

    // Each in-grid editor open over a cell of an editors grid: the line edit, the edit button
    // with its drop-down menu, the multi-line edit with its row grown, the combo box dropped and
    // the date picker with its calendar.
    void EditorsGrid()
    {
        InstallGridFonts();
        // Room below the grid for the combo box's list and the picker's calendar.
        TForm* form = Form(500, 330);
        // The form is taller than the grid, so the lists and the calendar dropped below cells fit
        // into the form's picture.
        auto* grid = Add<ZM_editors_grid>(form, 10, 10, 480, 170);
        grid->SetColCount(5);
        grid->SetRowCount(6);
        grid->SetColWidths(0, 30);
        grid->SetColWidths(2, 80);
        grid->SetColWidths(3, 80);
        grid->SetColWidths(4, 130);
        grid->setAlignColNumber(1);
        // Editing and tab movement are switched on, so the grid opens its column editors.
        grid->SetOptions(grid->Options() << goEditing << goTabs);
        static const char16_t* titles[] = {u"Nr", u"Temat", u"Status", u"Termin", u"Autor"};
        // Static, like the titles, so the capture-free lambda can use it. An entry keyed (column,
        // row) overrides the generated text.
        static std::map<std::pair<int, int>, UnicodeString> texts;
        grid->OnCellData = [](TObject*, GridCellData& cell)
        {
            if (cell.row == 0)
            {
                cell.text = titles[cell.col];
                cell.AddTextFlag(DT_CENTER);
                return;
            }
            if (auto it = texts.find({cell.col, cell.row}); it != texts.end())
            {
                cell.text = it->second;
                return;
            }
            // Columns 0 and 3 have no fixed text because they are built by the branches below.
            static const char16_t* values[] = {nullptr, u"Kolizja instalacji ", u"Otwarty", nullptr,
                                               u"Żaneta Ślusarczyk"};
            if (cell.col == 0)
                cell.text = IntToStr(cell.row);
            else if (cell.col == 3)
                cell.text = DateToStr(EncodeDate(2026, 12, static_cast<WORD>(cell.row + 10)));
            else
                cell.text = values[cell.col];
            // Column 1 appends the row plus ten, so row 2 reads as the base text followed by 12.
            if (cell.col == 1) cell.text += IntToStr(cell.row + 10);
        };
        // The editors are made on the form but not placed on it; each is assigned to a column as
        // its in-grid editor.
        auto* memo = make<ZM_multi_edit>(form);
        memo->SetWantReturns(false);
        memo->set_color(3, clInfoBk);
        auto* combo = make<ZM_combo>(form);
        combo->SetStyle(csDropDownList);
        combo->Items()->SetText(u"Otwarty\nW trakcie\nZamknięty\nOdrzucony");
        auto* picker = make<ZM_date_picker>(form);
        auto* line = make<ZM_line_edit>(form);
        line->set_color(3, clInfoBk);
        grid->setColEditors(1, memo);
        grid->setColEditors(2, combo);
        grid->setColEditors(3, picker);
        grid->setColEditors(4, line);
        grid->SetFocus();
        // Selects the cell column first, then row. Given text, typing it starts the edit; given no
        // text, Return opens the editor.
        auto open = [&](int col, int row, const char16_t* typed)
        {
            grid->SetCol(col);
            grid->SetRow(row);
            m_input.Pump();
            if (typed)
                m_input.Type(typed);
            else
                m_input.Press(VK_RETURN);
        };
        // Escape leaves the editor, and the pump settles the grid before the next cell is opened.
        auto close = [&]
        {
            m_input.Press(VK_ESCAPE);
            m_input.Pump();
        };

        // The first character opens the cell's editor, and the rest of the name is then typed into
        // it.
        open(4, 2, u"Ł");
        m_input.Type(u"ukasz Żółtowski");
        Save(form, "editors_grid_line_edit");
        close();

        // The button is switched on only now, so the first picture shows the line edit without it.
        line->set_show_button(true);
        auto* menu = make<TPopupMenu>(form);
        for (const char16_t* name : {u"Anna Kowalska", u"Łukasz Żółtowski", u"Żaneta Ślusarczyk"})
        {
            auto* i = make<TMenuItem>(menu);
            i->SetCaption(name);
            menu->Items()->Add(i);
        }
        // The button opens the menu just below the line edit's left edge. The menu and the line
        // edit are captured by reference.
        line->Button()->OnClick = [&](TObject*)
        {
            const TPoint at = line->ClientToScreen(TPoint(0, line->Height()));
            menu->Popup(at.x, at.y);
        };
        open(4, 3, nullptr);
        Save(form, "editors_grid_edit_button");
        // Registered before F4 is pressed, so whatever popup menu opens next is pictured over the
        // form and dismissed.
        PictureOfNextMenu(form, "editors_grid_edit_button_menu");
        m_input.Press(VK_F4);
        close();

        open(1, 2, nullptr);
        // The cursor moves to the end of the existing text, so the typed words are appended and
        // the row can grow.
        m_input.Press(VK_END);
        m_input.Type(u": ściana zewnętrzna w osi B przecina słup żelbetowy, sprawdzić otwór");
        Save(form, "editors_grid_multi_edit");
        close();

        open(2, 1, nullptr);
        // Down arrow is pressed with the list open, moving the highlight in the dropped list.
        combo->SetDroppedDown(true);
        m_input.Press(VK_DOWN);
        {
            RECT r;
            GetWindowRect(form->Handle(), &r);
            m_input.Pump();
            // The grab reaches 80 px below the form, beyond the 6 px margin elsewhere, so a list
            // that extends past the form is still shown.
            SaveScreen(TRect(r.left - 6, r.top - 6, r.right + 6, r.bottom + 80),
                       "editors_grid_combo_dropped");
        }
        // Each editor is closed up before Escape, so the next cell starts clean.
        combo->SetDroppedDown(false);
        close();

        open(3, 3, nullptr);
        picker->SetDroppedDown(true);
        {
            RECT r;
            GetWindowRect(form->Handle(), &r);
            m_input.Pump();
            SaveScreen(TRect(r.left - 6, r.top - 6, r.right + 6, r.bottom + 6), "editors_grid_date_picker");
        }
        picker->SetDroppedDown(false);
        close();
        Close(form);
    }

    // The editors' parts: a combo of variable item heights dropped, a date with its check box, a
    // time with its spin button, the image edit button (classic and themed), the edit menu open.
    void EditorParts()
    {
        TForm* form = Form(300, 230);
        auto* combo = Add<TComboBox>(form, 10, 10, 200, 21);
        combo->SetStyle(csOwnerDrawVariable);
        combo->Items()->SetText(u"Statusy\nOtwarty\nW trakcie\nPriorytety\nWysoki\nNiski");
        combo->SetItemIndex(1);
        // Headings are taller and drawn on the face colour.
        auto heading = [](int index) { return index == 0 || index == 3; };
        // Headings are 24 px high and other items 17.
        combo->OnMeasureItem = [&](TWinControl*, int index, int& height)
        { height = heading(index) ? 24 : 17; };
        combo->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state)
        {
            TCanvas* c = combo->Canvas();
            // The heading look is skipped for a selected heading, so it keeps the selection
            // colours. An index below zero means no item.
            if (index >= 0 && heading(index) && !state.Contains(odSelected))
            {
                c->Brush()->SetColor(clBtnFace);
                c->Font()->SetStyle(TFontStyles() << fsBold);
            }
            c->FillRect(rect);
            // With no item, only the background is filled.
            if (index < 0) return;
            int indent = heading(index) ? 4 : 16;
            // Headings are indented 4 px and items 16 px. The text is centred vertically: a 24 px
            // heading with 13 px text starts 5 px below the top.
            c->TextOut(rect.left + indent, rect.top + (rect.Height() - c->TextHeight(u"Ag")) / 2,
                       combo->Items()->Strings(index));
        };
        auto* date = Add<TDateTimePicker>(form, 10, 150, 130, 21);
        date->SetDate(EncodeDate(2024, 2, 29));
        // The check box is shown; the first picture has it checked and the second one unchecked.
        date->SetShowCheckbox(true);
        auto* time = Add<TDateTimePicker>(form, 150, 150, 100, 21);
        time->SetKind(dtkTime);
        time->SetTime(EncodeTime(13, 45, 0, 0));
        auto* image = Add<ZM_line_edit>(form, 10, 180, 130, 22);
        image->SetText(u"Widok 3D");
        image->Button()->set_type(EBT_IMAGE);
        image->Button()->set_images(m_images.get());
        image->Button()->set_image_index(1);
        image->set_show_button(true);
        image->SetEditRect();
        combo->SetFocus();
        combo->SetDroppedDown(true);
        Save(form, "editor_combo_variable_heights");
        combo->SetDroppedDown(false);
        date->SetFocus();
        Save(form, "editor_date_checkbox_checked");
        date->SetChecked(false);
        Save(date, "editor_date_checkbox_unchecked");
        time->SetFocus();
        // Part 1 is selected before the spin button is held.
        time->SetSelectedPart(1);
        // Held 8 px left of the right edge and 4 px down, inside the spin button, and pictured
        // before release.
        m_input.Down(time, time->Width() - 8, 4);
        Save(time, "editor_time_spin_pressed");
        // Released on the control, unlike States, because here the press only needs its picture.
        m_input.Up(time, time->Width() - 8, 4);
        Save(image, "editor_image_button");
        // The system's edit menu of a line edit with DefaultPopup.
        image->SetDefaultPopup(true);
        image->SetFocus();
        image->SetSelStart(0);
        image->SetSelLength(5);
        // Registered before the right click, which opens the menu to be pictured and dismissed.
        PictureOfNextMenu(form, "editor_edit_menu_open");
        m_input.Click(image, 30, 10, pal::MouseButton::Right);
        Close(form);
        // The same button with the visual styles of the stand-in (themes load with the first
        // button made while they are on).
        pal::SetVisualStylesActive(true);
        form = Form(300, 40);
        auto* themed = Add<ZM_line_edit>(form, 10, 10, 130, 22);
        auto* themedCombo = Add<ZM_line_edit>(form, 150, 10, 130, 22);
        pal::SetVisualStylesActive(false);
        themed->SetText(u"Widok 3D");
        themed->Button()->set_type(EBT_IMAGE);
        themed->Button()->set_images(m_images.get());
        themed->Button()->set_image_index(1);
        themedCombo->SetText(u"Ściana");
        // Both edits show their buttons. The second has no image set, so only the first shows the
        // image button.
        for (ZM_line_edit* e : {themed, themedCombo})
        {
            e->set_show_button(true);
            e->SetEditRect();
        }
        // The pointer rests on the second button, so the picture shows its hot themed face next to
        // the plain one.
        m_input.MoveTo(themedCombo->Button());
        Save(form, "editor_buttons_themed");
        Close(form);
    }

    void Memo()
    {
        TForm* form = Form(240, 130);
        auto* memo = Add<TMemo>(form, 10, 10, 220, 110);
        // Word wrap with a vertical scroll bar: the long lines wrap inside the width, and the
        // empty line between paragraphs stays visible.
        memo->SetWordWrap(true);
        memo->SetScrollBars(ssVertical);
        memo->SetText(u"Uwagi do tematu: ściana zewnętrzna w osi B przecina słup żelbetowy; proszę "
                      u"sprawdzić wymiary otworu i poprawić model.\r\n\r\nDruga linia po pustej, też "
                      u"dość długa, by zawinąć się kilka razy w wąskim polu.");
        memo->SetFocus();
        Save(memo, "memo_wrapped");
        Close(form);
    }

    void StandardPanels()
    {
        TForm* form = Form(420, 70);
        const struct
        {
            TBevelCut outer, inner;
            const char* name;
        } kinds[] = {{bvNone, bvNone, "none"},
                     {bvRaised, bvNone, "raised"},
                     {bvLowered, bvNone, "lowered"},
                     {bvRaised, bvLowered, "raised_lowered"}};
        // The panels stand 100 px apart, each 90 px wide, and are pictured with a 4 px margin.
        int x = 10;
        for (const auto& k : kinds)
        {
            auto* panel = Add<TPanel>(form, x, 10, 90, 50);
            panel->SetBevelOuter(k.outer);
            panel->SetBevelInner(k.inner);
            panel->SetCaption(u"Panel");
            Save(panel, std::string("panel_") + k.name, 4);
            x += 100;
        }
        // The group box overlaps the first panels and is brought to the front, so its picture
        // shows it over them.
        auto* group = Add<TGroupBox>(form, 10, 10, 200, 55);
        group->SetCaption(u"Grupa");
        group->BringToFront();
        Save(group, "groupbox");
        Close(form);
    }

    void PopupMenu()
    {
        TForm* form = Form(200, 120);
        auto* menu = make<TPopupMenu>(form);
        // Items are owned by the menu and added under the given parent, so a returned item can
        // itself be a parent for a submenu.
        auto item = [&](TMenuItem* parent, const char16_t* caption)
        {
            auto* i = make<TMenuItem>(menu);
            i->SetCaption(caption);
            parent->Add(i);
            return i;
        };
        // The shortcut is Ctrl+N; a disabled item, a separator ("-"), a checked item and a
        // two-entry submenu follow.
        item(menu->Items(), u"&Dodaj temat")->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
        item(menu->Items(), u"Usuń")->SetEnabled(false);
        item(menu->Items(), u"-");
        item(menu->Items(), u"Pokaż zamknięte")->SetChecked(true);
        TMenuItem* sort = item(menu->Items(), u"Sortuj");
        item(sort, u"Po dacie");
        item(sort, u"Po tytule");
        const TPoint at = form->ClientToScreen(TPoint(20, 20));
        // Registered before Popup so the handler pictures the menu while it is open and closes it;
        // Close then runs on a form with no open menu.
        PictureOfNextMenu(form, "popupmenu_open");
        menu->Popup(at.x, at.y);
        Close(form);
    }

    void ZmPanels()
    {
        TForm* form = Form(560, 150);
        const struct
        {
            TBevelCut outer, inner;
            int gradHi, gradLo;
            const char* name;
        } kinds[] = {{bvNone, bvNone, 0, 0, "none"},
                     {bvLowered, bvNone, 0, 0, "lowered"},
                     {bvRaised, bvNone, 0, 0, "raised"},
                     {bvRaised, bvLowered, 0, 0, "raised_lowered"},
                     {bvNone, bvNone, 0xFFFFFF, 0xC08040, "gradient"}};
        // Five panels 110 px apart; only the last one sets non-zero gradient colours.
        int x = 10;
        for (const auto& k : kinds)
        {
            auto* panel = Add<ZM_Panel>(form, x, 10, 100, 60);
            panel->SetBevelOuter(k.outer);
            panel->SetBevelInner(k.inner);
            // Gradient entry 1 takes the high colour and entry 0 the low colour.
            panel->set_grad(1, static_cast<TColor>(k.gradHi));
            panel->set_grad(0, static_cast<TColor>(k.gradLo));
            panel->SetCaption(u"ZM_Panel");
            Save(panel, std::string("zm_panel_") + k.name, 4);
            x += 110;
        }
        // Transparent over a gradient parent.
        auto* back = Add<ZM_Panel>(form, 10, 80, 220, 60);
        back->SetBevelOuter(bvNone);
        back->set_grad(1, static_cast<TColor>(0xFFF0E0));
        back->set_grad(0, static_cast<TColor>(0xA06020));
        // The glass panel is a child of the gradient panel, so the picture of back also shows the
        // transparent panel and its transparent label.
        auto* glass = Add<ZM_Panel>(back, 20, 10, 120, 40);
        glass->SetBevelOuter(bvNone);
        glass->SetBevelInner(bvNone);
        glass->set_transparent(true);
        auto* label = Add<TLabel>(glass, 10, 12, 100, 16);
        label->SetCaption(u"przezroczysty");
        label->SetTransparent(true);
        Save(back, "zm_panel_transparent", 4);
        // Own bevel colours.
        auto* coloured = Add<ZM_Panel>(form, 240, 80, 120, 60);
        // A bevel 2 px wide makes the colours set below easier to see.
        coloured->SetBevelWidth(2);
        coloured->set_colors(0, static_cast<TColor>(0x804000));
        coloured->set_colors(1, static_cast<TColor>(0xFFD8B0));
        coloured->SetCaption(u"kolory");
        Save(coloured, "zm_panel_colours", 4);
        Close(form);
    }

    void CaptionPanels()
    {
        TForm* form = Form(260, 180);
        auto* panel = Add<ZM_CaptionPanel>(form, 10, 10, 240, 160);
        panel->SetCaption(u"Właściwości tematu");
        panel->CaptionFont()->SetStyle(TFontStyles{fsBold});
        panel->SetImages(m_images.get());
        // Image slots 0 and 1 are both filled from the shared glyph list.
        panel->set_images(0, 3);
        panel->set_images(1, 1);
        auto* check = Add<TCheckBox>(panel, 10, 35, 200, 20);
        check->SetCaption(u"Tylko otwarte");
        auto* edit = Add<TEdit>(panel, 10, 62, 200, 21);
        edit->SetText(u"Etykieta");
        Save(panel, "zm_captionpanel_expanded");
        // The collapsed picture follows the expanded one, so the same panel shows both forms.
        panel->set_expanded(false);
        Save(panel, "zm_captionpanel_collapsed");
        Close(form);
    }

    void Splitters()
    {
        const struct
        {
            TBevelType type;
            const char* name;
        } types[] = {
            {bvtLowered, "lowered"}, {bvtRaised, "raised"}, {bvtStripes, "stripes"}, {bvtDots, "dots"}};
        // Eight forms, two orientations times four bevel types; each gets its own form.
        for (bool vertical : {true, false})
            for (const auto& t : types)
            {
                TForm* form = Form(160, 120);
                auto* side = Add<TPanel>(form, 0, 0, 60, 50);
                // The side panel and then the splitter are aligned to the same edge, so the
                // splitter sits between the side panel and the client panel.
                side->SetAlign(vertical ? alLeft : alTop);
                side->SetCaption(u"A");
                auto* splitter = Add<ZM_splitter>(form, vertical ? 60 : 0, vertical ? 0 : 50, 8, 8);
                splitter->SetAlign(vertical ? alLeft : alTop);
                if (vertical)
                    splitter->SetWidth(8);
                else
                    splitter->SetHeight(8);
                splitter->SetBeveled(true);
                splitter->setBevelType(t.type);
                auto* rest = Add<TPanel>(form, 0, 0, 50, 50);
                rest->SetAlign(alClient);
                rest->SetCaption(u"B");
                // Margin 0 pictures the window rectangle exactly; names follow the
                // zm_splitter_v_dots pattern.
                Save(form, std::string("zm_splitter_") + (vertical ? "v_" : "h_") + t.name, 0);
                Close(form);
            }
    }

    void ToolbarButtons()
    {
        TForm* form = Form(420, 60);
        // The one-item menu is shared by the drop-down buttons, whose arrow part appears only when
        // a menu is set.
        auto* menu = make<TPopupMenu>(form);
        auto* entry = make<TMenuItem>(menu);
        entry->SetCaption(u"Opcja");
        menu->Items()->Add(entry);
        // Buttons are 30 px wide at first and then size themselves to image and caption.
        auto button = [&](int left, const char16_t* caption, int image, bool dropDown)
        {
            auto* b = Add<ZM_custom_button>(form, left, 15, 30, 26);
            b->setImageList(m_images.get());
            b->setImageIndex(image);
            b->SetCaption(caption);
            if (dropDown) b->SetPopupMenu(menu);
            b->SetAutoSize(true);
            return b;
        };
        ZM_custom_button* plain = button(10, u"", 0, false);
        States(plain, "zm_button", false);
        // The selected picture is undone afterwards, so the button returns to plain.
        plain->set_selected(true);
        Save(plain, "zm_button_selected");
        plain->set_selected(false);

        ZM_custom_button* captioned = button(60, u"Dodaj", 1, false);
        States(captioned, "zm_button_caption", false);

        ZM_custom_button* drop = button(160, u"Filtr", 2, true);
        States(drop, "zm_button_dropdown", false);
        // 4 px from the right edge lands in the drop-down part, so only that part is hot.
        m_input.MoveTo(drop, drop->Width() - 4, 13);
        Save(drop, "zm_button_dropdown_hot_part");
        // The pointer moves away, so the next buttons are not pictured hot.
        m_input.MoveToScreen(TPoint(5, 5));

        auto* separator = button(260, u"", 0, false);
        separator->setSeparator(true);
        Save(separator, "zm_button_separator");

        ZM_custom_button* vertical = button(280, u"", 3, true);
        // Autosize is turned off before the explicit 30x42 bounds, so the bounds are kept and the
        // drop-down part sits at the bottom.
        vertical->SetAutoSize(false);
        vertical->SetVertical(true);
        vertical->SetBounds(280, 5, 30, 42);
        m_input.MoveTo(vertical);
        Save(vertical, "zm_button_dropdown_vertical_hot");
        m_input.MoveToScreen(TPoint(5, 5));

        ZM_custom_button* down = button(330, u"", 1, false);
        // As with the speed button, a group index with AllowAllUp lets a single button stay down.
        down->SetGroupIndex(3);
        down->SetAllowAllUp(true);
        down->SetDown(true);
        Save(down, "zm_button_down");
        down->SetEnabled(false);
        Save(down, "zm_button_down_disabled");
        Close(form);
    }

    void SizeableForm()
    {
        // The owning pointer destroys the dialog when the function ends, after Hide.
        auto dialog = MakeOwned<TSizeForm>(true);
        dialog->SetPosition(poDesigned);
        dialog->SetBounds(200, 200, 320, 200);
        dialog->SetCaption(u"Kolumny");
        // The panels are parented explicitly and aligned top, bottom and then client, so the body
        // fills what the two bars leave.
        auto* top = make<ZM_Panel>(dialog.get());
        top->SetParent(dialog.get());
        top->SetAlign(alTop);
        top->SetHeight(34);
        top->SetBevelOuter(bvNone);
        top->set_grad(1, static_cast<TColor>(0xFFF4EA));
        top->set_grad(0, static_cast<TColor>(0xE0C8A8));
        top->SetCaption(u"Wybierz widoczne kolumny");
        auto* bottom = make<ZM_Panel>(dialog.get());
        bottom->SetParent(dialog.get());
        bottom->SetAlign(alBottom);
        bottom->SetHeight(40);
        auto* ok = make<TButton>(dialog.get());
        // The buttons sit on the bottom bar; OK is the default.
        ok->SetParent(bottom);
        ok->SetBounds(150, 8, 75, 25);
        ok->SetCaption(u"OK");
        ok->SetDefault(true);
        auto* cancel = make<TButton>(dialog.get());
        cancel->SetParent(bottom);
        cancel->SetBounds(232, 8, 75, 25);
        cancel->SetCaption(u"Anuluj");
        auto* body = make<ZM_Panel>(dialog.get());
        body->SetParent(dialog.get());
        body->SetAlign(alClient);
        body->SetBevelOuter(bvLowered);
        body->SetColor(clWindow);
        // Called after all children are placed and before Show, with the size passed as two
        // numbers.
        dialog->construct_form(240, 160);
        dialog->Show();
        // Margin 0: a form is pictured by its window rectangle, caption included.
        Save(dialog.get(), "zm_sizeform", 0);
        dialog->Hide();
    }

    // Message boxes of several kinds, pictured from inside their modal loops.
    void MessageBoxes()
    {
        const struct
        {
            const char* name;
            const char16_t* text;
            int flags;
            const char16_t* extra;
            bool dontShow;
        } boxes[] = {
            {"zm_message_yesno", u"Czy zapisać zmiany w projekcie?", MB_YESNO | MB_ICONQUESTION, nullptr,
             false},
            {"zm_message_extra", u"Plik już istnieje.\nCo zrobić?", MB_OKCANCEL, u"Zastąp|#Pomiń", false},
            {"zm_message_five", u"Wybierz jedną z pięciu odpowiedzi.", MB_OK, u"A|B|C|D", false},
            {"zm_message_dont_show", u"Zmiany zostaną zapisane przy zamknięciu.", MB_OK | MB_ICONINFORMATION,
             nullptr, true},
            {"zm_message_dont_show_yesno", u"Czy zapisać zmiany w projekcie?", MB_YESNO | MB_ICONQUESTION,
             nullptr, true},
            {"zm_message_dont_show_yesnocancel", u"Czy zapisać zmiany w projekcie?",
             MB_YESNOCANCEL | MB_ICONQUESTION, nullptr, true},
            {"zm_message_error", u"Nie można zapisać pliku.", MB_OK | MB_ICONERROR, nullptr, false},
            {"zm_message_warning_shield", u"Zmiana wymaga uprawnień administratora.",
             MB_OKCANCEL | MB_ICONWARNING, u"~Zmień ustawienia", false},
        };
        for (const auto& b : boxes)
        {
            // A fresh handler is registered for each box before the box is shown; it pictures the
            // dialog from inside its modal loop and presses Escape to end it.
            m_script.OnForm(u"dlg_message",
                            [&](TCustomForm* f)
                            {
                                Save(f, b.name, 0);
                                m_input.Press(VK_ESCAPE);
                            });
            // The address of this flag is passed only for entries marked dontShow; the others pass
            // nullptr.
            bool dontShow = false;
            // Returns only after the handler's Escape has closed the dialog, so the next iteration
            // starts with no box open.
            MessageBoxZM(b.text, u"Ambrelon", b.flags, b.extra, nullptr, b.dontShow ? &dontShow : nullptr);
        }
    }

    // Group boxes with and without a caption or frame, and a label group of three rows.
    void GroupBoxes()
    {
        TForm* form = Form(460, 170);
        const struct
        {
            const char16_t* caption;
            bool border;
        } boxes[] = {{u"Projekt", true}, {u"", true}, {u"Bez ramki", false}};
        int left = 10;
        // Three boxes 145 px apart: with a caption, with an empty caption, and without a frame.
        for (const auto& b : boxes)
        {
            auto* box = Add<ZM_GroupBox>(form, left, 10, 130, 60);
            box->SetCaption(b.caption);
            box->setShowBorder(b.border);
            box->SetColor(clWindow);
            left += 145;
        }
        auto* group = Add<ZM_label_group>(form, 10, 80, 300, 60);
        group->SetCaption(u"Zagadnienie");
        const char16_t* pairs[][2] = {
            {u"Tytuł", u"Brak otworu"}, {u"Autor", u"Jan Nowak"}, {u"Stan", u"Otwarte"}};
        for (auto& p : pairs)
        {
            // Each row is added to the collection and then given its title and text.
            LabelItem* item = group->Labels()->Add();
            item->setTitle(p[0]);
            item->setText(p[1]);
        }
        // The font is changed before autosize is turned on, so autosize uses the measured row
        // heights.
        group->Font()->SetSize(9); // a font change measures the rows
        group->SetAutoSize(true);
        form->Show();
        // The whole form is pictured, boxes and label group together.
        Save(form, "zm_group_boxes", 0);
        Close(form);
        // Variants are pictured on a fresh form after this one is closed.
        GroupBoxVariants();
    }

    // A frame in colours of its own, a disabled box, and a label group with a hidden row and a
    // title cut at MaxTitleWidth.
    void GroupBoxVariants()
    {
        TForm* form = Form(460, 150);
        auto* colored = Add<ZM_GroupBox>(form, 10, 10, 130, 60);
        colored->SetCaption(u"Kolory");
        // Colour slots 0 and 1 are set for the frame.
        colored->setColors(0, static_cast<TColor>(0x00804000));
        colored->setColors(1, static_cast<TColor>(0x0080C0FF));
        auto* disabled = Add<ZM_GroupBox>(form, 155, 10, 130, 60);
        disabled->SetCaption(u"Wyłączona");
        disabled->SetEnabled(false);
        auto* group = Add<ZM_label_group>(form, 10, 80, 300, 60);
        group->SetCaption(u"Wąska kolumna");
        // Titles are limited to 50 px, so the long first title is cut.
        group->setMaxTitleWidth(50);
        const char16_t* pairs[][2] = {
            {u"Odpowiedzialny", u"Anna Kowalska"}, {u"Ukryty", u"-"}, {u"Termin", u"2026-12-31"}};
        for (auto& p : pairs)
        {
            LabelItem* item = group->Labels()->Add();
            item->setTitle(p[0]);
            item->setText(p[1]);
        }
        // Item 1, the second row, is hidden, so the picture shows two rows.
        group->Labels()->getItem(1)->setVisible(false);
        group->Font()->SetSize(9);
        group->SetAutoSize(true);
        form->Show();
        Save(form, "zm_group_boxes_variants", 0);
        Close(form);
    }

    // A row of gradient buttons, the middle one checked as a radio button, one disabled.
    void GradientButtons()
    {
        TForm* form = Form(400, 120);
        const char16_t* captions[] = {u"Widok", u"Zagadnienia", u"Eksport"};
        ZM_Button* buttons[3];
        for (int i = 0; i < 3; ++i)
        {
            // Tiles 115 px wide stand 125 px apart; all three are radio buttons sharing the glyph
            // list for image and icon.
            buttons[i] = Add<ZM_Button>(form, 10 + i * 125, 10, 115, 95);
            buttons[i]->SetCaption(captions[i]);
            buttons[i]->SetType(bt_RADIO_BUTTON);
            buttons[i]->set_img_list(m_images.get());
            buttons[i]->set_icon_list(m_images.get());
            buttons[i]->set_img_i(i);
            buttons[i]->set_check_i(3);
        }
        buttons[0]->set_icon_i(1);
        // The third is disabled and the first gets an extra icon, so one picture shows three
        // different faces.
        buttons[2]->set_enabled(false);
        form->Show();
        // Clicking the middle button checks it as a radio button before the picture.
        m_input.Click(buttons[1]);
        Save(form, "zm_gradient_buttons", 0);
        Close(form);
        GradientButtonVariants();
    }

    // A blue gradient with a large image at the top, at the centre and at the bottom; a lowered
    // bevel; a plain button checked (no glyph) and held down (the face does not change).
    void GradientButtonVariants()
    {
        // A local list of two 32x32 images; it outlives the buttons, which are destroyed by Close
        // before the list.
        TImageList large(32, 32);
        for (TColor c : {static_cast<TColor>(0x2E7D32), static_cast<TColor>(0x0000C0)})
        {
            TBitmap b;
            b.SetSize(32, 32);
            b.Canvas()->Brush()->SetColor(clFuchsia);
            b.Canvas()->FillRect(TRect(0, 0, 32, 32));
            b.Canvas()->Brush()->SetColor(c);
            b.Canvas()->Pen()->SetColor(clWhite);
            b.Canvas()->RoundRect(2, 2, 30, 30, 8, 8);
            // Fuchsia is the mask colour, so only the rounded rectangle is drawn over the
            // gradient.
            large.AddMasked(&b, clFuchsia);
        }
        TForm* form = Form(520, 230);
        const struct
        {
            const char16_t* caption;
            ALIGN_TYPE align;
            TBevelCut outer;
            TBevelCut inner;
        } tiles[] = {{u"Góra", at_TOP, bvRaised, bvNone},
                     {u"Środek", at_CENTER, bvRaised, bvNone},
                     {u"Dół", at_BOTTOM, bvRaised, bvNone},
                     {u"Wklęsły", at_CENTER, bvLowered, bvRaised}};
        // Four tiles alternate image 0 and 1 (i % 2) and share one blue gradient with a 2 px
        // bevel.
        for (int i = 0; i < 4; ++i)
        {
            auto* b = Add<ZM_Button>(form, 10 + i * 125, 10, 115, 95);
            b->SetCaption(tiles[i].caption);
            b->SetImageAlign(tiles[i].align);
            b->SetBevelOuter(tiles[i].outer);
            b->SetBevelInner(tiles[i].inner);
            b->SetBevelWidth(2);
            b->Colors()->set_colors(ZM_Colors::GradientHi, static_cast<TColor>(0x00FFF0E0));
            b->Colors()->set_colors(ZM_Colors::GradientLo, static_cast<TColor>(0x00C08040));
            b->set_img_list(&large);
            b->set_img_i(i % 2);
        }
        auto* plain = Add<ZM_Button>(form, 10, 120, 115, 95);
        plain->SetCaption(u"Zwykły");
        plain->set_icon_list(m_images.get());
        plain->set_check_i(3);
        plain->set_icon_i(2);
        // Checked with only an icon set and no image list, so no large glyph is drawn.
        plain->set_checked(true);
        auto* held = Add<ZM_Button>(form, 135, 120, 115, 95);
        held->SetCaption(u"Wciśnięty");
        held->SetType(bt_RADIO_BUTTON);
        held->set_icon_list(m_images.get());
        held->set_check_i(3);
        form->Show();
        // Held down and pictured before release, to show the face of a held radio-type button.
        m_input.Down(held);
        Save(form, "zm_gradient_buttons_variants", 0);
        m_input.Up(held);
        Close(form);
    }

    // A list box with a selection, a virtual list of a million items scrolled to its middle, and
    // number edits formatted and being edited.
    void ListBoxesAndNumberEdits()
    {
        TForm* form = Form(440, 200);
        auto* list = Add<TListBox>(form, 10, 10, 130, 110);
        list->Items()->SetText(u"Otwarty\nW trakcie\nZamknięty\nOdrzucony\nWstrzymany\nŹle opisany\nŻądanie");
        list->SetItemIndex(2);
        auto* big = Add<ZM_list_box>(form, 150, 10, 150, 110);
        // Virtual: items come from OnGetData by index, so a million items need no stored strings.
        big->set_virtual(true);
        big->set_count(1000000);
        big->set_color(3, clInfoBk);
        big->OnGetData = [](TWinControl*, int index, int, AnsiString& text, TColor*)
        { text = AnsiString(u"Zagadnienie " + IntToStr(index + 1)); };
        // The top row is 499998, so the selected item 500000 is the third visible row.
        big->SetTopIndex(499998);
        big->SetItemIndex(500000);
        auto* amount = Add<ZM_number_edit>(form, 310, 10, 120, 22);
        // The first two number edits accept only digits, minus and comma, and have display
        // formats; the third has only a value.
        amount->set_char_range(u"0123456789-,");
        amount->set_format(u"#,##0.00");
        amount->set_value(1234567.891);
        auto* editing = Add<ZM_number_edit>(form, 310, 40, 120, 22);
        editing->set_char_range(u"0123456789-,");
        editing->set_format(u"#,##0.00 zł");
        editing->set_value(-98765.4);
        auto* whole = Add<ZM_number_edit>(form, 310, 70, 120, 22);
        whole->set_value(42);
        form->Show();
        // Three pictures of the same form, each with focus on a different control.
        list->SetFocus();
        Save(form, "list_box_focused", 0);
        big->SetFocus();
        Save(form, "zm_list_box_virtual_focused", 0);
        // Focus on the second number edit gives the editing picture.
        editing->SetFocus();
        Save(form, "zm_number_edit_editing", 0);
        Close(form);
    }

    // The folder that every picture name is appended to.
    std::filesystem::path m_folder;
    testkit::InputDriver m_input;
    testkit::ModalScript m_script;
    // The gallery's own skin for the in-house buttons, installed while the gallery runs.
    const ZM_ButtonTheme m_buttonSkin{
        [](ZM_custom_button* b, TCanvas* c) { DrawFace(b, c, clNone, clNone); },
        [](ZM_custom_button* b, TCanvas* c)
        { DrawFace(b, c, static_cast<TColor>(0xF7E4CC), static_cast<TColor>(0xC0903C)); },
        [](ZM_custom_button* b, TCanvas* c)
        { DrawFace(b, c, static_cast<TColor>(0xE8C89A), static_cast<TColor>(0x9A6A28)); }};
    // Installs m_buttonSkin for as long as the gallery exists; declared after the skin so the skin
    // is built first.
    ZM_ButtonThemeScope m_buttonSkinScope{m_buttonSkin};
    // Set in the constructor body and shared by several sections.
    std::unique_ptr<TImageList> m_images;
    // Counts files written by SaveScreen and is reported at the end of Run.
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] =
        "usage: zm_gallery [FOLDER [dx]]\n"
        "Draws every control of the in-house library and of the component suite in each of its states\n"
        "and writes one PNG each into FOLDER (made when missing; default: " AMBRELON_GALLERY_DIR ").\n"
        "With dx, only the component suite's pictures. A folder whose name begins with '-' is given\n"
        "as ./-name.\n";
    // A non-negative result ends the program with that code before any folder is made or anything
    // drawn.
    const int exitCode = GalleryExitBeforeWriting(argc, argv, 2, kUsage);
    if (exitCode >= 0) return exitCode;
    // A second argument is allowed only as "dx"; anything else prints the usage and exits with
    // code 2.
    const bool dxOnly = argc > 2;
    if (dxOnly && std::strcmp(argv[2], "dx") != 0)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Without arguments, the folder named at build time is used.
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : AMBRELON_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    // The application must exist before any form or message box is created.
    pal::EnsureApplication();
    // Any message loop that would block waiting for input throws instead, so an unanswered dialog
    // or menu ends the run with an error rather than hanging it.
    pal::SetIdleHandler([]() -> bool { throw std::runtime_error("a message loop waited for input"); });
    try
    {
        if (dxOnly)
        {
            // In dx mode only the component suite is drawn, without the in-house gallery or its
            // script and skin.
            SaveDxPictures(folder);
            return 0;
        }
        // The gallery lives until the end of the try block, so its script and button skin stay
        // installed while the sets below are written.
        Gallery gallery(folder);
        gallery.Run();
        SavePlanPictures(folder);
        SaveCommonGridPictures(folder);
        SaveTreeGridPictures(folder);
        SaveColumnGridPictures(folder);
        SaveDxPictures(folder);
    }
    catch (const Exception& e)
    {
        // Library exceptions are caught first and printed with their message, then exit code 1.
        std::fprintf(stderr, "zm_gallery: %s\n", AnsiString(e.Message()).c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        // Standard exceptions, including write failures and the idle handler's throw, also end
        // with code 1.
        std::fprintf(stderr, "zm_gallery: %s\n", e.what());
        return 1;
    }
    return 0;
}
