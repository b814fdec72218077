// Inheritance applied again across the open stage after a palette entry
// changed.
#include "game/records/stage_data.h"

#include <algorithm>

namespace {

// Only palette records that are not empty and inherit from the given kind are reapplied.
template <class T>
void ApplyWhereKind(std::vector<T>& list, int kind) {
    for (T& r : list)
        if (r.m_nGraphicNo != 0 && r.m_cInheritPalette == kind) r.ApplyInherit();
}

// Cells that share a record share the result: each record is done once.
template <class T>
void ApplyWhereKind(StageLayer<T>& layer, int kind) {
    // ForEachRecord skips records that no cell holds.
    layer.ForEachRecord([kind](T& r) {
        if (r.m_nGraphicNo != 0 && r.m_cInheritPalette == kind) r.ApplyInherit();
    });
}

template <class T>
void RefreshCommon(std::vector<T>& palette, StageLayer<T>& layer) {
    // The palette is done first, then the layer's kind 1 records, then its kind 2 records, in that
    // order.
    ApplyWhereKind(palette, 1);
    ApplyWhereKind(layer, 1);
    // Carries the change through stage entries that inherit from it.
    ApplyWhereKind(layer, 2);
}

// A record inheriting from one of the entries of the palette kind.
template <class T>
bool InheritsFrom(const T& r, int kind, const std::vector<int>& entries) {
    // A linear search of entries for each record, comparing m_nInheritNo as an int.
    return r.m_nGraphicNo != 0 && r.m_cInheritPalette == kind &&
           std::find(entries.begin(), entries.end(), static_cast<int>(r.m_nInheritNo)) != entries.end();
}

template <class T>
void RefreshStageEntries(StageLayer<T>& layer, const std::vector<int>& entries) {
    // An empty list means nothing to refresh, so the scan of the layer is skipped.
    if (entries.empty()) return;
    layer.ForEachRecord([&entries](T& r) {
        if (InheritsFrom(r, 2, entries)) r.ApplyInherit();
    });
}

template <class T>
void RefreshCommonEntries(std::vector<T>& palette, StageLayer<T>& layer, const std::vector<int>& entries) {
    // Palette entries reapplied here are collected by index. Stage records of kind 2 naming them
    // are then reapplied. For example, entries {3} and palette[5] inheriting kind 1 from 3 give
    // stageEntries {5}.
    std::vector<int> stageEntries;
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (InheritsFrom(palette[i], 1, entries)) {
            palette[i].ApplyInherit();
            stageEntries.push_back(static_cast<int>(i));
        }
    layer.ForEachRecord([&entries](T& r) {
        if (InheritsFrom(r, 1, entries)) r.ApplyInherit();
    });
    RefreshStageEntries(layer, stageEntries);
}

}  // namespace

void cStageData::RefreshCommonInherit(int type, const std::vector<int>& entries) {
    // Type 0 is blocks, 1 characters and 2 items. Any other type does nothing; the same holds in
    // the three functions below.
    switch (type) {
        case 0: RefreshCommonEntries(m_vPaletteBlock, m_vBlock, entries); break;
        case 1: RefreshCommonEntries(m_vPaletteChara, m_vChara, entries); break;
        case 2: RefreshCommonEntries(m_vPaletteItem, m_vItem, entries); break;
        default: break;
    }
}

// Only stage records of kind 2 whose inherit number is among entries are reapplied.
void cStageData::RefreshStageInherit(int type, const std::vector<int>& entries) {
    switch (type) {
        case 0: RefreshStageEntries(m_vBlock, entries); break;
        case 1: RefreshStageEntries(m_vChara, entries); break;
        case 2: RefreshStageEntries(m_vItem, entries); break;
        default: break;
    }
}

// Refreshes every record of kind 1 of the type, in the palette and on the stage, then every stage
// record of kind 2.
void cStageData::RefreshCommonInherit(int type) {
    switch (type) {
        case 0: RefreshCommon(m_vPaletteBlock, m_vBlock); break;
        case 1: RefreshCommon(m_vPaletteChara, m_vChara); break;
        case 2: RefreshCommon(m_vPaletteItem, m_vItem); break;
        default: break;
    }
}

// Every stage record of kind 2 of the type is reapplied, with no entry filter.
void cStageData::RefreshStageInherit(int type) {
    switch (type) {
        case 0: ApplyWhereKind(m_vBlock, 2); break;
        case 1: ApplyWhereKind(m_vChara, 2); break;
        case 2: ApplyWhereKind(m_vItem, 2); break;
        default: break;
    }
}
