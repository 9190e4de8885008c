#pragma once
// The viewer's whole view as one opaque byte block: camera, clipping planes, selection in its
// order, visibility values with their default, inactive objects and colours. Layout
// (little-endian): "TLVS", uint32 version 2, the camera record, the counted planes, the counted
// selected ids, the int32 default visibility value, counted (id, int32 value) pairs of objects whose
// value differs from the default, counted (id, uint32 colour) pairs, counted inactive ids.
// Version 1 blocks (a set of hidden ids instead of values) are still read.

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
    std::vector<uint64_t> selected; // in the order the objects were selected
    // An object's visibility value is the default unless it is listed; the flag of its state is
    // its active state. It is drawn when both are non-zero.
    int32_t defaultValue = 1;
    std::map<uint64_t, int32_t> values;
    std::set<uint64_t> inactive;
    std::map<uint64_t, uint32_t> colors; // red bits 0-7 ... alpha bits 24-31

    int32_t ValueOf(uint64_t id) const;
    void SetValue(uint64_t id, int32_t value);
    // Every object takes the value; the exceptions are gone.
    void SetDefaultValue(int32_t value);
    bool IsActive(uint64_t id) const { return inactive.count(id) == 0; }
    bool IsVisible(uint64_t id) const { return ValueOf(id) != 0 && IsActive(id); }
    bool IsSelected(uint64_t id) const;
    // Adds at the end of the selection, or takes out.
    void Select(uint64_t id, bool select);

    std::vector<uint8_t> Serialize() const;
    // Nothing for a block that is not one of ours or is damaged.
    static std::optional<ViewState> Parse(const uint8_t* data, size_t size);
};

} // namespace talmora
