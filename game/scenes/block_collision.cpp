#include "game/scenes/block_collision.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/records/ed_block.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_triggers.h"
#include "game/world/world_math.h"
#include "game/scenes/stage_scene.h"
#include "game/world/world_stage.h"

namespace {

// Flying modes of m_cBlockMode while m_bFlying is set.
constexpr int kFlyThrough = 0;
constexpr int kFlyBlocked = 1;
constexpr int kFlyDiesOnBlock = 2;

bool FliesThrough(const cCharaBase& c) { return c.m_bFlying && c.m_cBlockMode == kFlyThrough; }
bool FliesBlocked(const cCharaBase& c) { return c.m_bFlying && c.m_cBlockMode == kFlyBlocked; }
bool DiesOnBlock(const cCharaBase& c) { return c.m_bFlying && c.m_cBlockMode == kFlyDiesOnBlock; }
bool IsPlayer(const cCharaBase& c) { return dynamic_cast<const cPlayer*>(&c) != nullptr; }
// A walking character moving upwards lands only under the old riding rule.
bool RisesPastBlock(const cCharaBase& c) {
    return !c.m_bFlying && c.m_dSpeedY < 0 && !SystemData.m_bCompat676;
}

int StageWidth(const cWorldStage& stage) { return stage.m_ScrollX.m_nStageSize; }
int StageHeight(const cWorldStage& stage) { return stage.m_ScrollY.m_nStageSize; }

// Holds v to 0 .. size - 1 (0 for an empty stage).
int HoldInside(int v, int size) { return std::max(0, std::min(v, size - 1)); }

int CellSolidity(const cWorldStage& stage, int index, const cCharaBase& c) {
    return BlockSolidity(stage, index, c.m_nBlockProbe);
}

// The grid as the finders read it, looked up once a search: the cell index
// and solidity of a dot as BlockCellIndex and BlockSolidity give them, for
// dots not left of or above the grid.
class GridReader {
public:
    explicit GridReader(const cWorldStage& stage) : m_Stage(stage) {
        const int shift = stage.m_ScrollX.m_nRowShift;
        if (!stage.m_pBlocks || shift < 0 || shift > 30) return;
        m_pCells = stage.m_pBlocks->data();
        m_nCells = static_cast<long long>(stage.m_pBlocks->size());
        m_nShift = shift;
        m_nStride = 1 << shift;
    }
    int Index(int x, int y) const {
        const int col = x >> 5;
        if (col >= m_nStride) return -1;
        const long long index = (static_cast<long long>(y >> 5) << m_nShift) + col;
        return index < m_nCells ? static_cast<int>(index) : -1;
    }
    int Solidity(int index, int force) const {
        return index < 0 ? 0 : m_Stage.TestSolid(m_pCells[index], force);
    }
    // The cell at the index has appearance conditions.
    bool Conditional(int index) const { return index >= 0 && !m_pCells[index].m_vCond.empty(); }
    // The cell of an index as BlockCell gives it.
    const cEdBlock* Cell(int index) const { return index < 0 ? nullptr : m_pCells + index; }

private:
    const cWorldStage& m_Stage;
    const cEdBlock* m_pCells = nullptr;
    long long m_nCells = 0;  // 0 without a grid: every index is outside
    int m_nShift = 0;
    int m_nStride = 0;
};

// Keeps the most solid of the probed cells: a strictly more solid cell
// replaces the best, an equally solid one only when its point lies strictly
// nearer the middle (when a middle is given). Points are never left of or
// above the grid.
class MostSolid {
public:
    MostSolid(const cWorldStage& stage, const cCharaBase& c) : m_Grid(stage), m_nForce(c.m_nBlockProbe) {}
    void Probe(int x, int y, const int* mid) {
        const int index = m_Grid.Index(x, y);
        if (m_Grid.Conditional(index)) m_bConditional = true;
        const int value = m_Grid.Solidity(index, m_nForce);
        const bool better = value > m_nValue ||
                            (mid && value == m_nValue && std::abs(x - *mid) < std::abs(m_nX - *mid));
        if (!better) return;
        m_nValue = value;
        m_nIndex = index;
        m_nX = x;
    }
    int Index() const { return m_nIndex; }
    const cEdBlock* Cell() const { return m_Grid.Cell(m_nIndex); }
    // The best cell's solidity; -1 before the first probe.
    int Value() const { return m_nValue; }
    // A probed cell had appearance conditions.
    bool Conditional() const { return m_bConditional; }

private:
    const GridReader m_Grid;
    const int m_nForce;
    bool m_bConditional = false;
    int m_nValue = -1;
    int m_nIndex = 0;
    int m_nX = 0;
};

void NotifyX(cCharaBase& c) { c.OnMovedX(); }
void NotifyY(cCharaBase& c) { c.OnMovedY(); }

// Moves the character by step while its cell rectangle touches a solid
// cell, at most 15 times.
void StepOutX(cCharaBase& c, double step) {
    for (int i = 0; i < 15 && c.IsRectInBlock(); ++i) {
        c.m_dX += step;
        NotifyX(c);
    }
}

void AfterSideHit(cCharaBase& c, int side, int sideTrigger) {
    c.m_nLastSideHit = side;
    c.Trigger(kTrigBlock);
    c.Trigger(kTrigBlockSide);
    c.Trigger(sideTrigger);
}

// The standing cell and the cell the character lands on, by the probed cell
// (the player picks its standing cell nearest its centre).
void TakeStandingCell(const cWorldStage& stage, cCharaBase& c, int probed) {
    const int index = IsPlayer(c) ? FindStandingCell(stage, c) : probed;
    c.m_pGroundBlock = BlockCell(stage, index);
    c.m_pLandedBlock = c.m_pGroundBlock;
}

// The most solid cell on a probe line and its solidity as the search found
// it (-1 when nothing was probed).
struct FoundCell {
    int index = 0;
    int value = -1;
    const cEdBlock* block = nullptr;  // BlockCell of the index once probed
    bool kept = false;                // a kept result: no probed cell has appearance conditions
};

const cEdBlock* FoundBlock(const cWorldStage& stage, const FoundCell& found) {
    return found.value >= 0 ? found.block : BlockCell(stage, found.index);
}

FoundCell FindOnLine(const cWorldStage& stage, const cCharaBase& chara, int x1, int y1, int x2, int y2, int edge);

// The found cell's solidity for the character, as CellSolidity gives it. A
// cell without appearance conditions is not asked again: its solidity
// cannot have changed since the search.
int FoundSolidity(const cWorldStage& stage, const FoundCell& found, const cCharaBase& c) {
    if (found.value >= 0) {
        const cEdBlock* block = found.block;
        if (found.kept || !block || block->m_vCond.empty()) return found.value;
    }
    return CellSolidity(stage, found.index, c);
}

// The line along one edge of the character's body.
FoundCell FindEdge(const cWorldStage& stage, const cCharaBase& c, int edge) {
    const int left = TruncInt(c.m_dX), top = TruncInt(c.m_dY);
    const int right = TruncInt(c.m_dRight), bottom = TruncInt(c.m_dBottom);
    switch (edge) {
        case cProbeMemo::kLeft: return FindOnLine(stage, c, left, top, left, bottom, edge);
        case cProbeMemo::kRight: return FindOnLine(stage, c, right, top, right, bottom, edge);
        case cProbeMemo::kBottom: return FindOnLine(stage, c, left, bottom, right, bottom, edge);
        default: return FindOnLine(stage, c, left, top, right, top, cProbeMemo::kTop);
    }
}

FoundCell CellUnderFeet(const cWorldStage& stage, const cCharaBase& c) { return FindEdge(stage, c, cProbeMemo::kBottom); }

FoundCell CellOverHead(const cWorldStage& stage, const cCharaBase& c) { return FindEdge(stage, c, cProbeMemo::kTop); }

// Runs the first probe and, unless it asks for death, the second.
int ProbePair(cWorldStage& stage, cCharaBase& c, int (*first)(cWorldStage&, cCharaBase&),
              int (*second)(cWorldStage&, cCharaBase&)) {
    if (first(stage, c) == 2) return 2;
    return second(stage, c);
}

}  // namespace

