// Stored layouts on a grid built from static tables: stored, changed and restored through the
// settings file, old and damaged layouts, the stretched column and the one-line list.

#include <set>

#include "platform/testkit/temp_folder.h"
#include "zm/controls/tests/column_grid_fixture.h"
#include "zm/controls/zm_dlg_cols.h"
#include "zm/controls/zm_grids_config.h"

namespace
{

using gridfix::ColumnGridTest;
using gridfix::MakeInit;

// Checks how ZM_column_grid keeps its column order, widths, hidden flags, stretched column and
// one-line-list flag in a config::GridsConfig backed by grids.cfg in a temporary folder. SetUp
// opens the settings object and publishes it through the grid's static GridsConfig pointer.
// NewSession frees the grid and the settings object and reopens both from the same file, so a test
// sees only what was written. AddLayout writes a stored layout by hand under the id TopicsGrid, so
// tests can feed old, renamed or repeated column ids before InitGrid reads them. Widths and Hidden
// index by column id, while IdsByPosition lists ids by screen position.
class GridLayouts : public ColumnGridTest
{
protected:
    void SetUp() override
    {
        ColumnGridTest::SetUp();
        ASSERT_FALSE(folder.Path().empty());
        OpenConfig();
    }
    void TearDown() override
    {
        // The static pointer is cleared before the object is released, so no grid reaches a freed
        // settings object.
        ZM_column_grid::GridsConfig = nullptr;
        config.reset();
        ColumnGridTest::TearDown();
    }
    UnicodeString FileName() const { return UnicodeString((folder.Path() + "/grids.cfg").c_str()); }
    void OpenConfig()
    {
        config = MakeOwned<config::GridsConfig>(FileName());
        // Grids find their settings only through this static, so it must be set before InitGrid.
        ZM_column_grid::GridsConfig = config.get();
    }
    // The settings object and the grid end (both write) and come back, as in a new session.
    void NewSession(INIT_GRID init = MakeInit(-1))
    {
        // The grid goes first, while the settings object is still published, so its layout can be
        // written before the settings object is released and reopened.
        grid->Free();
        ZM_column_grid::GridsConfig = nullptr;
        config.reset();
        OpenConfig();
        grid = MakeGrid();
        InitGrid(init);
    }
    std::vector<int> Widths()
    {
        // Indexed by id, not position, so reordering leaves each width at the same index.
        std::vector<int> w;
        for (int id = 0; id < grid->getColCount(); ++id)
            w.push_back(grid->getColWidthById(id));
        return w;
    }
    std::vector<bool> Hidden()
    {
        std::vector<bool> h;
        for (int id = 0; id < grid->getColCount(); ++id)
            h.push_back(grid->getColHidden(id));
        return h;
    }
    config::Grid* AddLayout(const std::vector<GridLayoutColumn>& columns, bool alignCol = true)
    {
        // Column entries use string ids such as "title", or the number as text for a column with
        // no id of its own, as in "2".
        config::Grid* g = config->getGrids()->Add(u"TopicsGrid");
        g->SetAlignCol(alignCol);
        for (const GridLayoutColumn& c : columns)
        {
            config::Column* column = g->getColumns()->Add();
            column->SetId(c.id);
            column->SetWidth(c.width);
            column->SetHidden(c.hidden);
        }
        return g;
    }

    TempDirectory folder{"ambrelon_layouts"};
    TObjectPtr<config::GridsConfig> config;
};

TEST_F(GridLayouts, StoredChangedAndRestoredAcrossSessions)
{
    InitGrid(MakeInit(-1));
    ShowGrid();
    // Kept to compare against after the chooser's default button restores the declared layout.
    const std::vector<int> declaredWidths = Widths();
    // The user reorders two columns in the chooser, hides one and sizes another.
    script.OnForm(u"Tdlg_cols",
                  [&](TCustomForm* f)
                  {
                      auto* d = static_cast<Tdlg_cols*>(f);
                      // Moving item 5 up one place swaps the last two columns, giving positions
                      // {0, 1, 2, 3, 5, 4}.
                      d->list->SetItemIndex(5);
                      d->btn_move_up_click(nullptr);
                      d->SetModalResult(mrOk);
                  });
    grid->executeColumnDialog();
    grid->setColHidden(2, true);
    // setColWidths takes a position, so get_col_nr converts id 1 first; Widths() then shows 150 at
    // index 1.
    grid->setColWidths(grid->get_col_nr(1), 150);
    const std::vector<int> ids = IdsByPosition();
    const std::vector<int> widths = Widths();
    const std::vector<bool> hidden = Hidden();
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 5, 4}));
    EXPECT_EQ(widths[1], 150);

    NewSession();
    EXPECT_EQ(IdsByPosition(), ids);
    EXPECT_EQ(Widths(), widths);
    EXPECT_EQ(Hidden(), hidden);
    // By position, the hidden column id 2 reports width -1.
    EXPECT_EQ(grid->getColWidths(grid->get_col_nr(2)), -1);

    // Changed again, then the declared columns: the next session has those.
    script.OnForm(u"Tdlg_cols",
                  [&](TCustomForm* f)
                  {
                      // The default button resets order, widths and hidden flags to the declared
                      // table, where only id 3 starts hidden.
                      static_cast<Tdlg_cols*>(f)->btn_default_click(nullptr);
                      f->SetModalResult(mrOk);
                  });
    grid->executeColumnDialog();
    NewSession();
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Widths(), declaredWidths);
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, false, true, false, false}));
    // Writing in each session replaces the grid's entry instead of adding another.
    ASSERT_EQ(config->getGrids()->Count(), 1);
}

