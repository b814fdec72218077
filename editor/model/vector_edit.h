// Position-checked insertion and erasure in record vectors.
#pragma once

#include <cstddef>
#include <vector>

// Inserts a copy of record before index, or appends it when index is at or
// past the end (or negative).
template <class T>
void VectorInsert(std::vector<T>& list, long long index, const T& record) {
    if (index < 0 || static_cast<unsigned long long>(index) >= list.size()) {
        list.push_back(record);
        return;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), record);
}

// Erases count elements at index (the later ones move up); 0 as soon as
// index is at or past the end, 1 when all count were erased.
template <class T>
int EraseAt(std::vector<T>& list, long long index, long long count) {
    for (long long i = 0; i < count; ++i) {
        if (index < 0 || static_cast<unsigned long long>(index) >= list.size()) return 0;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return 1;
}
