// The grid's accessibility object as a screen reader sees it: the child count and ids, names with
// the column announcement, roles and states, the enumerator, numbers that address no cell, very
// long grids, and focus and selection events read out through WM_GETOBJECT.

#include <climits>
#include <set>
#include <vector>

#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_grid_accessible.h"

namespace
{

// Answers WM_GETOBJECT for its client area with one kept object, as the column grid does; the
// common grid brings the shared fonts.
class ReadableGrid : public ZM_common_grid
{
public:
    using ZM_common_grid::ZM_common_grid;
    ~ReadableGrid() override
    {
        if (accessible) accessible->Release();
    }
    ZM::GridAccessible* accessible = nullptr;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_GETOBJECT && static_cast<LONG>(message.LParam) == OBJID_CLIENT)
        {
            if (!accessible) accessible = CreateGridAccessible(this);
            message.Result =
                LresultFromObject(IID_IAccessible, message.WParam, static_cast<IAccessible*>(accessible));
            return;
        }
        ZM_common_grid::WndProc(message);
    }
};

VARIANT Child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

class GridAccessibleTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(400, 300);
        other = Add<TButton>(form, 320, 10, 60, 20);
        grid = Add<ReadableGrid>(form, 10, 10, 300, 200);
        grid->setId(u"Topics");
        grid->SetColCount(4);
        grid->SetRowCount(5);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(20);
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            askedRows.insert(cell.row);
            askedCols.insert(cell.col);
            cell.text =
                cell.row == 0 ? u"H" + IntToStr(cell.col) : IntToStr(cell.col) + u"." + IntToStr(cell.row);
        };
        form->Show();
        other->SetFocus();
        input.Pump();
        object = Object();
    }
    void TearDown() override
    {
        if (object) object->Release();
        pal::AccessibilityRecorder::StopReading();
        UiTest::TearDown();
    }
    // What a reader gets for the grid's window.
    IAccessible* Object()
    {
        void* found = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(grid->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, &found),
                  S_OK);
        return static_cast<IAccessible*>(found);
    }
    std::u16string Name(LONG id, HRESULT* result = nullptr)
    {
        BSTR name = nullptr;
        const HRESULT hr = object->get_accName(Child(id), &name);
        if (result) *result = hr;
        std::u16string text = name ? std::u16string(name, SysStringLen(name)) : u"<null>";
        SysFreeString(name);
        return text;
    }
    LONG I4(HRESULT (IAccessible::*get)(VARIANT, VARIANT*), LONG id, HRESULT* result = nullptr)
    {
        VARIANT v;
        const HRESULT hr = (object->*get)(Child(id), &v);
        if (result) *result = hr;
        return v.vt == VT_I4 ? v.lVal : -1;
    }
    LONG Count()
    {
        LONG n = -1;
        EXPECT_EQ(object->get_accChildCount(&n), S_OK);
        return n;
    }
    IEnumVARIANT* Enumerator()
    {
        void* e = nullptr;
        EXPECT_EQ(object->QueryInterface(IID_IEnumVARIANT, &e), S_OK);
        return static_cast<IEnumVARIANT*>(e);
    }

    TForm* form = nullptr;
    TButton* other = nullptr;
    ReadableGrid* grid = nullptr;
    IAccessible* object = nullptr;
    std::set<int> askedRows, askedCols;
};

TEST_F(GridAccessibleTest, CellsAreChildrenNumberedByRowAndColumn)
{
    ASSERT_TRUE(object);
    EXPECT_EQ(Count(), 5004);
    EXPECT_EQ(grid->Col(), 1); // the fixed column is skipped
    // The first name after the current column changed announces the column by its title.
    EXPECT_EQ(Name(2003), u"Kolumna:H2:2.2");
    EXPECT_EQ(Name(2003), u"2.2");
    EXPECT_EQ(Name(4004), u"3.4");
    EXPECT_EQ(Name(1), u"H0");
    EXPECT_EQ(Name(0), u"Topics");
    grid->SetCol(3);
    EXPECT_EQ(Name(1004), u"Kolumna:H3:3.1");
    EXPECT_EQ(Name(1002), u"1.1");

    HRESULT hr = S_OK;
    // Above the count, negative, not an integer.
    for (LONG id : {6000, 5005, -1, INT_MAX})
    {
        EXPECT_EQ(Name(id, &hr), u"<null>") << id;
        EXPECT_EQ(hr, E_INVALIDARG) << id;
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(text, &name), E_INVALIDARG);
    EXPECT_EQ(name, nullptr);
}