int BlockCellIndex(const cWorldStage& stage, int x, int y) {
    if (!stage.m_pBlocks || x < 0 || y < 0) return -1;
    const int shift = stage.m_ScrollX.m_nRowShift;
    if (shift < 0 || shift > 30) return -1;
    const int col = x >> 5;
    if (col >= (1 << shift)) return -1;
    const long long index = (static_cast<long long>(y >> 5) << shift) + col;
    if (index >= static_cast<long long>(stage.m_pBlocks->size())) return -1;
    return static_cast<int>(index);
}

const cEdBlock* BlockCell(const cWorldStage& stage, int index) {
    if (!stage.m_pBlocks || index < 0 || index >= static_cast<int>(stage.m_pBlocks->size())) return nullptr;
    return &(*stage.m_pBlocks)[static_cast<std::size_t>(index)];
}

int BlockSolidity(const cWorldStage& stage, int index, int force) {
    const cEdBlock* block = BlockCell(stage, index);
    return block ? stage.TestSolid(*block, force) : 0;
}

namespace {

// The search of a line, its result kept in memo when one is given.
[[gnu::noinline]] FoundCell SearchLine(const cWorldStage& stage, const cCharaBase& chara, int x1, int y1, int x2,
                                       int y2, cProbeMemo::Entry* memo, std::uint64_t epoch);

// edge: the character's edge the line runs along (cProbeMemo::Edge), whose
// last result the character keeps; -1 for other lines. The kept result is
// looked at here, inline in the callers; a search is made out of line.
inline FoundCell FindOnLine(const cWorldStage& stage, const cCharaBase& chara, int x1, int y1, int x2, int y2,
                            int edge) {
    const std::uint64_t epoch = stage.m_nGridEpoch;
    // Kept under the line as given: the stage size that holds it inside
    // changes only with a new grid epoch. A kept index of 0 or more was
    // found in this epoch's grid.
    cProbeMemo::Entry* memo = edge >= 0 && epoch != 0 ? &chara.m_ProbeMemo.entries[edge] : nullptr;
    if (memo && memo->epoch == epoch && memo->x1 == x1 && memo->y1 == y1 && memo->x2 == x2 && memo->y2 == y2 &&
        memo->count == chara.m_Chara.m_cScale + 1 && memo->width == chara.m_nBaseWidth &&
        memo->height == chara.m_nBaseHeight && memo->force == chara.m_nBlockProbe)
        return {memo->index, memo->value, memo->index < 0 ? nullptr : stage.m_pBlocks->data() + memo->index, true};
    return SearchLine(stage, chara, x1, y1, x2, y2, memo, epoch);
}

FoundCell SearchLine(const cWorldStage& stage, const cCharaBase& chara, int x1, int y1, int x2, int y2,
                     cProbeMemo::Entry* memo, std::uint64_t epoch) {
    const int n = chara.m_Chara.m_cScale + 1;
    const int force = chara.m_nBlockProbe;
    const int lineX1 = x1, lineY1 = y1, lineX2 = x2, lineY2 = y2;
    const int width = StageWidth(stage);
    const int height = StageHeight(stage);
    x1 = HoldInside(x1, width);
    x2 = HoldInside(x2, width);
    y1 = HoldInside(y1, height);
    y2 = HoldInside(y2, height);
    if (n <= 0) return {};
    const bool vertical = x1 == x2;
    if (!vertical && y1 != y2) return {};
    const int step = (vertical ? chara.m_nBaseHeight : chara.m_nBaseWidth) - 1;
    MostSolid best(stage, chara);
    if (vertical) {
        int y = y1;
        for (int i = 0; i < n; ++i) {
            best.Probe(x1, y, nullptr);
            y = HoldInside(y + step, height);
        }
    } else {
        const int mid = (x1 + x2) >> 1;
        int x = x1;
        for (int i = 0; i < n; ++i) {
            best.Probe(x, y1, &mid);
            x = HoldInside(x + step, width);
        }
    }
    const FoundCell found{best.Index(), best.Value(), best.Cell()};
    if (memo)
        *memo = {best.Conditional() ? 0 : epoch, lineX1, lineY1, lineX2, lineY2, n, chara.m_nBaseWidth,
                 chara.m_nBaseHeight, force, found.index, found.value};
    return found;
}

}  // namespace

