/*
 * Builds and places an item object. Setup copies the palette entry, sizes the object from the
 * stage's item hit size centred in a 32 by 32 cell, and expands the loops in its command list.
 * SetBlockPosition then puts the item on a stage cell. Copying takes the whole item only when the
 * source is also an item.
 */
#include "game/world/item.h"

#include "game/records/stage_data.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

cItem::cItem() {
    m_Entry.SetDefaults();
    m_bCarried = 0;
}

void cItem::CopyFrom(const cObject& other) {
    if (&other == this) return;
    // A source that is not an item copies only the object part.
    if (const auto* item = dynamic_cast<const cItem*>(&other)) *this = *item;
    else cObject::CopyFrom(other);
}

const AnimeSequenceTable& cItem::AnimeTable() {
    static const AnimeSequenceTable table = {
        {{0, 15, 1}, {1, 15, 1}, {kAnimeLoop, 0, 1}},
    };
    return table;
}

void cItem::Setup(int key, const cEdItem& entry, int carried) {
    m_Entry = entry;
    if (m_Entry.m_cScale == 0) m_Entry.m_cScale = 1;
    // Example: an item hit size of 20 by 24 gives draw offsets 6 and 4, which centres the box in
    // the cell.
    const HitSize body = CurrentStage.m_ItemChara;
    cObject::Setup(key, 0, 0, 0, m_Entry.m_nGraphicNo, &AnimeTable(), 0, 16 - body.w / 2, 16 - body.h / 2, body.w,
                   body.h, 32, 32, 0, 1, 0);
    m_bScrollSync = 0;
    m_bCarried = carried;
    if (carried == 0) SetScale(m_Entry.m_cScale, 1, 1);
    else m_bActive = 1;
    cCharaBase::ExpandLoops(m_Entry.m_vCmd);
}

void cItem::SetBlockPosition(int column, int row, int flag) {
    const cWorldStage& stage = StageOrEmpty();
    // Cells count from the stage's block origin on each axis, at 32 dots per cell.
    m_dX = ((stage.m_ScrollX.m_nBlockOrigin + column) * 32 + m_nBaseDrawOffsetX) + 0.5;
    m_dY = m_nBaseDrawOffsetY + (row + stage.m_ScrollY.m_nBlockOrigin) * 32;
    ApplyScaleOffset(m_Entry.m_cScale, 1, flag);
    ClampX(2);
    ClampY(2);
}

void cItem::AdjustYForScale(int newScale, int oldScale, int /*flag*/) {
    if (newScale == oldScale) return;
    // Example: going from scale 1 to 2 with a base height of 24 and a draw offset of 4 moves the
    // item up 28 dots.
    m_dY -= static_cast<double>(m_nBaseHeight + m_nBaseDrawOffsetY) * (newScale - oldScale);
    ClampY(2);
}
