// Where block, character and item definitions look up the palettes they refer
// to: palette 1 is the common palette, palette 2 the current stage's palette
// of the same type. Shared helpers of the three definition types.
#pragma once

#include <cstdint>
#include <vector>

class cEdBlock;
class cEdChara;
class cEdItem;

// The palette list named by a palette number, or null for any other number.
std::vector<cEdBlock>* BlockPalette(int palette);
std::vector<cEdChara>* CharaPalette(int palette);
std::vector<cEdItem>* ItemPalette(int palette);

// The length of a palette list; 0 for none.
template <class T>
std::size_t PaletteLength(const std::vector<T>* list) {
    return list ? list->size() : 0;
}

// Clears a reference to palette 1 or 2 whose number, taken as unsigned, is
// not below that palette's length. Other palette numbers stay as they are.
template <class T>
void ClampPaletteRef(std::int8_t& palette, std::int16_t& number, const std::vector<T>* list) {
    if (palette != 1 && palette != 2) return;
    if (static_cast<std::uint16_t>(number) >= PaletteLength(list)) {
        palette = 0;
        number = 0;
    }
}

// True when an index into a table of n entries is not valid (negative
// indices count as beyond).
inline bool IndexBeyond(long long index, std::size_t n) {
    return index < 0 || static_cast<unsigned long long>(index) >= n;
}

// Files before 219 counted shot graphics from 0.
void MigrateShotGraphic(std::int16_t& number, std::int8_t source);
