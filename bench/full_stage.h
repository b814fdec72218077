// A 512 x 512 stage whose three layers are full: every block a record of its
// own (graphics 1 to 50 in turn), a character (graphic 4) and an item
// (graphic 2) on every cell.
#pragma once

#include "game/records/stage_data.h"

inline void FillFullStage(cStageData& s) {
    s.SetDefaults();
    s.SetSize(512, 512, 0, 0);
    cEdBlock block;
    cEdChara chara;
    chara.m_nGraphicNo = 4;
    cEdItem item;
    item.m_nGraphicNo = 2;
    s.m_vChara.assign(s.CellCount(), chara);
    s.m_vItem.assign(s.CellCount(), item);
    for (std::size_t i = 0; i < s.CellCount(); ++i) {
        block.m_nGraphicNo = static_cast<std::int16_t>(1 + i % 50);
        s.m_vBlock.Set(i, block);
    }
}
