#pragma once
// The viewer's lists of the count-first kind: the count with a null buffer, then the items; and
// lists handed to the viewer.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sdk/viewer_api.h"

// Only what the second call wrote is kept.
template <class T, class Query>
std::vector<T> ReadViewerList(Query query)
{
    std::vector<T> items(query(nullptr, 0));
    if (!items.empty())
        items.resize(
            std::min<size_t>(items.size(), query(items.data(), static_cast<uint32_t>(items.size()))));
    return items;
}

// Shows or hides the objects; false when the viewer raised because it lacks some of them (those it
// has may have changed).
inline bool ShowObjects(void* pid, const std::vector<uint64_t>& ids, int32_t visible)
{
    try
    {
        ::set_visible_many_objects(pid, ids.data(), static_cast<uint32_t>(ids.size()), visible);
        return true;
    }
    catch (...)
    {
        return false;
    }
}
