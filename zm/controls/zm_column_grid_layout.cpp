// The column grid's stored layout: reading and writing it through the class-wide settings object,
// and the translation between the grid's columns and a stored layout.

#include <string>

#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_grids_config.h"

// Does nothing until the grid is initialized, a class-wide settings object exists and the grid has
// a non-empty Id, because the Id is the key under which the layout is stored.
void ZM_column_grid::ReadColumnsFromConfig()
{
    if (initialized && GridsConfig && !Id().IsEmpty()) GridsConfig->LoadGridColumns(this);
}

void ZM_column_grid::WriteColumnsToConfig()
{
    if (initialized && GridsConfig && !Id().IsEmpty()) GridsConfig->SaveGridColumns(this);
}

// Returns the key a column is stored under: the declared column's Id when id names a declared
// column with a non-empty Id, otherwise the number as decimal text. For example, column 7 with no
// declared Id, or any id outside Columns(), is stored as "7".
AnsiString ZM_column_grid::columnLayoutId(int id)
{
    if (id >= 0 && id < Columns()->Count() && !Columns()->Items(id)->Id().IsEmpty())
        return Columns()->Items(id)->Id();
    return AnsiString(std::to_string(id).c_str());
}

// Writes the columns in display order, so the stored list order is the visual order. AlignCol is
// stored as true only while the stretched column is still the initial one.
void ZM_column_grid::SetColumnsToGridData(config::Grid* g)
{
    g->SetAlignCol(getAlignColId() == gridInit.alignColId);
    g->SetOneLineList(OneLineList());
    config::Columns* columns = g->getColumns();
    // The previous stored columns are replaced entirely, not merged.
    columns->Clear();
    const int count = getColCount();
    for (int p = 0; p < count; ++p)
    {
        const int id = get_col_id(p);
        config::Column* column = columns->Add();
        column->SetId(columnLayoutId(id));
        column->SetWidth(getColWidthById(id));
        column->SetHidden(getColHidden(id));
    }
}

void ZM_column_grid::SetColumnsFromGridData(config::Grid* g)
{
    // Taken before DontUpdateView, so the view is updated at the end only if the data was valid on
    // entry.
    const bool valid = ValidData();
    DontUpdateView();
    const int count = getColCount();
    // Each column's editors are saved by column id and put back by id at the end, so they stay
    // with their columns after the reorder.
    std::vector<TWinControl*> editors(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id)
        editors[static_cast<size_t>(id)] = getColEditors(id);
    // No column is stretched while the stored widths are applied; the stretched column is set
    // again near the end.
    ZM_standard_grid::setAlignColNumber(-1);

    // A hand-edited or outdated layout may name an Id twice or Ids the grid no longer has: it is
    // made a permutation of the grid's columns first, so that every column keeps one position.
    std::vector<GridLayoutColumn> declared, stored;
    for (int id = 0; id < count; ++id)
    {
        const bool known = id < Columns()->Count();
        // A column beyond the declared Columns list keeps its current grid width and counts as
        // visible.
        declared.push_back({columnLayoutId(id), known ? Columns()->Items(id)->Width() : ColWidths(id),
                            known && Columns()->Items(id)->Hidden()});
    }
    config::Columns* columns = g->getColumns();
    for (int k = 0; k < columns->Count(); ++k)
    {
        const config::Column* c = columns->getColumn(k);
        stored.push_back({c->Id(), c->Width(), c->Hidden()});
    }
    std::vector<int> ids;
    // ids gets the grid column id for each position of the repaired layout; ids[k] belongs to
    // layout[k], and the loops below rely on that pairing.
    const std::vector<GridLayoutColumn> layout = RepairGridLayout(declared, stored, ids);
    // The repaired layout goes back into the stored data, so later reads and saves see the
    // permutation.
    columns->Clear();
    for (const GridLayoutColumn& c : layout)
    {
        config::Column* column = columns->Add();
        column->SetId(c.id);
        column->SetWidth(c.width);
        column->SetHidden(c.hidden);
    }

    const std::string stretched = std::to_string(gridInit.alignColId);
    for (size_t k = 0; k < layout.size(); ++k)
    {
        const int id = ids[k];
        // Both maps are written together so that posToColId and colIdToPos stay inverse to each
        // other.
        m_map.posToColId[k] = id;
        m_map.colIdToPos[static_cast<size_t>(id)] = static_cast<int>(k);
    }
    for (size_t k = 0; k < layout.size(); ++k)
    {
        // With AlignCol set, the stretched column takes neither its width nor its hidden state
        // from the layout; it is matched by the decimal text of the initial align column id.
        if (g->AlignCol() && layout[k].id.str() == stretched) continue;
        set_width(ids[k], layout[k].width);
        setColHidden(ids[k], layout[k].hidden);
    }

    setAlignColId(g->AlignCol() ? gridInit.alignColId : -1);
    setOneLineList(g->OneLineList());
    for (int id = 0; id < count; ++id)
        setColEditors(id, editors[static_cast<size_t>(id)]);
    if (valid) UpdateView();
}

namespace config
{

void GridsConfig::LoadGridColumns(ZM_column_grid* grid)
{
    // A grid with no stored entry keeps its current columns.
    if (Grid* g = m_grids->FindGridConfig(grid->Id())) grid->SetColumnsFromGridData(g);
}

void GridsConfig::SaveGridColumns(ZM_column_grid* grid)
{
    Grid* g = m_grids->FindGridConfig(grid->Id());
    // The first save of a grid creates its entry under the grid's Id.
    if (!g) g = m_grids->Add(grid->Id());
    grid->SetColumnsToGridData(g);
}

} // namespace config
