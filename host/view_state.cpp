/*
 * Implements the ViewState queries and edits and its binary block. Object values are kept only
 * where they differ from defaultValue, and the selection is an ordered list without duplicates.
 * Serialize writes the magic, version 2 and every field as the raw bytes of the machine's own
 * layout. Parse reads versions 1 and 2 through Cursor, which refuses any read or count that would
 * run past the block, and rejects a block that has bytes left over.
 */
#include "host/view_state.h"

#include <algorithm>
#include <cstring>

namespace talmora
{

namespace
{

const char kStateMagic[4] = {'T', 'L', 'V', 'S'};

template <typename T>
void Put(std::vector<uint8_t>& out, const T& value)
{
    // These are the value's bytes as they lie in memory, padding included, so a block reads back
    // only on a build with the same layout and byte order.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

class Cursor
{
public:
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <typename T>
    bool Get(T& value)
    {
        // m_pos never passes m_size, so the subtraction cannot wrap.
        if (m_size - m_pos < sizeof(T)) return false;
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }
    // A count whose elements must still fit in the block.
    bool Count(uint32_t& count, size_t elementSize)
    {
        // A count larger than the remaining bytes allow is refused before anything is sized: with
        // 20 bytes left and 8-byte elements, at most 2 pass.
        return Get(count) && count <= (m_size - m_pos) / elementSize;
    }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

template <typename Ids>
void PutIds(std::vector<uint8_t>& out, const Ids& ids)
{
    Put(out, static_cast<uint32_t>(ids.size()));
    for (uint64_t id : ids)
        Put(out, id);
}

template <typename Add>
bool GetIds(Cursor& in, Add add)
{
    uint32_t count = 0;
    if (!in.Count(count, sizeof(uint64_t))) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint64_t id = 0;
        // The result is not checked because Count has already shown that the bytes are there.
        in.Get(id);
        add(id);
    }
    return true;
}

// Counted (id, value) pairs.
template <typename Value>
void PutPairs(std::vector<uint8_t>& out, const std::map<uint64_t, Value>& pairs)
{
    Put(out, static_cast<uint32_t>(pairs.size()));
    for (const auto& [id, value] : pairs)
    {
        Put(out, id);
        Put(out, value);
    }
}

template <typename Value>
bool GetPairs(Cursor& in, std::map<uint64_t, Value>& pairs)
{
    uint32_t count = 0;
    if (!in.Count(count, sizeof(uint64_t) + sizeof(Value))) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint64_t id = 0;
        Value value{};
        in.Get(id);
        in.Get(value);
        // A repeated id keeps its last value.
        pairs[id] = value;
    }
    return true;
}

} // namespace

int32_t ViewState::ValueOf(uint64_t id) const
{
    auto it = values.find(id);
    return it == values.end() ? defaultValue : it->second;
}

void ViewState::SetValue(uint64_t id, int32_t value)
{
    // Only differences are stored: setting the default value removes the entry, and ValueOf still
    // answers the default.
    if (value == defaultValue)
        values.erase(id);
    else
        values[id] = value;
}

void ViewState::SetDefaultValue(int32_t value)
{
    defaultValue = value;
    // Every override is dropped, so every object takes the new default.
    values.clear();
}

bool ViewState::IsSelected(uint64_t id) const
{
    return std::find(selected.begin(), selected.end(), id) != selected.end();
}

void ViewState::Select(uint64_t id, bool select)
{
    auto it = std::find(selected.begin(), selected.end(), id);
    // Selecting an id twice, or deselecting one that is not selected, changes nothing; the list
    // keeps the order in which ids were selected.
    if (select && it == selected.end())
        selected.push_back(id);
    else if (!select && it != selected.end())
        selected.erase(it);
}

std::vector<uint8_t> ViewState::Serialize() const
{
    std::vector<uint8_t> out(kStateMagic, kStateMagic + 4);
    Put(out, uint32_t{2});
    Put(out, camera);
    Put(out, static_cast<uint32_t>(planes.size()));
    for (const viewer::CuttingPlane& plane : planes)
        Put(out, plane);
    PutIds(out, selected);
    Put(out, defaultValue);
    PutPairs(out, values);
    PutPairs(out, colors);
    PutIds(out, inactive);
    return out;
}

std::optional<ViewState> ViewState::Parse(const uint8_t* data, size_t size)
{
    // 8 bytes are the magic and the version.
    if (!data || size < 8 || std::memcmp(data, kStateMagic, 4) != 0) return std::nullopt;
    Cursor in(data + 4, size - 4);
    ViewState state;
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.Get(version) || (version != 1 && version != 2) || !in.Get(state.camera) ||
        !in.Count(count, sizeof(viewer::CuttingPlane)))
        return std::nullopt;
    // Sizing before reading is bounded, because Count held the count to the bytes left.
    state.planes.resize(count);
    for (viewer::CuttingPlane& plane : state.planes)
        in.Get(plane);
    if (!GetIds(in, [&](uint64_t id) { state.Select(id, true); })) return std::nullopt;
    if (version == 1)
    {
        // Version 1 holds a plain id list; each id becomes an entry with value 0, and defaultValue
        // keeps its initial value.
        if (!GetIds(in, [&](uint64_t id) { state.values[id] = 0; })) return std::nullopt;
    }
    else if (!in.Get(state.defaultValue) || !GetPairs(in, state.values))
        return std::nullopt;
    // Bytes left after the inactive ids make the whole block invalid.
    if (!GetPairs(in, state.colors) || !GetIds(in, [&](uint64_t id) { state.inactive.insert(id); }) ||
        !in.AtEnd())
        return std::nullopt;
    return state;
}

} // namespace talmora
