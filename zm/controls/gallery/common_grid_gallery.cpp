// Pictures of the common grid as the application's forms use it: declared by static tables, the
// shared fonts, a header sorted by a click with its arrow, the header button, a clipped text
// shown in the hint window, and an open editor over a cell. Part of the gallery program.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/gallery/common_grid_gallery.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_edits.h"

namespace
{

// One grid row's data; the grid's items hold pointers to these, and the handlers cast them back.
struct Topic
{
    const char16_t* title;
    const char16_t* status;
    int priority;
    const char16_t* author;
    const char16_t* date;
};

// The first title is longer than the title column can show, so it is clipped with an ellipsis; the
// hint picture shows it in full.
Topic g_topics[] = {
    {u"Kolizja kanału wentylacyjnego z belką stropową w osi C; do uzgodnienia z konstruktorem", u"Otwarty", 2,
     u"A. Nowak", u"2026-11-03"},
    {u"Brak drzwi w ścianie działowej", u"W trakcie", 1, u"J. Wiśniewska", u"2026-11-12"},
    {u"Ściana zewnętrzna przecina słup", u"Zamknięty", 3, u"A. Nowak", u"2026-10-28"},
    {u"Okno dachowe poza osią krokwi", u"Otwarty", 2, u"P. Zieliński", u"2026-12-01"},
    {u"Różnica poziomów posadzki", u"Odrzucony", 4, u"J. Wiśniewska", u"2026-12-09"},
    {u"Przejście instalacji przez strop", u"W trakcie", 1, u"P. Zieliński", u"2026-12-10"},
};

// The index is the column id that the switch in OnCellData uses: 0 row number, 1 title, 2 status,
// 3 priority, 4 author, 6 date; "guid" (id 5) falls to the default case and gets no text.
GRID_COLUMN g_columns[] = {
    {"sel", nullptr, nullptr, 0, false},
    {"title", u"Temat", u"WWWWWWWWWWWW", 0, false},
    {"status", u"Status", u"Zamknięty", 0, false},
    {"priority", u"Priorytet", nullptr, 0, false},
    {"author", u"Autor", u"J. Wiśniewska", 0, false},
    {"guid", u"GUID", nullptr, 120, true},
    {"date", u"Data", u"0000-00-00", 0, false},
};

INIT_GRID g_init{7, 7, -2, 1, 1, "TopicsGallery", true};

// Base sort first, then sortItems over the range from FixedRows() to the end, so the header row's
// null entry at items[0] stays in place.
class TopicsGrid : public ZM_common_grid
{
public:
    using ZM_common_grid::ZM_common_grid;
    void sort() override
    {
        ZM_common_grid::sort();
        sortItems(static_cast<size_t>(FixedRows()), items.size());
    }
};

// Pumps so the screen is current, writes name.png into the folder, and reports the path or the
// failure.
void Save(const TRect& screenRect, const std::filesystem::path& folder, const std::string& name)
{
    pal::PumpUntilIdle();
    const std::filesystem::path file = folder / (name + ".png");
    if (testkit::SaveScreenPng(screenRect, UnicodeString(file.u16string())))
        std::printf("%s\n", file.string().c_str());
    else
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
}

// The control's origin in screen coordinates plus its size, grown by margin on each side.
TRect ScreenRect(TControl* control, int margin)
{
    TPoint o = control->ClientToScreen(TPoint(0, 0));
    TRect r(o.x, o.y, o.x + control->Width(), o.y + control->Height());
    r.Inflate(margin, margin);
    return r;
}

} // namespace

