/*
 * Points a block, character or item record at the palette entry it inherits from, then applies the
 * inheritance. The three public overloads share one template. A reference into palette 1 or 2 is
 * checked against that palette's current list length, and a reference out of range clears the
 * record's inheritance instead.
 */
#include "editor/model/palette_inherit.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/records/definition_common.h"

namespace {

// Length of list `type` of palette 1 (common) or 2 (open stage).
std::size_t PaletteListLength(int palette, int type) {
    switch (type) {
        // Type 0 is blocks, 1 characters and 2 items; any other type has length 0, so every index
        // counts as out of range.
        case 0: return PaletteLength(BlockPalette(palette));
        case 1: return PaletteLength(CharaPalette(palette));
        case 2: return PaletteLength(ItemPalette(palette));
        default: return 0;
    }
}

template <class T>
void SetInheritOf(T* lpData, int type, int kind, int index, std::vector<std::uint8_t> defaults) {
    if (!lpData) return;
    // The index is narrowed to 16 bits before both the check and the store, so the two agree.
    const auto index16 = static_cast<std::int16_t>(index);
    // Only kinds 1 and 2 are range-checked; any other kind is stored with the index as given.
    const bool outOfRange =
        (kind == 1 || kind == 2) && (index16 < 0 || static_cast<std::size_t>(index16) >= PaletteListLength(kind, type));
    if (outOfRange) {
        lpData->m_cInheritPalette = 0;
        lpData->m_nInheritNo = 0;
        std::fill(lpData->m_bbInherit.begin(), lpData->m_bbInherit.end(), 0);
        return;
    }
    lpData->m_cInheritPalette = static_cast<std::int8_t>(kind);
    lpData->m_nInheritNo = index16;
    // A length mismatch only raises the debug box; the defaults replace the switches anyway.
    if (lpData->m_bbInherit.size() != defaults.size())
        DebugErrBoxF("lpData->m_bbInherit.size() != DefInheritCheck.size()\nデフォルトの継承設定がおかしい？");
    lpData->m_bbInherit = std::move(defaults);
    // Applied last, once the palette, number and switches are all set.
    lpData->ApplyInherit();
}

}  // namespace

void SetInherit(cEdBlock* lpData, int type, int kind, int index, std::vector<std::uint8_t> DefInheritCheck) {
    SetInheritOf(lpData, type, kind, index, std::move(DefInheritCheck));
}

void SetInherit(cEdChara* lpData, int type, int kind, int index, std::vector<std::uint8_t> DefInheritCheck) {
    SetInheritOf(lpData, type, kind, index, std::move(DefInheritCheck));
}

void SetInherit(cEdItem* lpData, int type, int kind, int index, std::vector<std::uint8_t> DefInheritCheck) {
    SetInheritOf(lpData, type, kind, index, std::move(DefInheritCheck));
}