TEST_F(GridLayouts, AGridWithoutIdNeitherReadsNorWrites)
{
    AddLayout({{"date", 99, false}});
    INIT_GRID init = MakeInit(-1);
    // Cutting the id to an empty string leaves the grid with no layout id.
    init.id[0] = 0;
    InitGrid(init);
    // The stored "date" entry is not applied; the declared order remains.
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    grid->WriteColumnsToConfig();
    grid->Free();
    grid = nullptr;
    EXPECT_EQ(config->getGrids()->Count(), 1);
    // The stored entry still has one column, so neither the explicit write nor the free changed
    // it.
    EXPECT_EQ(config->getGrids()->getGrid(0)->getColumns()->Count(), 1);
    grid = MakeGrid();
}

TEST_F(GridLayouts, AnOldLayoutGetsNewColumnsAtTheirTableIndex)
{
    // Saved before "desc" (id 4) was added to the table.
    AddLayout({{"date", 70, false},
               {"sel", 30, false},
               {"title", 120, false},
               {"2", 81, true},
               {"author", 61, false}});
    InitGrid(MakeInit(-1));
    // Stored order gives date (5), sel (0), title (1), "2", author (3); the unknown id 4 goes in
    // at its table index 4, which pushes author to the end.
    EXPECT_EQ(IdsByPosition(), (std::vector<int>{5, 0, 1, 2, 4, 3}));
    EXPECT_EQ(grid->getColWidthById(5), 70);
    EXPECT_TRUE(grid->getColHidden(2));
    EXPECT_EQ(grid->getColWidthById(2), 81);
    // Id 3 is declared hidden, but the stored flag wins.
    EXPECT_FALSE(grid->getColHidden(3)) << "stored shown";
    // The new column keeps the table's declared width because no entry gives one.
    EXPECT_EQ(grid->getColWidthById(4), grid->Columns()->Items(4)->Width()) << "declared width";
}

TEST_F(GridLayouts, RenamedAndRepeatedIdsStillGiveEveryColumnOnePosition)
{
    AddLayout({{"title", 111, false},
               {"title", 222, false},
               {"renamed", 50, false},
               {"date", 70, false},
               {"sel", 30, false},
               {"date", 71, false}});
    InitGrid(MakeInit(-1));
    const std::vector<int> ids = IdsByPosition();
    // Every id appears exactly once, even though "title" and "date" repeat and "renamed" matches
    // no column.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (int pos = 0; pos < grid->getColCount(); ++pos)
        EXPECT_EQ(grid->get_col_nr(grid->get_col_id(pos)), pos);
    // The first "title" entry decides the place, so id 1 leads.
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(grid->getColWidthById(1), 111) << "the first mention counts";
    // Of the two "date" entries, the first one's width of 70 counts.
    EXPECT_EQ(grid->getColWidthById(5), 70);
    // The layout itself is mended and written back whole.
    grid->WriteColumnsToConfig();
    // Six entries, one per table column: duplicates and the unknown id are dropped, and missing
    // ids are added.
    EXPECT_EQ(config->getGrids()->getGrid(0)->getColumns()->Count(), 6);
}

TEST_F(GridLayouts, TheDeclaredStretchedColumnKeepsItsComputedWidth)
{
    // Stretched column id 2 has no Id of its own: its layout Id is "2".
    AddLayout({{"sel", 30, false}, {"2", 999, true}, {"title", 120, false}}, true);
    InitGrid(MakeInit(2));
    // The stretched column's place still comes from the layout: second, after "sel".
    EXPECT_EQ(grid->get_col_nr(2), 1);
    EXPECT_FALSE(grid->getColHidden(2));
    // Its width is computed, so the stored 999 and hidden flag are not applied while it is
    // stretched.
    EXPECT_NE(grid->getColWidthById(2), 999);
    EXPECT_EQ(grid->getAlignColId(), 2);

    // A layout written with the stretched column off switches it off.
    config->getGrids()->getGrid(0)->SetAlignCol(false);
    InitGrid(MakeInit(2));
    EXPECT_EQ(grid->getAlignColId(), -1);
    // Once switched off, the column takes the stored hidden flag.
    EXPECT_TRUE(grid->getColHidden(2));
}

TEST_F(GridLayouts, OneLineListIsStoredAndApplied)
{
    config::Grid* g = AddLayout({});
    // Set before InitGrid so the grid reads it on start.
    g->SetOneLineList(true);
    InitGrid(MakeInit(-1));
    EXPECT_TRUE(grid->OneLineList());
    // ChooseMenu arms the next popup; the click on cell (0,0) opens the menu and picks the one-row
    // entry, which toggles the flag.
    script.ChooseMenu(GetLocalizationText(TextId::grid_one_row_list));
    ShowGrid();
    const TRect cell = grid->CellRect(0, 0);
    input.Click(grid, cell.left + 5, cell.top + 5);
    EXPECT_FALSE(grid->OneLineList());
    // The settings object changes on the toggle itself, with no session end needed.
    EXPECT_FALSE(g->OneLineList()) << "written at once";
}

} // namespace
