// Inheritance applied again across the open stage after a palette entry
// changed.
#include "game/records/stage_data.h"

namespace {

template <class T>
void ApplyWhereKind(std::vector<T>& list, int kind) {
    for (T& r : list)
        if (r.m_nGraphicNo != 0 && r.m_cInheritPalette == kind) r.ApplyInherit();
}

// Cells that share a record share the result: each record is done once.
template <class T>
void ApplyWhereKind(StageLayer<T>& layer, int kind) {
    layer.ForEachRecord([kind](T& r) {
        if (r.m_nGraphicNo != 0 && r.m_cInheritPalette == kind) r.ApplyInherit();
    });
}

template <class T>
void RefreshCommon(std::vector<T>& palette, StageLayer<T>& layer) {
    ApplyWhereKind(palette, 1);
    ApplyWhereKind(layer, 1);
    // Carries the change through stage entries that inherit from it.
    ApplyWhereKind(layer, 2);
}

}  // namespace

void cStageData::RefreshCommonInherit(int type) {
    switch (type) {
        case 0: RefreshCommon(m_vPaletteBlock, m_vBlock); break;
        case 1: RefreshCommon(m_vPaletteChara, m_vChara); break;
        case 2: RefreshCommon(m_vPaletteItem, m_vItem); break;
        default: break;
    }
}

void cStageData::RefreshStageInherit(int type) {
    switch (type) {
        case 0: ApplyWhereKind(m_vBlock, 2); break;
        case 1: ApplyWhereKind(m_vChara, 2); break;
        case 2: ApplyWhereKind(m_vItem, 2); break;
        default: break;
    }
}
