#pragma once
// Stored column layouts of column grids, one per grid Id, in a settings file: the order of the
// columns, their widths and hidden states, whether the declared stretched column is on and whether
// the grid is a one-line list.

#include <memory>
#include <vector>

#include "platform/rtl/collection.h"
#include "platform/rtl/collection_item.h"
#include "platform/rtl/published.h"
#include "platform/rtl/ustring.h"
#include "zm/base/zm_config.h"

class ZM_column_grid;

namespace config
{

class Column : public TCollectionItem
{
public:
    explicit Column(TCollection* collection) : TCollectionItem(collection) {}
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void Assign(TPersistent* source) override;

    const AnsiString& Id() const { return m_id; }
    void SetId(const AnsiString& value) { m_id = value; }
    int Width() const { return m_width; }
    void SetWidth(int value) { m_width = value; }
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool value) { m_hidden = value; }

private:
    AnsiString m_id;
    int m_width = 0;
    bool m_hidden = false;
};

// The columns of a layout in display order.
class Columns : public TCollection
{
public:
    Columns() : TCollection(TCollectionItemClass::Of<Column>()) {}
    Column* Add() { return static_cast<Column*>(TCollection::Add()); }
    Column* Insert(int index) { return static_cast<Column*>(TCollection::Insert(index)); }
    Column* getColumn(int index) const { return static_cast<Column*>(Items(index)); }
    // The first column of that Id (exact comparison), or null.
    Column* findColumnById(const AnsiString& id) const;
};

class Grid : public TCollectionItem
{
public:
    explicit Grid(TCollection* collection);
    ~Grid() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void Assign(TPersistent* source) override;

    const UnicodeString& Name() const { return m_name; }
    void SetName(const UnicodeString& value) { m_name = value; }
    config::Columns* getColumns() const { return m_columns.get(); }
    // Copies the collection.
    void setColumns(config::Columns* value);
    bool AlignCol() const { return m_alignCol; }
    void SetAlignCol(bool value) { m_alignCol = value; }
    bool AlignColFixed() const { return m_alignColFixed; }
    void SetAlignColFixed(bool value) { m_alignColFixed = value; }
    bool OneLineList() const { return m_oneLineList; }
    void SetOneLineList(bool value) { m_oneLineList = value; }

    Column* findColumnById(const AnsiString& id) const { return m_columns->findColumnById(id); }

private:
    UnicodeString m_name;
    std::unique_ptr<config::Columns> m_columns;
    bool m_alignCol = true;
    bool m_alignColFixed = false;
    bool m_oneLineList = false;
};

class Grids : public TCollection
{
public:
    Grids() : TCollection(TCollectionItemClass::Of<Grid>()) {}
    Grid* Add(const UnicodeString& name);
    // The first grid of that Name, or null.
    Grid* FindGridConfig(const UnicodeString& name) const;
    Grid* getGrid(int index) const { return static_cast<Grid*>(Items(index)); }
};

class GridsConfig : public ZM_config
{
public:
    explicit GridsConfig(const UnicodeString& file);
    ~GridsConfig() override;
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    config::Grids* getGrids() const { return m_grids.get(); }
    // Copies the collection.
    void setGrids(config::Grids* value);

    // The first layout named like the grid's Id is applied to the grid; nothing without one.
    void LoadGridColumns(ZM_column_grid* grid);
    // The grid's columns into the first layout of its Id, appended when there is none.
    void SaveGridColumns(ZM_column_grid* grid);

private:
    std::unique_ptr<config::Grids> m_grids;
};

} // namespace config

// One column of a layout as the repair works on it.
struct GridLayoutColumn
{
    AnsiString id;
    int width = 0;
    bool hidden = false;
    bool operator==(const GridLayoutColumn&) const = default;
};

// A stored layout made fit for a grid whose columns (index = column id) have these Ids, declared
// widths and hidden states: columns of unknown Ids and second mentions of an Id are dropped,
// negative widths give the declared width, and every grid column the layout lacks is inserted at
// its own index (or at the end). The answer names each grid column exactly once, so that position
// k of the grid shows the column answered at k. colIds gets the grid column id of every entry.
std::vector<GridLayoutColumn> RepairGridLayout(const std::vector<GridLayoutColumn>& gridColumns,
                                               std::vector<GridLayoutColumn> layout,
                                               std::vector<int>& colIds);
