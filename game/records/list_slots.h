// Length changes and insertions on fixed-length lists, as migrations use
// them to bring an older list to the current order.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/save_record.h"
#include "game/records/record_lists.h"

// The element a list grows with: a default record, an empty string, 0.
template <class T>
T DefaultListElement() {
    if constexpr (std::is_base_of_v<cSaveRecord, T>)
        return MakeDefaultRecord<T>();
    else
        return T{};
}

// Gives the list exactly n entries: new ones at the end are default
// elements, surplus ones at the end are dropped.
template <class T>
void ResizeList(std::vector<T>& list, std::size_t n) {
    if (n > list.size())
        list.resize(n, DefaultListElement<T>());
    else
        list.resize(n);
}

// Opens a slot at i: entries i to n - 2 move one place towards the end, the
// last entry is lost and entry i keeps its old content until the caller sets
// it. The length stays the same.
template <class T>
void InsertSlot(std::vector<T>& list, long long i) {
    long long n = static_cast<long long>(list.size());
    for (long long k = n - 2; k >= i; --k) VectorAt(list, k + 1) = VectorAt(list, k);
}
