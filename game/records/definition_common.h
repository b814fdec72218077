// What block, character and item definitions share: the palettes they refer
// to (palette 1 is the common palette, palette 2 the current stage's palette
// of the same type), reference checks and the class data they all store.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/data_file.h"
#include "game/records/record_lists.h"

class cEdBlock;
class cEdChara;
class cEdItem;

// The palette list named by a palette number, or null for any other number.
std::vector<cEdBlock>* BlockPalette(int palette);
std::vector<cEdChara>* CharaPalette(int palette);
std::vector<cEdItem>* ItemPalette(int palette);

// The length of a palette list (while it is read, the length it will have);
// 0 for none.
template <class T>
std::size_t PaletteLength(const std::vector<T>* list) {
    return list ? ListLength(*list) : 0;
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

// The cell a placed definition occupies.
template <class T>
void ReadCell(T& d, DataFile* file) {
    d.m_nCellX = file->ReadValue<std::int16_t>();
    d.m_nCellY = file->ReadValue<std::int16_t>();
}

template <class T>
void WriteCell(T& d, DataFile* file) {
    file->WriteValue(d.m_nCellX);
    file->WriteValue(d.m_nCellY);
}

// The inheritance flags and the appearance conditions.
template <class T>
void ReadFlagsAndConds(T& d, DataFile* file) {
    ReadFlagList(d.m_bbInherit, file);
    ReadRecordVector(d.m_vCond, file);
}

template <class T>
void WriteFlagsAndConds(T& d, DataFile* file) {
    WriteFlagList(d.m_bbInherit, file);
    WriteRecordVector(d.m_vCond, file);
}
