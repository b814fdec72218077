// The undo and redo history of the three placed layers. A snapshot holds
// whole layers; records are shared between cells, so a copy costs the cell
// table and the distinct records. Slots move by rotation (no layer is copied
// to move a snapshot), keeping the newest snapshot in slot 0.
#include <algorithm>

#include "editor/app/stage_edit_state.h"
#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "game/records/grid_pitch.h"
#include "game/records/stage_data.h"

namespace {

template <class T>
void ApplyInheritPresent(StageLayer<T>& layer) {
    layer.ForEachRecord([](T& r) {
        if (r.m_nGraphicNo != 0) r.ApplyInherit();
    });
}

template <class T>
void FreeSlots(std::vector<StageLayer<T>>& slots) {
    std::vector<StageLayer<T>>().swap(slots);
}

template <class T>
void AllocSlots(std::vector<StageLayer<T>>& slots, int depth, std::size_t cells) {
    slots.resize(static_cast<std::size_t>(depth));
    for (auto& slot : slots) slot.assign(cells, T{});
}

// Moves slot last to first and every slot in between one place up (right),
// or slot first to last and the others down (left), in every ring and mask.
void RotateRing(UndoRing& ring, std::vector<int>& masks, std::size_t first, std::size_t last, bool up) {
    auto turn = [&](auto& v) {
        if (up)
            std::rotate(v.begin() + first, v.begin() + last, v.begin() + last + 1);
        else
            std::rotate(v.begin() + first, v.begin() + first + 1, v.begin() + last + 1);
    };
    turn(ring.blocks);
    turn(ring.charas);
    turn(ring.items);
    turn(masks);
}

// Slots that a ring and its masks can hold.
int RingSlots(const UndoRing& ring, const std::vector<int>& masks) {
    return static_cast<int>(
        std::min({ring.blocks.size(), ring.charas.size(), ring.items.size(), masks.size()}));
}

}  // namespace

std::uint64_t cStageEditState::EstimateSnapshotSize(int pitch, int height) {
    int rowPitch = 0, shift = 0;
    CalcPitch(pitch, rowPitch, shift);
    if (height <= 0) return 0;
    return static_cast<std::uint64_t>(rowPitch) * static_cast<std::uint64_t>(height) * kSnapshotCellBytes;
}

namespace {

// The most a slot's layer of `cells` cells holds: the cell table, a use
// count per record and the records, which a layer keeps in whole blocks.
template <class T>
std::uint64_t LayerSlotBytes(std::uint64_t cells) {
    if (cells == 0) return 0;
    constexpr std::uint64_t kPerBlock = stage_layer_detail::RecordBlocks<T>::kPerBlock;
    const std::uint64_t blocks = (cells + kPerBlock - 1) / kPerBlock;
    return cells * 2 * sizeof(std::uint32_t) + blocks * (kPerBlock * sizeof(T) + sizeof(T*)) + sizeof(StageLayer<T>);
}

}  // namespace

std::uint64_t cStageEditState::SlotSize(int pitch, int height) {
    int rowPitch = 0, shift = 0;
    CalcPitch(pitch, rowPitch, shift);
    if (height <= 0) return 0;
    const std::uint64_t cells = static_cast<std::uint64_t>(rowPitch) * static_cast<std::uint64_t>(height);
    const std::uint64_t held =
        LayerSlotBytes<cEdBlock>(cells) + LayerSlotBytes<cEdChara>(cells) + LayerSlotBytes<cEdItem>(cells);
    return std::max(EstimateSnapshotSize(pitch, height), held);
}

int cStageEditState::Depth() const { return std::min(stage_->m_nUndoDepth, RingSlots(m_Undo, m_vUndoMask)); }

void cStageEditState::FreeUndo() {
    for (UndoRing* ring : {&m_Undo, &m_Redo}) {
        FreeSlots(ring->blocks);
        FreeSlots(ring->charas);
        FreeSlots(ring->items);
    }
    std::vector<int>().swap(m_vUndoMask);
    std::vector<int>().swap(m_vRedoMask);
    m_nUndoCount = 0;
    m_nRedoCount = 0;
}

