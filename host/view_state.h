#pragma once
// The viewer's whole view as one opaque byte block: camera, clipping planes, selection, hidden
// objects, colours and inactive objects. Layout (little-endian): "TLVS", uint32 version 1, the
// camera record, then five counted arrays (planes; selected ids; hidden ids; id and colour pairs;
// inactive ids).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "sdk/viewer_records.h"

namespace talmora
{

struct ViewState
{
    viewer::DirectionCamera camera{};
    std::vector<viewer::CuttingPlane> planes;
    std::set<uint64_t> selected;
    std::set<uint64_t> hidden;
    std::map<uint64_t, uint32_t> colors;
    std::set<uint64_t> inactive;

    std::vector<uint8_t> Serialize() const;
    // Nothing for a block that is not one of ours or is damaged.
    static std::optional<ViewState> Parse(const uint8_t* data, size_t size);
};

} // namespace talmora