int FindBlockOnLine(const cWorldStage& stage, const cCharaBase& chara, int x1, int y1, int x2, int y2) {
    return FindOnLine(stage, chara, x1, y1, x2, y2, -1).index;
}

int FindEdgeCell(const cWorldStage& stage, const cCharaBase& chara, int edge) {
    return FindEdge(stage, chara, edge).index;
}

int FindStandingCell(const cWorldStage& stage, const cCharaBase& chara) {
    const int width = StageWidth(stage);
    const int scale = chara.m_Chara.m_cScale;
    int count = (scale & 1) ? scale + 2 : scale + 1;
    // A scale below 1 has no odd count of points: it probes as scale 1.
    if (count < 3) count = 3;
    const int step = chara.m_nWidth / (count - 1);
    const int left = TruncInt(chara.m_dX);
    const int right = TruncInt(chara.m_dRight);
    const int y = HoldInside(TruncInt(chara.m_dBottom), StageHeight(stage));
    const int mid = (left + right) >> 1;
    MostSolid best(stage, chara);
    int x = left;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) x = right;
        best.Probe(HoldInside(x, width), y, &mid);
        x += step;
    }
    return best.Index();
}

int FindBlockAtCorners(const cWorldStage& stage, int left, int top, int right, int bottom, int force) {
    const int corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    int bestValue = -1;
    int bestIndex = -1;
    for (const auto& corner : corners) {
        // Cell coordinates to the cell's first dot; negative cells stay
        // outside the grid.
        const int x = corner[0] < 0 ? -1 : corner[0] << 5;
        const int y = corner[1] < 0 ? -1 : corner[1] << 5;
        const int index = BlockCellIndex(stage, x, y);
        const int value = BlockSolidity(stage, index, force);
        if (value > bestValue) {
            bestValue = value;
            bestIndex = index;
        }
    }
    return bestIndex;
}

