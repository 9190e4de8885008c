/*
 * Keeps the chart's grid columns as an owned collection: it adds columns with caption, mask, fixed
 * width and visibility, finds visible ones from either end, reorders them, lays out left positions
 * and the total width, and saves or restores the layout as a binary registry value. Reordering
 * runs inside a BeginUpdate/EndUpdate pair and is followed by Update, which recomputes the
 * positions. Save and Load both walk the columns in Id order (ById), so record r belongs to the
 * r-th column by Id and holds that column's place in the collection. Load checks every record
 * before it changes any column.
 */
#include "zm/controls/zm_plan_columns.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/win32/registry.h"

namespace ZM
{
namespace
{
const char16_t* const kLayoutKey = u"Software\\Zembrel\\Common";
// Stored widths above this are taken for damage.
constexpr int kMaxStoredWidth = 65535;

// Appends the value as four bytes, low byte first, whatever the machine's byte order: 0x01020304
// becomes 04 03 02 01.
void PutInt(std::vector<BYTE>& bytes, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Reads back four bytes written by PutInt; p must point at four readable bytes.
int32_t GetInt(const BYTE* p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// Closes the key on every way out of Save or Load, including early returns and exceptions.
struct KeyCloser
{
    HKEY key = nullptr;
    ~KeyCloser()
    {
        if (key) RegCloseKey(key);
    }
};

// Pairs BeginUpdate with EndUpdate, so an exception thrown while reordering still ends the update.
struct UpdateScope
{
    TCollection* collection;
    explicit UpdateScope(TCollection* c) : collection(c) { collection->BeginUpdate(); }
    ~UpdateScope() { collection->EndUpdate(); }
};
} // namespace

int MeasureTextWidth(TCanvas* canvas, const UnicodeString& text)
{
    if (!canvas || text.IsEmpty()) return 0;
    // With a right edge of INT_MAX, DT_WORDBREAK splits only at the text's own line breaks, and
    // DT_CALCRECT moves the right edge back to the widest line, so the result is the width of the
    // longest line.
    RECT r{0, 0, INT_MAX, 0};
    DrawTextW(canvas->Handle(), text.c_str(), text.Length(), &r, DT_CALCRECT | DT_WORDBREAK);
    return r.right - r.left;
}

// m_owner is null when the owner is not a TColumnsOwner; setHeight checks for that before
// repainting.
TColumns::TColumns(TPersistent* owner, TCollectionItemClass itemClass)
    : TOwnedCollection(owner, itemClass), m_owner(dynamic_cast<TColumnsOwner*>(owner))
{
}

TColumns::~TColumns() = default;

TColumn* TColumns::Add()
{
    return static_cast<TColumn*>(TCollection::Add());
}

// m_visible and defaultVisible take the same value. UpdateWidth runs last, after the caption, mask
// and fixed width are set.
TColumn* TColumns::AddWith(const UnicodeString& caption, const UnicodeString& mask, int fixed, bool visible)
{
    TColumn* c = Add();
    c->m_caption = caption;
    c->m_mask = mask;
    c->fixedWidth = fixed;
    c->m_visible = visible;
    c->defaultVisible = visible;
    c->UpdateWidth();
    return c;
}

TColumn* TColumns::Add(const UnicodeString& caption, const UnicodeString& mask, bool visible)
{
    return AddWith(caption, mask, 0, visible);
}

TColumn* TColumns::Add(const UnicodeString& caption, int width, bool visible)
{
    return AddWith(caption, UnicodeString(), width, visible);
}

TColumn* TColumns::Add(const UnicodeString& caption, bool visible)
{
    return AddWith(caption, UnicodeString(), 0, visible);
}

TColumn* TColumns::getItem(int index) const
{
    return static_cast<TColumn*>(Items(index));
}

void TColumns::setItem(int index, TColumn* value)
{
    getItem(index)->Assign(value);
}

TColumn* TColumns::getId(int id) const
{
    return static_cast<TColumn*>(FindItemID(id));
}

TColumn* TColumns::First(bool all) const
{
    // With all false the search starts at firstSelectable, with a negative value taken as 0. For
    // example, firstSelectable 1 with visible columns 0 and 2 gives column 2. Returns null when no
    // visible column lies in range.
    for (int i = all ? 0 : std::max(0, firstSelectable); i < Count(); ++i)
        if (getItem(i)->Visible()) return getItem(i);
    return nullptr;
}

TColumn* TColumns::Last(bool all) const
{
    // Searches downwards and stops at the same bound First uses, skipping hidden columns.
    int bound = all ? 0 : std::max(0, firstSelectable);
    for (int i = Count() - 1; i >= bound; --i)
        if (getItem(i)->Visible()) return getItem(i);
    return nullptr;
}

void TColumns::Sort(TCompare compare)
{
    // The sort works on a copy, and only the final order is applied with SetIndex. stable_sort
    // keeps columns that compare equal in their current order.
    std::vector<TColumn*> order;
    for (int i = 0; i < Count(); ++i)
        order.push_back(getItem(i));
    std::stable_sort(order.begin(), order.end(),
                     [compare](TColumn* a, TColumn* b) { return compare(a, b) < 0; });
    {
        UpdateScope scope(this);
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
            order[i]->SetIndex(i);
    }
    // Recomputes left positions and totalWidth for the new order.
    Update(nullptr);
}

int TColumns::compareId(TColumn* a, TColumn* b)
{
    // Only the sign matters to Sort: negative, zero or positive as a's Id is below, equal to or
    // above b's.
    return a->ID() - b->ID();
}

void TColumns::Default()
{
    Sort(compareId);
}

void TColumns::Update(TCollectionItem*)
{
    // Only visible columns take space. With visible widths 100 and 60 around a hidden column, the
    // lefts are 0 and 100 and totalWidth is 160; the hidden column keeps its old left.
    totalWidth = 0;
    for (int i = 0; i < Count(); ++i)
    {
        // An item still in its constructor is not yet a column.
        auto* c = dynamic_cast<TColumn*>(Items(i));
        if (!c || !c->Visible()) continue;
        c->left = totalWidth;
        totalWidth += c->Width();
    }
}

void TColumns::setHeight(int value)
{
    // Setting the same height again does not repaint.
    if (value == m_height) return;
    m_height = value;
    if (m_owner) m_owner->InvalidateColumns();
}

std::vector<TColumn*> TColumns::ById() const
{
    // Hidden columns are included, so there is one entry per record of the stored layout.
    std::vector<TColumn*> columns;
    for (int i = 0; i < Count(); ++i)
        columns.push_back(getItem(i));
    std::sort(columns.begin(), columns.end(), [](TColumn* a, TColumn* b) { return a->ID() < b->ID(); });
    return columns;
}

void TColumns::Save(const UnicodeString& name)
{
    try
    {
        KeyCloser key;
        // KEY_WRITE with create makes the key if it is missing; if that fails, nothing is stored.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                            nullptr, &key.key, nullptr) != ERROR_SUCCESS)
            return;
        std::vector<BYTE> bytes;
        // Each column adds kRecordSize (12) bytes: its index, width and visible flag. Three
        // columns give 36 bytes.
        for (TColumn* c : ById())
        {
            PutInt(bytes, c->Index());
            PutInt(bytes, c->Width());
            PutInt(bytes, c->Visible() ? 1 : 0);
        }
        RegSetValueExW(key.key, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    catch (...)
    {
    }
}

bool TColumns::Load(const UnicodeString& name)
{
    try
    {
        KeyCloser key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, KEY_READ, &key.key) != ERROR_SUCCESS)
            return false;
        DWORD type = 0, size = 0;
        // The first query passes a null buffer and only learns the value's size. A value saved for
        // a different number of columns fails the next check before anything is read.
        if (RegQueryValueExW(key.key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        const int count = Count();
        if (size != static_cast<DWORD>(count) * kRecordSize) return false;
        std::vector<BYTE> bytes(size);
        // An empty collection with an empty value skips the read and goes on to succeed.
        if (size &&
            RegQueryValueExW(key.key, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
            return false;
        // The second read may report a different size if the value changed between the two
        // queries.
        if (size != bytes.size()) return false;

        // Every record is checked before any is applied: the positions must be a permutation of
        // the collection's indexes and the widths sane, or nothing changes.
        struct Record
        {
            int index, width;
            bool visible;
        };
        std::vector<Record> records(count);
        std::vector<TColumn*> byPosition(count, nullptr);
        std::vector<TColumn*> columns = ById();
        for (int r = 0; r < count; ++r)
        {
            const BYTE* p = bytes.data() + r * kRecordSize;
            records[r] = {GetInt(p), GetInt(p + 4), GetInt(p + 8) != 0};
            // byPosition rejects a second record claiming a position already taken. With count
            // records all in 0..count-1 and no repeats, the positions form a permutation.
            if (records[r].index < 0 || records[r].index >= count || byPosition[records[r].index])
                return false;
            if (records[r].width < 0 || records[r].width > kMaxStoredWidth) return false;
            // byPosition[k] ends up as the column that must stand at index k.
            byPosition[records[r].index] = columns[r];
        }

        UpdateScope scope(this);
        // Placing the columns in order of their positions gives the stored order whatever it is;
        // moving them one by one in Id order does not for every permutation.
        for (int i = 0; i < count; ++i)
            byPosition[i]->SetIndex(i);
        for (int r = 0; r < count; ++r)
        {
            // Width and visibility are written straight into the fields rather than through
            // setWidth.
            columns[r]->m_width = records[r].width;
            columns[r]->m_visible = records[r].visible;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace ZM
