#pragma once

#include <cstdint>
#include <unordered_set>

namespace ABCD {

// The first id from `from` up to `last`, then from `first` up to `from`, that `used`
// does not hold; 0 when every id of the range is used.
inline std::uint32_t NextFreeId(const std::unordered_multiset<std::uint32_t>& used, std::uint32_t from,
    std::uint32_t first, std::uint32_t last)
{
    if (from < first || from > last)
        from = first;
    std::uint32_t id = from;
    do {
        if (used.find(id) == used.end())
            return id;
        id = id == last ? first : id + 1;
    } while (id != from);
    return 0;
}

} // namespace ABCD
