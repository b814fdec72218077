#include "game/world/world_stage.h"

#include "game/records/ed_block.h"
#include "game/state/game_objects.h"

namespace world_stage_detail {
cWorldStage* current = nullptr;
}

const cWorldStage& StageOrEmpty() {
    struct NoStage : cWorldStage {
        int TestSolid(const cEdBlock&, int) const override { return 0; }
    };
    static const NoStage none;
    const cWorldStage* stage = WorldStage();
    return stage ? *stage : none;
}

cWorldStage* SetWorldStage(cWorldStage* stage) {
    cWorldStage* before = world_stage_detail::current;
    world_stage_detail::current = stage;
    return before;
}

std::uint64_t NewGridEpoch() {
    // The counter is pre-incremented from 0, so the first epoch given is 1 and 0 is never handed
    // out.
    static std::uint64_t last = 0;
    return ++last;
}

const cEdBlock* cWorldStage::BlockAt(int col, int row) const {
    if (!m_pBlocks || col < 0 || row < 0) return nullptr;
    const int shift = m_ScrollX.m_nRowShift;
    if (shift < 0 || shift > 30) return nullptr;
    // The column must stay inside its row so that it does not reach the next.
    if (col >= (1 << shift)) return nullptr;
    // Worked example: with shift 8, row 2 and column 5 the index is 2*256+5 = 517; the 64-bit
    // arithmetic keeps a row shifted by up to 30 from overflowing.
    const std::int64_t index = (static_cast<std::int64_t>(row) << shift) + col;
    if (index >= static_cast<std::int64_t>(m_pBlocks->size())) return nullptr;
    return &(*m_pBlocks)[static_cast<std::size_t>(index)];
}

void cScroll::SetAutoScroll(int on, int speed, double subStepFactor) {
    if (!on) {
        m_bAuto = 0;
        m_dAutoSpeed = 0.0;
        return;
    }
    // Worked example: speed 20 with factor 2 gives 20*0.1/2 = 1.0 dot per sub-step; a factor of 0
    // or less counts as 1.
    m_dAutoSpeed = speed * 0.1 / (subStepFactor > 0.0 ? subStepFactor : 1.0);
    m_bAuto = 1;
}

std::list<cPicture>::iterator cWorldStage::RemovePicture(std::list<cPicture>::iterator it) {
    // The bitmap is released before the entry goes, and erase returns the next iterator, which is
    // what lets RemoveAllPictures advance while it deletes.
    if (it->m_pSurface) DDRemoveSurface(Off_Picture, Off_PictureParam, it->m_pSurface);
    return m_lPictures.erase(it);
}

void cWorldStage::RemoveAllPictures() {
    for (auto it = m_lPictures.begin(); it != m_lPictures.end();) it = RemovePicture(it);
}

void SetOverlay(cOverlayControl& overlay, int mode, int waitForKey, int frames, int noDelay) {
    overlay.m_nFrames = frames;
    overlay.m_nMode = mode;
    overlay.m_bWaitKey = waitForKey;
    overlay.m_nSpare = 0;
    overlay.m_nDelay = waitForKey == 1 && mode == 1 && noDelay == 0 ? 10 : 0;
}