int ProbeBlockLeft(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const FoundCell cell = FindEdge(stage, chara, cProbeMemo::kLeft);
    const int v = FoundSolidity(stage, cell, chara);
    if (v == 0) return 0;
    if (DiesOnBlock(chara)) return 2;
    if (v == 2 && IsPlayer(chara)) return 2;
    chara.m_bPushLeft = 1;
    chara.m_dPushLeft = 0.0;
    // The next cell boundary to the right; the fraction of X stays.
    chara.m_dX += 32 - (TruncInt(chara.m_dX) & 31);
    if (v == 1 && !SystemData.m_bCompat911) StepOutX(chara, 0.1);
    chara.m_dOwnSpeedX = 0.0;
    NotifyX(chara);
    AfterSideHit(chara, 0, kTrigBlockLeft);
    return 0;
}

int ProbeBlockRight(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const FoundCell cell = FindEdge(stage, chara, cProbeMemo::kRight);
    const int v = FoundSolidity(stage, cell, chara);
    if (v == 0) return 0;
    if (DiesOnBlock(chara)) return 2;
    if (v == 2 && IsPlayer(chara)) return 2;
    chara.m_bPushRight = 1;
    chara.m_dPushRight = 0.0;
    const int into = TruncInt(chara.m_dRight) & 31;
    if (v == 1 && !SystemData.m_bCompat911) {
        // The right edge onto the block's first column, then out in steps.
        chara.m_dX -= into;
        StepOutX(chara, -0.1);
    } else {
        chara.m_dX -= into + 1;
    }
    chara.m_dOwnSpeedX = 0.0;
    NotifyX(chara);
    AfterSideHit(chara, 1, kTrigBlockRight);
    return 0;
}

int ProbeBlockBelow(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const FoundCell cell = CellUnderFeet(stage, chara);
    chara.m_pGroundBlock = FoundBlock(stage, cell);
    const int v = FoundSolidity(stage, cell, chara);
    if (v == 0) {
        chara.m_pGroundBlock = nullptr;
        ++chara.m_nAirCount;
        if (chara.m_nAirCount >= 8 * stage.SubSteps()) {
            if (auto* player = dynamic_cast<cPlayer*>(&chara)) {
                if (player->m_bRiding) return 0;
                player->m_bLeftGround = 1;
            }
            chara.m_bAirborne = 1;
        }
        return 0;
    }
    if (v == 1) {
        if (DiesOnBlock(chara)) return 2;
        if (RisesPastBlock(chara)) return 0;
        TakeStandingCell(stage, chara, cell.index);
        chara.LandOnBlock();
        return 0;
    }
    chara.m_pLandedBlock = chara.m_pGroundBlock;
    if (IsPlayer(chara) || DiesOnBlock(chara)) return 2;
    if (RisesPastBlock(chara)) return 0;
    chara.LandOnBlock();
    return 0;
}

