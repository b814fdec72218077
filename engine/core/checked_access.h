// Element access with index validation, used for every vector and list of the
// programs. A bad index is a fatal program error: it is written to the debug
// and report logs, StopFlag is set and the main window is asked to close,
// while the caller still gets an element to work with.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

namespace engine {

// Writes "err V[...]" or "err L[...]" and stops the program.
void ReportBadIndex(char kind, int index, int count, int elementSize);
// The editor destroys its main window at once on a bad index; the game
// player asks it to close (the default).
void SetBadIndexDestroysMainWindow(bool on);

// The element handed out where none can be: one object per element type,
// kept for the whole run and made default again each time it is handed out,
// so that what one caller wrote into it never reaches another.
template <class T>
T& FallbackElement() {
    static T element{};
    element = T{};
    return element;
}

}  // namespace engine

template <class T, class A>
T& VectorAt(std::vector<T, A>& v, long long index) {
    if (index >= 0 && static_cast<unsigned long long>(index) < v.size()) return v[static_cast<std::size_t>(index)];
    engine::ReportBadIndex('V', static_cast<int>(index), static_cast<int>(v.size()), static_cast<int>(sizeof(T)));
    // An empty vector has no element 0: the fallback element stands in.
    return v.empty() ? engine::FallbackElement<T>() : v[0];
}

template <class T, class A>
const T& VectorAt(const std::vector<T, A>& v, long long index) {
    return VectorAt(const_cast<std::vector<T, A>&>(v), index);
}

template <class T, class A>
T& ListAt(std::list<T, A>& l, long long index) {
    if (index >= 0 && static_cast<unsigned long long>(index) < l.size()) {
        auto it = l.begin();
        for (long long i = 0; i < index; ++i) ++it;
        return *it;
    }
    engine::ReportBadIndex('L', static_cast<int>(index), static_cast<int>(l.size()), static_cast<int>(sizeof(T)));
    return engine::FallbackElement<T>();
}

template <class T, class A>
const T& ListAt(const std::list<T, A>& l, long long index) {
    return ListAt(const_cast<std::list<T, A>&>(l), index);
}
