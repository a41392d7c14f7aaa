#pragma once
// The rows a store's searches found, kept until its rows change. A drop-down column shows each
// cell's code through a search of its list for that code, at each paint and each refresh of the
// cell's editor; in a list of many rows the same search, repeated while nothing changed, was
// a walk through every row each time (and every time for a code the list does not show).
#include "core/value.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <optional>

namespace rt {

class LookupMemo
{
public:
    // One search: for `value` in a column (0-based) over rows start..end, or for a text without
    // regard to case (`byText`, the text in `value`).
    struct Search
    {
        int column = 0;
        int start = 0;
        int end = 0;
        bool byText = false;
        Value value;
    };

    // The row the same search found while the rows stood at `generation`, if it was kept.
    std::optional<int> found(quint64 generation, const Search &search) const;
    void keep(quint64 generation, Search search, int row);

private:
    struct Kept
    {
        Search search;
        int row = 0;
    };
    // A few searches: a list's shown cells and an editor's refresh ask the same ones.
    static constexpr size_t Size = 16;
    std::array<Kept, Size> m_kept;
    size_t m_count = 0;
    size_t m_next = 0;
    quint64 m_generation = 0;
};

} // namespace rt
