// Pictures of the column grid's extras for a person to look at: the header menu open over a grid
// built from a static column table, and the column chooser open for that grid. Part of the gallery
// program (zm_gallery).

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/gallery/column_grid_gallery.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_dlg_cols.h"
#include "zm/controls/zm_save_dialog.h"

namespace
{

// An entry's place in this table is the column id that OnCellData receives: "sel" is id 0, so the
// data columns are ids 1 to 5.
GRID_COLUMN kTopicColumns[] = {
    {"sel", nullptr, nullptr, 0, false},
    {"title", u"Tytuł", u"Przeciek w łazience na piętrze", 0, false},
    {"status", u"Status", u"Zamknięty", 0, false},
    {"author", u"Autor", u"jan.kowalski", 0, true},
    {"priority", u"Priorytet", nullptr, 70, false},
    {"date", u"Data\nutworzenia", u"2025-03-12", 0, false},
};

// Four rows of five texts, one per data column id 1 to 5; grid rows past the fourth repeat them
// through the modulo in the handler.
const char16_t* const kCells[][5] = {
    {u"Przeciek w łazience na piętrze", u"Otwarty", u"anna", u"Wysoki", u"2025-03-12"},
    {u"Brak otworu w stropie", u"Zamknięty", u"piotr", u"Normalny", u"2025-03-14"},
    {u"Kolizja rury z belką", u"W toku", u"anna", u"Krytyczny", u"2025-03-20"},
    {u"Zmiana wysokości okna", u"Otwarty", u"marek", u"Niski", u"2025-04-02"},
};

// Pumps first so pending paints reach the screen, then captures the smallest rectangle holding
// both windows with a 4-pixel margin; a null second window means the first window alone.
bool SaveWindows(HWND first, HWND second, const std::filesystem::path& file)
{
    pal::PumpUntilIdle();
    RECT a, b;
    GetWindowRect(first, &a);
    GetWindowRect(second ? second : first, &b);
    const TRect r(std::min(a.left, b.left) - 4, std::min(a.top, b.top) - 4, std::max(a.right, b.right) + 4,
                  std::max(a.bottom, b.bottom) + 4);
    const bool ok = testkit::SaveScreenPng(r, UnicodeString(file.u16string()));
    if (ok)
        std::printf("%s\n", file.string().c_str());
    else
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
    return ok;
}

} // namespace

// The modal script hooks the popup menu and the dialog, which block while open, so the pictures
// are taken and the windows closed from inside those handlers. The grid's static SaveDialog points
// at a dialog owned here and is cleared before that dialog is released on return.
void SaveColumnGridPictures(const std::filesystem::path& folder)
{
    testkit::InputDriver input;
    testkit::ModalScript script;
    script.Install(&input);
    auto saveDialog = MakeOwned<ZM_save_dialog>(nullptr);
    ZM_column_grid::SaveDialog = saveDialog.get();

    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(160, 120, 100, 100);
    form->SetClientSize(TPoint(640, 200));
    form->SetCaption(u"Tematy");
    auto* grid = testkit::AddControl<ZM_common_grid>(form, 0, 0, 640, 200);
    grid->SetAlign(alClient);
    INIT_GRID init{6, 5, 1, 1, 1, "GalleryTopics", true};
    grid->init_grid(&init, kTopicColumns);
    grid->setDblClickAdjustColumnSize(true);
    grid->OnCellData = [](TObject*, GridCellData& cell)
    {
        // The header row and id 0 get no text from here; row r shows kCells[(r - 1) % 4], so row 5
        // repeats row 1.
        if (cell.row == 0 || cell.colId <= 0) return;
        cell.text = kCells[(cell.row - 1) % 4][cell.colId - 1];
    };
    form->Show();

    // A click 5 pixels into the top-left cell opens the header menu; the OnMenu handler runs while
    // the menu is open, saves the form and menu together, and dismisses the menu without choosing
    // an item.
    const TRect corner = grid->CellRect(0, 0);
    script.OnMenu(
        [&](HWND menu, TMenuItem*)
        {
            SaveWindows(form->Handle(), menu, folder / "column_grid_header_menu.png");
            pal::ChoosePopupMenuItem(menu, nullptr);
        });
    input.Click(grid, corner.left + 5, corner.top + 5);
    // Waiting past the double-click time keeps a later click from being joined to this one as a
    // double click, which the grid would treat as a column-size adjustment.
    input.Wait(GetDoubleClickTime() + 10);

    // The handler is registered before executeColumnDialog, because that call runs the dialog
    // modally and returns only after the handler sets mrOk.
    script.OnForm(u"Tdlg_cols",
                  [&](TCustomForm* f)
                  {
                      auto* dialog = static_cast<Tdlg_cols*>(f);
                      // Selecting the third entry and focusing the list makes the picture show a
                      // highlighted row.
                      dialog->list->SetItemIndex(2);
                      dialog->list->SetFocus();
                      SaveWindows(dialog->Handle(), nullptr, folder / "column_chooser_open.png");
                      dialog->SetModalResult(mrOk);
                  });
    grid->executeColumnDialog();

    form->Hide();
    delete form;
    // Cleared before saveDialog's object is released at the end of the function, so the grid class
    // is not left pointing at it.
    ZM_column_grid::SaveDialog = nullptr;
    script.Uninstall();
}
