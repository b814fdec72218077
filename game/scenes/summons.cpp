// Characters, items and blocks that the summon commands place on the stage.
#include <algorithm>
#include <cmath>

#include "game/records/palette_data.h"
#include "game/state/game_objects.h"
#include "game/scenes/stage_scene.h"

namespace {

// Values of shot.m_cBlockSummonType; any other value leaves the cell untouched.
enum SummonType : int { kSummonPut = 0, kSummonErase = 1, kSummonToggle = 2 };

constexpr int kFlyThrough = 0;  // block mode of flyers that pass through blocks

// Whether an object that meets the cell counts for the occupant check.
bool MeetsBlocks(const cCharaBase& c) {
    // Under the compatibility flag every object counts as an occupant.
    if (SystemData.m_bCompat836) return true;
    return !(c.m_bFlying && c.m_cBlockMode == kFlyThrough);
}

bool Overlaps(const cCharaBase& c, double left, double top, double right, double bottom) {
    // Edges compare inclusively, so objects that touch the cell count as overlapping it.
    return c.m_dX <= right && c.m_dRight >= left && c.m_dY <= bottom && c.m_dBottom >= top;
}

}  // namespace

void cStageScene::SummonChara(const cEdChara& entry, int x, int y, int force, int facing, cCharaBase& shooter,
                              const cEdShot& shot) {
    // Works on a copy so the entry stays unchanged; facing and force are overridden, and the score
    // is zeroed for a no-score shot.
    cEdChara definition = entry;
    definition.m_cFacingRight = static_cast<std::int8_t>(facing);
    definition.m_cForce = static_cast<std::int8_t>(force);
    if (shot.m_cNoScore) definition.m_nScore = 0;
    // The group lists are grown to kForces before any push, and the epoch is renewed because their
    // layout changed.
    if (m_vGroupIndex.size() < static_cast<std::size_t>(kForces)) {
        m_vGroupIndex.resize(kForces);
        RenewGroupEpoch();
    }
    // Places m_cClones + 1 characters, with i as the clone number; m_cClones 2 gives clones 0, 1
    // and 2.
    for (int i = 0; i <= definition.m_cClones; ++i) {
        cChara chara;
        cEdChara copy = definition;
        // Each clone starts from a fresh copy. Setup gets the cell centre (x + 16, y + 16), and
        // the rectangle is then derived from the draw offset and size.
        chara.Setup(m_nCharaNumber, copy, nullptr, x + 16.0, y + 16.0, i);
        chara.m_dX = x + chara.m_nDrawOffsetX;
        chara.m_dY = y + chara.m_nDrawOffsetY;
        chara.m_dRight = chara.m_dX + chara.m_nWidth - 1;
        chara.m_dBottom = chara.m_dY + chara.m_nHeight - 1;
        OffsetClone(chara, definition, i, facing);
        // A clone outside area 1 is skipped, and the character number does not advance.
        if (!chara.IsInsideArea(1)) continue;
        // The character is pushed before the wall checks so they run on the placed object; a
        // blocked one is popped again.
        m_lCharas.push_back(chara);
        cChara& placed = m_lCharas.back();
        placed.OnMovedX();
        placed.OnMovedY();
        placed.UpdateScreenRect();

        // Out of a wall: the place, one dot up, one dot left, up and left.
        const auto shift = [&placed](double ddx, double ddy) {
            placed.m_dX += ddx;
            placed.m_dRight += ddx;
            placed.m_dY += ddy;
            placed.m_dBottom += ddy;
            if (ddx != 0) placed.OnMovedX();
            if (ddy != 0) placed.OnMovedY();
            placed.UpdateScreenRect();
        };
        bool blocked = IsPlaceBlocked(placed) != 0;
        if (blocked) {
            shift(0, -1);
            blocked = IsPlaceBlocked(placed) != 0;
        }
        if (blocked) {
            // shift(-1, 1) undoes the previous step up, so the offsets tried are (0,0), (0,-1),
            // (-1,0) and then (-1,-1).
            shift(-1, 1);
            blocked = IsPlaceBlocked(placed) != 0;
        }
        if (blocked) {
            shift(0, -1);
            blocked = IsPlaceBlocked(placed) != 0;
        }
        if (blocked) {
            m_lCharas.pop_back();
            continue;
        }

        placed.LinkDefaultTarget(&shooter);
        // The shot's life is scaled by SubSteps() * 6; life 10 with 2 substeps gives 120.
        if (shot.m_cLifeOn) placed.m_nLifeTime = shot.m_nLife * SubSteps() * 6;
        placed.m_bAttackToParent = shot.m_cAttack;
        placed.m_cParentFlowId = shot.m_cValidFlowId;
        // Force() & (kForces - 1) picks the group list that the new character joins.
        m_vGroupIndex[static_cast<std::size_t>(placed.Force() & (kForces - 1))].push_back(&placed);
        RenewGroupEpoch();
        NoteObjectChange(&placed, cObjectChange::kAdded);
        NoteCharaAdded(placed);
        // Only characters that are actually placed use up a number.
        ++m_nCharaNumber;
    }
}

const cPaletteData* cStageScene::SummonPalette(int which) const {
    // Selector 0 gives the common palette, 1 the stage palette, and any other value null.
    if (which == 0) return &CommonPalette;
    if (which == 1) return m_pStagePalette.get();
    return nullptr;
}

