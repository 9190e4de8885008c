#pragma once
// The viewer's whole view as one byte block, as get_view_state hands it out: camera, clipping
// planes, selection in its order, visibility values with their default, inactive objects and
// colours. Layout (little-endian): "TLVS", uint32 version 2, the camera record, the counted planes,
// the counted selected ids, the int32 default visibility value, counted (id, int32 value) pairs of
// objects whose value differs from the default, counted (id, uint32 colour) pairs, counted inactive
// ids. Version 1 blocks (a set of hidden ids instead of values) are still read. Whole in this
// header: the stand-in viewer, which may not link the SDK, keeps its view in it too.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "sdk/viewer_records.h"

namespace viewer
{

struct ViewState
{
    DirectionCamera camera{};
    std::vector<CuttingPlane> planes;
    std::vector<uint64_t> selected; // in the order the objects were selected
    // An object's visibility value is the default unless it is listed; the flag of its state is
    // its active state. It is drawn when both are non-zero.
    int32_t defaultValue = 1;
    std::map<uint64_t, int32_t> values;
    std::set<uint64_t> inactive;
    std::map<uint64_t, uint32_t> colors; // red bits 0-7 ... alpha bits 24-31

    int32_t ValueOf(uint64_t id) const
    {
        const auto it = values.find(id);
        return it == values.end() ? defaultValue : it->second;
    }
    void SetValue(uint64_t id, int32_t value)
    {
        if (value == defaultValue)
            values.erase(id);
        else
            values[id] = value;
    }
    // Every object takes the value; the exceptions are gone.
    void SetDefaultValue(int32_t value)
    {
        defaultValue = value;
        values.clear();
    }
    bool IsActive(uint64_t id) const { return inactive.count(id) == 0; }
    bool IsVisible(uint64_t id) const { return ValueOf(id) != 0 && IsActive(id); }
    bool IsSelected(uint64_t id) const
    {
        return std::find(selected.begin(), selected.end(), id) != selected.end();
    }
    // Adds at the end of the selection, or takes out.
    void Select(uint64_t id, bool select)
    {
        const auto it = std::find(selected.begin(), selected.end(), id);
        if (select && it == selected.end())
            selected.push_back(id);
        else if (!select && it != selected.end())
            selected.erase(it);
    }

    std::vector<uint8_t> Serialize() const
    {
        std::vector<uint8_t> out(kMagic, kMagic + 4);
        Put(out, uint32_t{2});
        Put(out, camera);
        Put(out, static_cast<uint32_t>(planes.size()));
        for (const CuttingPlane& plane : planes)
            Put(out, plane);
        PutIds(out, selected);
        Put(out, defaultValue);
        PutPairs(out, values);
        PutPairs(out, colors);
        PutIds(out, inactive);
        return out;
    }
    // Nothing for a block that is not one of ours or is damaged.
    static std::optional<ViewState> Parse(const uint8_t* data, size_t size)
    {
        ViewState state;
        if (!Read(data, size, &state)) return std::nullopt;
        return state;
    }
    // Whether the block parses, in time and memory in proportion to its size and nothing built.
    static bool Parses(const uint8_t* data, size_t size) { return Read(data, size, nullptr); }

private:
    static constexpr char kMagic[4] = {'T', 'L', 'V', 'S'};

    template <typename T>
    static void Put(std::vector<uint8_t>& out, const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), p, p + sizeof(T));
    }
    template <typename Ids>
    static void PutIds(std::vector<uint8_t>& out, const Ids& ids)
    {
        Put(out, static_cast<uint32_t>(ids.size()));
        for (uint64_t id : ids)
            Put(out, id);
    }
    template <typename Value>
    static void PutPairs(std::vector<uint8_t>& out, const std::map<uint64_t, Value>& pairs)
    {
        Put(out, static_cast<uint32_t>(pairs.size()));
        for (const auto& [id, value] : pairs)
        {
            Put(out, id);
            Put(out, value);
        }
    }

    class Cursor
    {
    public:
        Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
        template <typename T>
        bool Get(T& value)
        {
            if (m_size - m_pos < sizeof(T)) return false;
            std::memcpy(&value, m_data + m_pos, sizeof(T));
            m_pos += sizeof(T);
            return true;
        }
        // A count whose elements must still fit in the block.
        bool Count(uint32_t& count, size_t elementSize)
        {
            return Get(count) && count <= (m_size - m_pos) / elementSize;
        }
        bool AtEnd() const { return m_pos == m_size; }

    private:
        const uint8_t* m_data;
        size_t m_size;
        size_t m_pos = 0;
    };

    // Counted records, each handed to `add` (read whole, or skipped unread without `build`).
    template <typename Record, typename Add>
    static bool GetCounted(Cursor& in, bool build, Add add)
    {
        uint32_t count = 0;
        if (!in.Count(count, sizeof(Record))) return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            Record record{};
            in.Get(record);
            if (build) add(record);
        }
        return true;
    }
    struct Pair32
    {
        uint64_t id;
        uint32_t value;
    } __attribute__((packed));
    static_assert(sizeof(Pair32) == 12);

    // Reads the block into `state`, or only walks its layout when `state` is null.
    static bool Read(const uint8_t* data, size_t size, ViewState* state)
    {
        if (!data || size < 8 || std::memcmp(data, kMagic, 4) != 0) return false;
        Cursor in(data + 4, size - 4);
        ViewState unused;
        ViewState& out = state ? *state : unused;
        const bool build = state != nullptr;
        uint32_t version = 0;
        if (!in.Get(version) || (version != 1 && version != 2) || !in.Get(out.camera) ||
            !GetCounted<CuttingPlane>(in, build,
                                      [&](const CuttingPlane& plane) { out.planes.push_back(plane); }))
            return false;
        // A selection lists each object once, in its order.
        std::unordered_set<uint64_t> selected;
        if (!GetCounted<uint64_t>(in, build,
                                  [&](uint64_t id)
                                  {
                                      if (selected.insert(id).second) out.selected.push_back(id);
                                  }))
            return false;
        if (version == 1)
        {
            if (!GetCounted<uint64_t>(in, build, [&](uint64_t id) { out.values[id] = 0; })) return false;
        }
        else if (!in.Get(out.defaultValue) ||
                 !GetCounted<Pair32>(in, build,
                                     [&](const Pair32& pair)
                                     { out.values[pair.id] = static_cast<int32_t>(pair.value); }))
            return false;
        return GetCounted<Pair32>(in, build, [&](const Pair32& pair) { out.colors[pair.id] = pair.value; }) &&
               GetCounted<uint64_t>(in, build, [&](uint64_t id) { out.inactive.insert(id); }) && in.AtEnd();
    }
};

} // namespace viewer
