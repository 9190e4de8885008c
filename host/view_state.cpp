#include "host/view_state.h"

#include <cstring>

namespace talmora
{

namespace
{

const char kMagic[4] = {'T', 'L', 'V', 'S'};

template <typename T> void Put(std::vector<uint8_t>& out, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

class Cursor
{
public:
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <typename T> bool Get(T& value)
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

void PutIds(std::vector<uint8_t>& out, const std::set<uint64_t>& ids)
{
    Put(out, static_cast<uint32_t>(ids.size()));
    for (uint64_t id : ids)
        Put(out, id);
}

bool GetIds(Cursor& in, std::set<uint64_t>& ids)
{
    uint32_t count = 0;
    if (!in.Count(count, sizeof(uint64_t))) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint64_t id = 0;
        in.Get(id);
        ids.insert(id);
    }
    return true;
}

} // namespace

std::vector<uint8_t> ViewState::Serialize() const
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    Put(out, uint32_t{1});
    Put(out, camera);
    Put(out, static_cast<uint32_t>(planes.size()));
    for (const viewer::CuttingPlane& plane : planes)
        Put(out, plane);
    PutIds(out, selected);
    PutIds(out, hidden);
    Put(out, static_cast<uint32_t>(colors.size()));
    for (const auto& [id, color] : colors)
    {
        Put(out, id);
        Put(out, color);
    }
    PutIds(out, inactive);
    return out;
}

std::optional<ViewState> ViewState::Parse(const uint8_t* data, size_t size)
{
    if (!data || size < 8 || std::memcmp(data, kMagic, 4) != 0) return std::nullopt;
    Cursor in(data + 4, size - 4);
    ViewState state;
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.Get(version) || version != 1 || !in.Get(state.camera) ||
        !in.Count(count, sizeof(viewer::CuttingPlane)))
        return std::nullopt;
    state.planes.resize(count);
    for (viewer::CuttingPlane& plane : state.planes)
        in.Get(plane);
    if (!GetIds(in, state.selected) || !GetIds(in, state.hidden) || !in.Count(count, 12)) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint64_t id = 0;
        uint32_t color = 0;
        in.Get(id);
        in.Get(color);
        state.colors[id] = color;
    }
    if (!GetIds(in, state.inactive) || !in.AtEnd()) return std::nullopt;
    return state;
}

} // namespace talmora