void cStageEditState::AllocUndo(int depth, int pitch, int height) {
    FreeUndo();
    if (depth <= 0) return;
    const std::uint64_t size = SlotSize(stage_->m_nPitch, stage_->m_nHeight);
    const std::uint64_t free = freeMemory_();
    const std::uint64_t stageDepth = static_cast<std::uint64_t>(std::max(stage_->m_nUndoDepth, 0));
    if (free < size + size * stageDepth * 2) {
        // One current copy and depth undo and redo copies must fit.
        long long fits = free > size ? static_cast<long long>((free - size) / (2 * size)) : 0;
        fits = std::min<long long>(fits, depth);
        depth = static_cast<int>(fits);
        stage_->m_nUndoDepth = depth;
        DebugErrBoxF("元に戻せる回数を %d回 に強制変更！", depth);
        if (depth == 0) return;
    }
    const std::size_t cells = pitch > 0 && height > 0 ? static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height) : 0;
    for (UndoRing* ring : {&m_Undo, &m_Redo}) {
        AllocSlots(ring->blocks, depth, cells);
        AllocSlots(ring->charas, depth, cells);
        AllocSlots(ring->items, depth, cells);
    }
    m_vUndoMask.assign(static_cast<std::size_t>(depth), 0);
    m_vRedoMask.assign(static_cast<std::size_t>(depth), 0);
}

bool cStageEditState::PushSnapshot(int mask, UndoRing& ring, StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas,
                                   StageLayer<cEdItem>& items, int& count, std::vector<int>& masks) {
    const int depth = std::min(stage_->m_nUndoDepth, RingSlots(ring, masks));
    // No snapshots while a test play runs.
    if (depth <= 0 || TestPlayFlag != 0) return true;
    count = std::clamp(count, 0, depth);
    // The slot past the valid ones (or the oldest, when the ring is full)
    // comes round to slot 0 and is written over.
    const int used = std::min(count + 1, depth);
    if (used > 1) RotateRing(ring, masks, 0, static_cast<std::size_t>(used - 1), true);
    masks[0] = mask;
    if (mask & kMaskBlock) ring.blocks[0] = blocks;
    if (mask & kMaskChara) ring.charas[0] = charas;
    if (mask & kMaskItem) ring.items[0] = items;
    if (count < depth) ++count;
    return true;
}

void cStageEditState::Restore(int& count, UndoRing& from, std::vector<int>& fromMasks, UndoRing& to, int& toCount,
                              std::vector<int>& toMasks, StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas,
                              StageLayer<cEdItem>& items) {
    const int depth = std::min(stage_->m_nUndoDepth, RingSlots(from, fromMasks));
    if (depth <= 0 || count <= 0) return;
    count = std::min(count, depth);
    const int mask = fromMasks[0];
    PushSnapshot(mask, to, blocks, charas, items, toCount, toMasks);
    // Slot 0 is not needed after this: its layers are taken over whole and
    // the slot gets the layers they replace, which it no longer counts.
    if (mask & kMaskBlock) {
        std::swap(blocks, from.blocks[0]);
        ApplyInheritPresent(blocks);
    }
    if (mask & kMaskChara) {
        std::swap(charas, from.charas[0]);
        ApplyInheritPresent(charas);
    }
    if (mask & kMaskItem) {
        std::swap(items, from.items[0]);
        ApplyInheritPresent(items);
    }
    if (count > 1) RotateRing(from, fromMasks, 0, static_cast<std::size_t>(count - 1), false);
    --count;
    stage_->KeepSinglePlayer();
}

void cStageEditState::Undo(StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas, StageLayer<cEdItem>& items) {
    Restore(m_nUndoCount, m_Undo, m_vUndoMask, m_Redo, m_nRedoCount, m_vRedoMask, blocks, charas, items);
}

void cStageEditState::Redo(StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas, StageLayer<cEdItem>& items) {
    Restore(m_nRedoCount, m_Redo, m_vRedoMask, m_Undo, m_nUndoCount, m_vUndoMask, blocks, charas, items);
}