TEST_F(GridAccessibleTest, NumbersThatAddressNoCellAreNotAskedFor)
{
    askedRows.clear();
    askedCols.clear();
    HRESULT hr = S_OK;
    // Column part 4 and above in a grid of 4 columns; the row just past the last one (5).
    for (LONG id : {1005, 1999, 2000, 4900, 5001, 5004})
    {
        Name(id, &hr);
        EXPECT_EQ(hr, E_INVALIDARG) << id;
        I4(&IAccessible::get_accRole, id, &hr);
        EXPECT_EQ(hr, E_INVALIDARG) << id;
        IDispatch* d = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(object->get_accChild(Child(id), &d), E_INVALIDARG);
        EXPECT_EQ(d, nullptr);
    }
    EXPECT_TRUE(askedRows.empty());
    EXPECT_TRUE(askedCols.empty());
    IDispatch* d = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(object->get_accChild(Child(2003), &d), S_FALSE);
    EXPECT_EQ(d, nullptr);
}

TEST_F(GridAccessibleTest, RolesStatesFocusAndSelection)
{
    EXPECT_EQ(I4(&IAccessible::get_accRole, 0), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(I4(&IAccessible::get_accRole, 2003), ROLE_SYSTEM_CELL);
    const LONG current = 1000 + 1 + 1; // row 1, column 1
    VARIANT v;
    ASSERT_EQ(object->get_accSelection(&v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, current);

    // Not focused: no cell is focused, and the grid's own state is the window's.
    EXPECT_EQ(I4(&IAccessible::get_accState, current), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
    EXPECT_FALSE(I4(&IAccessible::get_accState, 0) & STATE_SYSTEM_FOCUSED);
    grid->SetFocus();
    input.Pump();
    EXPECT_EQ(I4(&IAccessible::get_accState, current),
              STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(I4(&IAccessible::get_accState, 2003), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
    EXPECT_TRUE(I4(&IAccessible::get_accState, 0) & STATE_SYSTEM_FOCUSED);
    // The focus is the grid itself, never a cell.
    ASSERT_EQ(object->get_accFocus(&v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, CHILDID_SELF);

    // Whole-row selection: rows, named by every cell of the row.
    grid->SetOptions(grid->Options() << goRowSelect);
    EXPECT_EQ(I4(&IAccessible::get_accRole, 2003), ROLE_SYSTEM_ROW);
    EXPECT_EQ(I4(&IAccessible::get_accRole, 0), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(Name(2003), u"\n- 0.2\n- 1.2\n- 2.2\n- 3.2");
}

TEST_F(GridAccessibleTest, TheRestOfTheInterfaceAnswersAsDocumented)
{
    LONG l = 7, t = 7, w = 7, h = 7;
    EXPECT_EQ(object->accLocation(&l, &t, &w, &h, Child(2003)), E_NOTIMPL);
    EXPECT_EQ(l | t | w | h, 0);
    VARIANT v;
    v.vt = VT_I4;
    EXPECT_EQ(object->accNavigate(NAVDIR_NEXT, Child(0), &v), E_NOTIMPL);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_I4;
    EXPECT_EQ(object->accHitTest(20, 20, &v), E_NOTIMPL);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(object->accDoDefaultAction(Child(0)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->put_accValue(Child(0), nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->put_accName(Child(0), nullptr), E_NOTIMPL);
    EXPECT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, Child(2003)), E_NOTIMPL);
    BSTR text = nullptr;
    EXPECT_EQ(object->get_accValue(Child(2003), &text), E_NOTIMPL);
    EXPECT_EQ(object->get_accDescription(Child(6000), &text), E_INVALIDARG);
    EXPECT_EQ(object->get_accHelp(Child(0), &text), S_FALSE);
    EXPECT_EQ(object->get_accDefaultAction(Child(0), &text), S_FALSE);
    EXPECT_EQ(text, nullptr);
    UINT count = 9;
    EXPECT_EQ(object->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    // The parent is the grid's window object.
    IDispatch* parent = nullptr;
    EXPECT_EQ(object->get_accParent(&parent), S_OK);
    ASSERT_TRUE(parent);
    parent->Release();
    // One object behind both interfaces; nothing else is offered.
    void* e = nullptr;
    void* u = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IEnumVARIANT, &e), S_OK);
    EXPECT_EQ(static_cast<IEnumVARIANT*>(e)->QueryInterface(IID_IUnknown, &u), S_OK);
    EXPECT_EQ(u, static_cast<void*>(object));
    static_cast<IUnknown*>(u)->Release();
    static_cast<IEnumVARIANT*>(e)->Release();
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(object->QueryInterface(other, &u), E_NOINTERFACE);
    EXPECT_EQ(u, nullptr);
    // Without its window (the grid's handle gone) the window-level questions fail; the cells
    // are still answered.
    grid->accessible->set_handle(nullptr);
    parent = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(object->get_accParent(&parent), E_FAIL);
    EXPECT_EQ(parent, nullptr);
    HRESULT hr = S_OK;
    I4(&IAccessible::get_accState, 0, &hr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(object->get_accFocus(&v), E_FAIL);
    EXPECT_EQ(Name(4004), u"Kolumna:H3:3.4");
    grid->accessible->set_handle(grid->Handle());
    // The grid keeps its object: the same one is handed out again.
    IAccessible* again = Object();
    EXPECT_EQ(again, object);
    again->Release();
}

TEST_F(GridAccessibleTest, TheEnumeratorHandsOutEveryNumberUpToTheCount)
{
    grid->SetColCount(2);
    grid->SetRowCount(2); // count 2002
    IEnumVARIANT* e = Enumerator();
    std::vector<VARIANT> items(1500);
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(1500, items.data(), &fetched), S_OK);
    EXPECT_EQ(fetched, 1500u);
    EXPECT_EQ(items[0].lVal, 1);
    EXPECT_EQ(items[1499].lVal, 1500);
    EXPECT_EQ(e->Next(1500, items.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 502u); // up to 2002, including 1003 to 2000 that address no cell
    EXPECT_EQ(items[501].lVal, 2002);
    EXPECT_EQ(e->Next(1, items.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_INVALIDARG);

    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1000), S_OK);
    IEnumVARIANT* copy = nullptr;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    EXPECT_EQ(e->Skip(5000), S_FALSE);
    EXPECT_EQ(copy->Next(2, items.data(), nullptr), S_OK);
    EXPECT_EQ(items[0].lVal, 1001);
    EXPECT_EQ(items[1].lVal, 1002);
    copy->Release();
    e->Release();

    // The oleacc client walks the same numbers.
    LONG got = 0;
    std::vector<VARIANT> all(2100);
    EXPECT_EQ(AccessibleChildren(object, 0, 2100, all.data(), &got), S_FALSE);
    EXPECT_EQ(got, 2002);
    EXPECT_EQ(all[2001].vt, VT_I4);
    EXPECT_EQ(all[2001].lVal, 2002);
}

TEST_F(GridAccessibleTest, VeryLongGridsDoNotOverflowTheCount)
{
    grid->SetRowCount(3000000);
    EXPECT_EQ(Count(), INT_MAX);
    IEnumVARIANT* e = Enumerator();
    EXPECT_EQ(e->Skip(UINT_MAX), S_FALSE);
    VARIANT item;
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(INT_MAX - 1), S_OK);
    EXPECT_EQ(e->Next(1, &item, &fetched), S_OK);
    EXPECT_EQ(item.lVal, INT_MAX);
    EXPECT_EQ(e->Next(1, &item, &fetched), S_FALSE);
    e->Release();
    // The last addressable row still has names; the id of a cell beyond it is the grid.
    EXPECT_EQ(Name(2147482 * 1000 + 2), u"Kolumna:H1:1.2147482");
    grid->SetRow(2999999);
    grid->SetCol(2);
    VARIANT v;
    ASSERT_EQ(object->get_accSelection(&v), S_OK);
    EXPECT_EQ(v.lVal, CHILDID_SELF);
}

TEST_F(GridAccessibleTest, AScreenReaderReadsTheCellsItIsTakenTo)
{
    grid->SetFocus();
    input.Pump();
    pal::AccessibilityRecorder::StartReading();
    input.Press(VK_RIGHT);
    input.Press(VK_DOWN);
    const TPoint cell = grid->CellRect(3, 4).CenterPoint();
    input.Click(grid, cell.x, cell.y);
    input.Pump();
    const auto& read = pal::AccessibilityRecorder::Readings();
    // Each move raises a selection and a focus event for the new cell; the first one read after
    // the column changed announces the column.
    std::vector<std::u16string> names;
    std::vector<DWORD> events;
    for (const pal::AccessibleReading& r : read)
    {
        EXPECT_EQ(r.hr, S_OK);
        EXPECT_EQ(r.role, ROLE_SYSTEM_CELL);
        EXPECT_TRUE(r.state & STATE_SYSTEM_FOCUSED);
        names.push_back(r.name);
        events.push_back(r.event);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Kolumna:H2:2.1", u"2.1", u"2.2", u"2.2",
                                                  u"Kolumna:H3:3.4", u"3.4"}));
    EXPECT_EQ(events, (std::vector<DWORD>{EVENT_OBJECT_SELECTION, EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION,
                                          EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION, EVENT_OBJECT_FOCUS}));
    // The selection event names the cell it is about.
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back().childId, 4 * 1000 + 3 + 1);
}

GRID_COLUMN kColumns[] = {
    {"sel", nullptr, nullptr, 30, false},
    {"title", u"Tytuł", nullptr, 80, false},
    {"status", u"Status", nullptr, 60, false},
    {"author", u"Autor", nullptr, 60, true},
};

TEST_F(GridAccessibleTest, AGridFromStaticTablesIsReadByColumnCaptions)
{
    INIT_GRID init{4, 3, -1, 1, 1, "TopicsGrid", false};
    grid->init_grid(&init, kColumns);
    grid->OnCellData = [this](TObject*, GridCellData& cell)
    {
        if (cell.row >= grid->FixedRows())
            cell.text = u"id" + IntToStr(cell.colId) + u"." + IntToStr(cell.row);
    };
    EXPECT_EQ(Name(0), u"TopicsGrid");
    EXPECT_EQ(Count(), 3004);
    // Position 2 shows column id 3 after the exchange; the caption follows the column.
    grid->setColHidden(3, false);
    grid->ExchangeColumns(2, 3, true);
    grid->SetCol(2);
    EXPECT_EQ(Name(1003), u"Kolumna:Autor:id3.1");
    EXPECT_EQ(Name(1002), u"id1.1");
    // Every child a reader walks to is answered; hidden columns are cells like the others.
    grid->setColHidden(1, true);
    std::vector<VARIANT> kids(3004);
    LONG got = 0;
    ASSERT_EQ(AccessibleChildren(object, 0, 3004, kids.data(), &got), S_OK);
    int named = 0;
    for (LONG i = 0; i < got; ++i)
    {
        HRESULT hr = S_OK;
        Name(kids[static_cast<size_t>(i)].lVal, &hr);
        named += hr == S_OK;
    }
    EXPECT_EQ(named, 3 * 4);
}

TEST_F(GridAccessibleTest, ClonesOfTheGridsObjectOutliveTheGrid)
{
    auto* own = Add<ZM_common_grid>(form, 10, 220, 200, 60);
    own->SetColCount(2);
    own->SetRowCount(3);
    void* found = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(own->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, &found),
        S_OK);
    auto* reader = static_cast<IAccessible*>(found);
    IEnumVARIANT* e = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
    IEnumVARIANT* copy = nullptr;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    e->Release();
    reader->Release();
    own->Free();
    // The clone no longer reaches the grid: no children, an empty name.
    IAccessible* late = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&late)), S_OK);
    LONG children = -1;
    EXPECT_EQ(late->get_accChildCount(&children), S_OK);
    EXPECT_EQ(children, 0);
    EXPECT_EQ(pal::AccessibilityRecorder::Read(late, CHILDID_SELF).name, u"");
    late->Release();
    copy->Release();
}

} // namespace