int ProbeBlockAbove(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const int v = FoundSolidity(stage, CellOverHead(stage, chara), chara);
    if (v == 0) return 0;
    if (DiesOnBlock(chara)) return 2;
    if (v == 2 && IsPlayer(chara)) return 2;
    chara.HitBlockAbove();
    return 0;
}

int CollideBlocksX(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    if (FliesBlocked(chara) || chara.m_dSpeedX > 0) return ProbePair(stage, chara, ProbeBlockRight, ProbeBlockLeft);
    return ProbePair(stage, chara, ProbeBlockLeft, ProbeBlockRight);
}

int CollideBlocksY(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    chara.m_pGroundBlock = nullptr;
    if (FliesBlocked(chara) || chara.m_dSpeedY > 0) return ProbePair(stage, chara, ProbeBlockBelow, ProbeBlockAbove);
    return ProbePair(stage, chara, ProbeBlockAbove, ProbeBlockBelow);
}

int RecheckBlocksX(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const int right = ProbeBlockRight(stage, chara);
    const int left = ProbeBlockLeft(stage, chara);
    return right == 2 || left == 2 ? 2 : 0;
}

int RecheckBlocksY(cWorldStage& stage, cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const FoundCell cell = CellUnderFeet(stage, chara);
    const int v = FoundSolidity(stage, cell, chara);
    if (v == 1) {
        if (DiesOnBlock(chara)) return 2;
        if (RisesPastBlock(chara)) return 0;
        TakeStandingCell(stage, chara, cell.index);
        chara.LandOnBlock();
    } else if (v == 2) {
        TakeStandingCell(stage, chara, cell.index);
        if (IsPlayer(chara) || DiesOnBlock(chara)) return 2;
        if (RisesPastBlock(chara)) return 0;
        chara.LandOnBlock();
    }
    return ProbeBlockAbove(stage, chara);
}

void KeepInScreenX(cWorldStage& stage, cCharaBase& chara) {
    if (!stage.m_ScrollX.m_bAuto && !chara.m_bFlying) return;
    chara.UpdateDrawRect();
    if (chara.m_rcScreen[0] + chara.m_nDrawOffsetX < 0) {
        chara.m_bPushLeft = 1;
        chara.m_dPushLeft = 0.0;
        chara.m_dX = stage.m_ScrollX.m_dPos;
        NotifyX(chara);
    } else if (chara.m_rcScreen[2] - chara.m_nDrawOffsetX + 1 >= 640) {
        chara.m_bPushRight = 1;
        chara.m_dPushRight = 0.0;
        chara.m_dX = stage.m_ScrollX.m_dPos + 640 - chara.m_nWidth - 1;
        NotifyX(chara);
    }
}

int KeepInScreenY(cWorldStage& stage, cCharaBase& chara) {
    if (!stage.m_ScrollY.m_bAuto && !chara.m_bFlying) return 0;
    chara.UpdateDrawRect();
    if (chara.m_rcScreen[1] + chara.m_nDrawOffsetY < 0) {
        chara.m_bPushTop = 1;
        chara.m_dPushTop = 0.0;
        chara.m_dY = stage.m_ScrollY.m_dPos;
        NotifyY(chara);
    } else if (chara.m_rcScreen[3] - chara.m_nDrawOffsetY + 1 >= 480) {
        chara.m_bPushBottom = 1;
        chara.m_dPushBottom = 0.0;
        chara.m_dY = stage.m_ScrollY.m_dPos + 480 - chara.m_nHeight - 1;
        NotifyY(chara);
        if (!chara.m_bFlying) return 2;
    }
    return 0;
}

