#pragma once
// The viewer's lists of the count-first kind: the count with a null buffer, then the items.

#include <algorithm>
#include <cstdint>
#include <vector>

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
