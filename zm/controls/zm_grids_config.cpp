/*
 * Publishes the stored layouts through property tables, so columns, grids and the settings object
 * are read and written by name, and copies them with Assign. Each Grid owns its Columns and
 * GridsConfig owns its Grids, and the setters copy into the owned collection rather than keep the
 * given pointer. RepairGridLayout fits a stored column list to the columns a grid really has.
 */
#include "zm/controls/zm_grids_config.h"

#include "platform/rtl/component.h"

namespace config
{

const pal::PropertyTable& Column::StaticProperties()
{
    using P = pal::Publish<Column>;
    // Built once, on first use; Width's default of 0 matches the member initialiser in the header.
    static const pal::PropertyTable table(
        nullptr, {
                     P::AnsiString(u"Id", &Column::Id, &Column::SetId),
                     P::Integer(u"Width", &Column::Width, &Column::SetWidth).Default(0),
                     P::Boolean(u"Hidden", &Column::Hidden, &Column::SetHidden),
                 });
    return table;
}

void Column::Assign(TPersistent* source)
{
    // Only another Column is copied property by property; any other source goes to the base class.
    if (auto* other = dynamic_cast<Column*>(source))
        pal::AssignPublished(*this, *other);
    else
        TCollectionItem::Assign(source);
}

Column* Columns::findColumnById(const AnsiString& id) const
{
    for (int i = 0; i < Count(); ++i)
        if (getColumn(i)->Id().str() == id.str()) return getColumn(i);
    return nullptr;
}

// Every grid owns its column collection from construction on, so getColumns never answers null.
Grid::Grid(TCollection* collection)
    : TCollectionItem(collection), m_columns(std::make_unique<config::Columns>())
{
}
Grid::~Grid() = default;

const pal::PropertyTable& Grid::StaticProperties()
{
    using P = pal::Publish<Grid>;
    static const pal::PropertyTable table(
        nullptr, {
                     P::String(u"Name", &Grid::Name, &Grid::SetName),
                     P::Object(u"Columns", &Grid::getColumns, &Grid::setColumns),
                     P::Boolean(u"AlignCol", &Grid::AlignCol, &Grid::SetAlignCol).Default(true),
                     P::Boolean(u"AlignColFixed", &Grid::AlignColFixed, &Grid::SetAlignColFixed),
                     P::Boolean(u"OneLineList", &Grid::OneLineList, &Grid::SetOneLineList),
                 });
    return table;
}

void Grid::setColumns(config::Columns* value)
{
    m_columns->Assign(value);
}

void Grid::Assign(TPersistent* source)
{
    // Columns are copied item by item through Assign, so the two grids never share a collection.
    if (auto* other = dynamic_cast<Grid*>(source))
    {
        m_name = other->m_name;
        m_columns->Assign(other->m_columns.get());
        m_alignCol = other->m_alignCol;
        m_alignColFixed = other->m_alignColFixed;
        m_oneLineList = other->m_oneLineList;
    }
    else
        TCollectionItem::Assign(source);
}

Grid* Grids::Add(const UnicodeString& name)
{
    // The base collection appends the new item; names are not checked, so duplicates can exist and
    // FindGridConfig then finds the earliest.
    auto* grid = static_cast<Grid*>(TCollection::Add());
    grid->SetName(name);
    return grid;
}

Grid* Grids::FindGridConfig(const UnicodeString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (getGrid(i)->Name() == name) return getGrid(i);
    return nullptr;
}

GridsConfig::GridsConfig(const UnicodeString& file)
    : ZM_config(file), m_grids(std::make_unique<config::Grids>())
{
}

GridsConfig::~GridsConfig() = default;

const pal::PropertyTable& GridsConfig::StaticProperties()
{
    using P = pal::Publish<GridsConfig>;
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Object(u"Grids", &GridsConfig::getGrids, &GridsConfig::setGrids),
        });
    return table;
}

void GridsConfig::setGrids(config::Grids* value)
{
    m_grids->Assign(value);
}

} // namespace config

std::vector<GridLayoutColumn> RepairGridLayout(const std::vector<GridLayoutColumn>& gridColumns,
                                               std::vector<GridLayoutColumn> layout, std::vector<int>& colIds)
{
    const size_t n = gridColumns.size();
    std::vector<bool> placed(n, false);
    std::vector<GridLayoutColumn> kept;
    colIds.clear();
    // Example: grid Ids A,B,C,D and layout C,X,A,C. C takes id 2, X is dropped, A takes id 0, and
    // the second C finds no unplaced C and is dropped, giving C,A with colIds 2,0.
    for (GridLayoutColumn& column : layout)
    {
        // The first grid column of that Id not placed yet: a second mention of an Id (or a renamed
        // column) never takes a position away from another column.
        size_t id = 0;
        while (id < n && (placed[id] || gridColumns[id].id.str() != column.id.str()))
            ++id;
        if (id == n) continue;
        placed[id] = true;
        // The layout is a copy taken by value, so this width fix changes only the answer.
        if (column.width < 0) column.width = gridColumns[id].width;
        kept.push_back(column);
        colIds.push_back(static_cast<int>(id));
    }
    // Missing columns go in ascending id order, each at its own index or at the end. Continuing
    // the example, B goes to 1 and D to 3, giving C,B,A,D with colIds 2,1,0,3.
    for (size_t id = 0; id < n; ++id)
    {
        if (placed[id]) continue;
        const size_t at = std::min(id, kept.size());
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), gridColumns[id]);
        colIds.insert(colIds.begin() + static_cast<std::ptrdiff_t>(at), static_cast<int>(id));
    }
    return kept;
}