int IsPlaceBlocked(cWorldStage& stage, const cCharaBase& chara) {
    if (FliesThrough(chara)) return 0;
    const int corner = FindBlockAtCorners(stage, chara.m_nLeftCol, chara.m_nTopRow, chara.m_nRightCol,
                                          chara.m_nBottomRow, chara.m_nBlockProbe);
    if (BlockSolidity(stage, corner, chara.m_nBlockProbe) != 0) return 1;
    int blocked = 0;
    stage.ForEachChara([&](cCharaBase& other) {
        if (blocked || !other.m_Chara.m_cBlock || other.m_bDying || !other.m_bActive) return;
        if (other.m_nKey == chara.m_nKey) return;
        if (other.OverlapsRect(chara.m_dX, chara.m_dY, chara.m_dRight, chara.m_dBottom)) blocked = 1;
    });
    return blocked;
}

void SettleAfterBlockAction(cWorldStage& stage, cCharaBase& chara) {
    if (SystemData.m_bCompat792) {
        if (chara.m_dSpeedY >= 0) chara.m_dSpeedY += 1;
        return;
    }
    const double n = stage.SubStepFactor();
    if (chara.m_dSpeedY < 0 || chara.m_dSpeedY > 1 / n || chara.m_bRiding || chara.m_bAirborne) return;
    const int y = TruncInt(chara.m_dBottom) + 4;
    const int cell = FindBlockOnLine(stage, chara, TruncInt(chara.m_dX + chara.m_dSpeedX), y,
                                     TruncInt(chara.m_dRight + chara.m_dSpeedX), y);
    if (CellSolidity(stage, cell, chara) != 0) chara.m_dSpeedY = 7 / n;
}

// The stage scene's own grid, through the functions above.

int cStageScene::TestSolid(const cEdBlock& block, int probe) const {
    if (block.m_nGraphicNo == 0) return 0;
    if (!block.m_vCond.empty() && !const_cast<cStageScene*>(this)->TestBlockConditions(const_cast<cEdBlock&>(block)))
        return 0;
    if (probe == block.m_cIgnoreForce) return 0;
    return block.m_cBlockType;
}

int cStageScene::FindBlockOnLine(cCharaBase& chara, int x1, int y1, int x2, int y2) {
    return ::FindBlockOnLine(*this, chara, x1, y1, x2, y2);
}
int cStageScene::FindStandingCell(cCharaBase& chara) { return ::FindStandingCell(*this, chara); }
int cStageScene::FindBlockAtCorners(int left, int top, int right, int bottom, int force) {
    return ::FindBlockAtCorners(*this, left, top, right, bottom, force);
}
int cStageScene::ProbeBlockLeft(cCharaBase& chara) { return ::ProbeBlockLeft(*this, chara); }
int cStageScene::ProbeBlockRight(cCharaBase& chara) { return ::ProbeBlockRight(*this, chara); }
int cStageScene::ProbeBlockAbove(cCharaBase& chara) { return ::ProbeBlockAbove(*this, chara); }
int cStageScene::ProbeBlockBelow(cCharaBase& chara) { return ::ProbeBlockBelow(*this, chara); }
int cStageScene::CollideBlocksX(cCharaBase& chara) { return ::CollideBlocksX(*this, chara); }
int cStageScene::CollideBlocksY(cCharaBase& chara) { return ::CollideBlocksY(*this, chara); }
int cStageScene::RecheckBlocksX(cCharaBase& chara) { return ::RecheckBlocksX(*this, chara); }
int cStageScene::RecheckBlocksY(cCharaBase& chara) { return ::RecheckBlocksY(*this, chara); }
void cStageScene::KeepInScreenX(cCharaBase& chara) { ::KeepInScreenX(*this, chara); }
int cStageScene::KeepInScreenY(cCharaBase& chara) { return ::KeepInScreenY(*this, chara); }
int cStageScene::IsPlaceBlocked(cCharaBase& chara) { return ::IsPlaceBlocked(*this, chara); }
int cStageScene::CanPlaceAt(const cCharaBase& chara) { return ::IsPlaceBlocked(*this, chara); }
void cStageScene::SettleAfterBlockAction(cCharaBase& chara) { ::SettleAfterBlockAction(*this, chara); }