void cStageScene::SummonItem(const cEdItem& entry, int x, int y, int /*facing*/, const cEdShot& shot) {
    cItem item;
    item.Setup(m_nItemNumber, entry, 0);
    // Unlike characters, items also add the entry's own offset to the draw offset.
    item.m_dX = x + item.m_nDrawOffsetX + entry.m_nOffsetX;
    item.m_dY = y + item.m_nDrawOffsetY + entry.m_nOffsetY;
    item.m_dRight = item.m_dX + item.m_nWidth - 1;
    item.m_dBottom = item.m_dY + item.m_nHeight - 1;
    // An item outside area 1 is dropped; otherwise it is clamped with ClampX(2) and ClampY(2)
    // before it is added.
    if (!item.IsInsideArea(1)) return;
    item.ClampX(2);
    item.ClampY(2);
    if (shot.m_cLifeOn) item.m_nLifeTime = shot.m_nLife * SubSteps() * 6;
    m_lItems.push_back(item);
    m_lItems.back().UpdateScreenRect();
    ++m_nItemNumber;
}

int cStageScene::CheckSummonedBlockOccupants(int index, int column, int row, const cEdShot& shot) {
    const cEdBlock& cell = m_vBlocks[static_cast<std::size_t>(index)];
    const double left = 32.0 * column;
    const double top = 32.0 * row;
    // Right and bottom stop 0.1 short of the next cell, so column 3 spans 96 to 127.9.
    const double right = left + 32 - 0.1;
    const double bottom = top + 32 - 0.1;
    // An object covers the cell only if the cell is solid for its force, it meets blocks and its
    // rectangle overlaps the cell.
    const auto covers = [&](cCharaBase& c) {
        return TestSolid(cell, c.Force()) != 0 && MeetsBlocks(c) && Overlaps(c, left, top, right, bottom);
    };
    for (auto& player : m_vPlayers) {
        if (!player || player->m_bDying || !covers(*player)) continue;
        // Every covering object gets hold count 2 even without a fail flag. Players are checked
        // first, so a failing player returns before any character is marked.
        player->m_nHoldCount = 2;
        if (shot.m_cFailOnPlayer) return 1;
    }
    for (cChara& chara : m_lCharas) {
        if (chara.m_bDying || chara.m_bRemove || !covers(chara)) continue;
        chara.m_nHoldCount = 2;
        if (shot.m_cFailOnEnemy) return 1;
    }
    return 0;
}

void cStageScene::SummonBlock(const cEdBlock& entry, int x, int y, int /*facing*/, const cEdShot& shot) {
    // Adding 16.5 and shifting by 5 gives the cell under the centre; x = 100 gives 116 >> 5 =
    // column 3.
    const int column = static_cast<int>(x + 16.5) >> 5;
    const int row = static_cast<int>(y + 16.5) >> 5;
    // The row is shifted by m_nRowShift into a flat index; with shift 8, row 2 and column 3 give
    // 515.
    const long long index = column + (static_cast<long long>(row) << m_ScrollX.m_nRowShift);
    // A cell outside the block vector is left alone.
    if (column < 0 || row < 0 || index < 0 || index >= static_cast<long long>(m_vBlocks.size())) return;
    const int cellIndex = static_cast<int>(index);
    cEdBlock& cell = m_vBlocks[static_cast<std::size_t>(cellIndex)];
    // The cell may change below.
    m_nGridEpoch = NewGridEpoch();

    // The cell holds a block when it has a graphic and its conditions are empty or met.
    const bool holds = cell.m_nGraphicNo != 0 && (cell.m_vCond.empty() || TestBlockConditions(cell));
    // A no-summon cell refuses every summon under the 616 compatibility flag; otherwise it refuses
    // only while it holds a block.
    if (cell.m_cNoSummon && (SystemData.m_bCompat616 || holds)) return;

    const auto put = [&] {
        // Without fail flags the block is always placed, and the occupant check only sets hold
        // counts.
        if (!shot.m_cFailOnPlayer && !shot.m_cFailOnEnemy) {
            cell = entry;
            cell.m_cAppeared = 0;
            CheckSummonedBlockOccupants(cellIndex, column, row, shot);
            return;
        }
        // With a fail flag the old cell is restored when a covering occupant makes the check fail.
        const cEdBlock old = cell;
        cell = entry;
        cell.m_cAppeared = 0;
        if (CheckSummonedBlockOccupants(cellIndex, column, row, shot)) cell = old;
    };
    const auto erase = [&] {
        cell = cEdBlock();
        cell.m_nGraphicNo = 0;
        cell.m_cAppeared = 0;
    };

    switch (shot.m_cBlockSummonType) {
    case kSummonPut:
        put();
        break;
    case kSummonErase:
        erase();
        break;
    case kSummonToggle:
        // Each cell toggles at most once until ClearSummonToggles. It is recorded even when a put
        // was undone by its occupants.
        if (std::find(m_vToggledCells.begin(), m_vToggledCells.end(), cellIndex) != m_vToggledCells.end()) return;
        if (holds) erase();
        else put();
        m_vToggledCells.push_back(cellIndex);
        break;
    default:
        break;
    }
}

// Lets every cell be toggled again.
void cStageScene::ClearSummonToggles() { m_vToggledCells.clear(); }