void SaveCommonGridPictures(const std::filesystem::path& folder)
{
    // The shared fonts of the common grids, not a table another picture installed.
    ZM_FONT* keptFonts = ZM_standard_grid::DefaultFontTable;
    // Both globals are put back in reverse order at the end, so later pictures see whatever was
    // installed before.
    ZM_standard_grid::DefaultFontTable = nullptr;
    const int keptHeaderFont = default_text_elem[1].fontIndex;
    default_text_elem[1].fontIndex = 2;

    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(200, 200, 100, 100);
    form->SetClientSize(TPoint(700, 200));
    form->SetCaption(u"Tematy");
    form->Show();
    auto* grid = testkit::AddControl<TopicsGrid>(form, 8, 8, 684, 184);
    grid->init_grid(&g_init, g_columns);
    // Column 1 is the title; its hint setting is what the hint picture below relies on.
    grid->Columns()->Items(1)->setAlign(true);
    grid->Columns()->Items(1)->setHint(true);
    // Item index equals grid row: index 0 is a null entry for the header row, and the topics fill
    // rows 1 to 6.
    grid->items.assign(1, nullptr);
    for (Topic& t : g_topics)
        grid->items.push_back(&t);
    grid->OnCellData = [](TObject*, GridCellData& cell)
    {
        // cell.value carries the item pointer as an integer; the header row's null entry returns
        // early, so this handler gives the header no text.
        auto* t = reinterpret_cast<Topic*>(static_cast<intptr_t>(cell.value));
        if (!t) return;
        switch (cell.colId)
        {
        case 0:
            cell.text = IntToStr(cell.row);
            cell.AddTextFlag(DT_RIGHT);
            break;
        case 1:
            cell.text = t->title;
            // Single line with end ellipsis, and word break removed, so a long title stays on one
            // line and is cut with "…" instead of wrapping.
            cell.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
            cell.RemoveTextFlag(DT_WORDBREAK);
            break;
        case 2:
            cell.text = t->status;
            break;
        case 3:
            cell.text = IntToStr(t->priority);
            cell.AddTextFlag(DT_CENTER);
            break;
        case 4:
            cell.text = t->author;
            break;
        case 6:
            cell.text = t->date;
            break;
        default:
            break;
        }
    };
    // Returns negative, zero or positive: status as strings, priority by subtraction (1 against 3
    // gives -2), and every other column by title.
    grid->OnSortCol = [](TObject*, int colId, void* a, void* b)
    {
        auto* x = static_cast<Topic*>(a);
        auto* y = static_cast<Topic*>(b);
        switch (colId)
        {
        case 2:
            return UnicodeString(x->status).Compare(y->status);
        case 3:
            return x->priority - y->priority;
        default:
            return UnicodeString(x->title).Compare(y->title);
        }
    };
    auto* edit = testkit::AddControl<ZM_line_edit>(form, 0, 0, 80, 20);
    // The line edit becomes the editor of the author column, id 4.
    grid->setColEditors(4, edit);

    testkit::InputDriver input;
    grid->SetFocus();
    input.Pump();
    grid->UpdateView();
    // A click on the priority header sorts by it; a second click turns the arrow.
    const TPoint header = grid->CellRect(3, 0).CenterPoint();
    input.Click(grid, header.x, header.y);
    input.Wait(GetDoubleClickTime() + 10);
    input.Click(grid, header.x, header.y);
    input.Wait(GetDoubleClickTime() + 10);
    // Picks a cell so the sorted picture also shows the current-cell marking.
    grid->SetRow(2);
    grid->SetCol(2);
    Save(ScreenRect(grid, 6), folder, "common_grid_sorted");

    // The clipped topic under the mouse shows in full.
    const TPoint cell = grid->CellRect(1, 3).CenterPoint();
    input.MoveTo(grid, cell.x, cell.y);
    input.Wait(Application->HintPause() + 10);
    // If the hint window is showing, the shot grows to the union of the grid and the hint;
    // otherwise it is the grid alone.
    TRect shot = ScreenRect(grid, 6);
    if (ZM_common_grid::m_hint && ZM_common_grid::m_hint->Showing())
    {
        TRect h = ScreenRect(ZM_common_grid::m_hint, 2);
        shot = TRect(std::min(shot.left, h.left), std::min(shot.top, h.top), std::max(shot.right, h.right),
                     std::max(shot.bottom, h.bottom));
    }
    Save(shot, folder, "common_grid_hint");

    // Typing on the author column opens its editor over the cell.
    input.MoveTo(grid, 2, 2);
    grid->SetRow(3);
    // get_col_nr maps id 4 to its present display column, so the target is the author column
    // wherever it stands.
    grid->SetCol(grid->get_col_nr(4));
    // A typed character on that cell opens its editor holding the character; the picture is taken
    // with the editor open, and Escape closes it.
    input.Type(u"Ł");
    Save(ScreenRect(grid, 6), folder, "common_grid_editor");
    input.Press(VK_ESCAPE);

    form->Hide();
    delete form;
    // Restores the header font index first, then the font table, undoing the changes above in
    // reverse order.
    default_text_elem[1].fontIndex = keptHeaderFont;
    ZM_standard_grid::DefaultFontTable = keptFonts;
}
