// The block, character and item summons of the shot patterns.
#include "game/world/summon.h"

#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/palette_data.h"
#include "game/world/chara.h"
#include "game/world/shot_patterns.h"
#include "game/world/world_stage.h"

namespace {

// Gives null for a negative number or one at or past the end: with a list of 3, numbers 0 to 2
// resolve and 3 gives null.
template <typename T>
const T* Entry(const std::vector<T>& list, int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(number)];
}

// A summon palette flag of 0 picks palette 0 and any other value picks palette 1; without a stage
// there is no palette.
const cPaletteData* PaletteOf(const cEdShot& shot) {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->SummonPalette(shot.m_cSummonPalette == 0 ? 0 : 1) : nullptr;
}

// Every kind first checks that its entry exists, then the spawn is sized at 32 dots times the
// entry's scale (scale 2 gives 64 by 64; blocks are always 32), aimed, given speed 1 and offset
// before the formation runs once.
void SpawnSummons(cCharaBase& shooter, int kind, cEdShot& shot, int inputDir) {
    const cPaletteData* palette = PaletteOf(shot);
    if (!palette) return;
    const int number = shot.m_nSummonEntry;
    ShotSpawnParams spawn;
    if (kind == kCharaSummonKind) {
        const cEdChara* c = Entry(palette->m_vChara, number);
        // A character entry whose control value is not 1 spawns nothing.
        if (!c || c->m_cControl != 1) return;
        spawn.nWidth = spawn.nHeight = 32 * c->m_cScale;
    } else if (kind == kItemSummonKind) {
        const cEdItem* it = Entry(palette->m_vItem, number);
        if (!it) return;
        spawn.nWidth = spawn.nHeight = 32 * it->m_cScale;
    } else {
        if (!Entry(palette->m_vBlock, number)) return;
        spawn.nWidth = spawn.nHeight = 32;
        // WorldStage() is not null here, because PaletteOf returned a palette only when a stage
        // existed; block summon type 2 empties the toggled cells before the formation places any
        // block.
        if (shot.m_cBlockSummonType == 2) WorldStage()->ClearSummonToggles();
    }
    spawn.nDir = ShotDirection(shot.m_cDir, shooter.m_nDirection, inputDir);
    spawn.dSpeed = 1.0;
    // The shooter's screen rectangle is refreshed before the launch offsets and the formation are
    // worked out from the shooter.
    shooter.UpdateScreenRect();
    spawn.nOffsetX = static_cast<int>(LaunchOffsetX(shot, 0, shooter.m_nDirection));
    spawn.nOffsetY = static_cast<int>(LaunchOffsetY(shot, 0, shooter.m_nDirection));
    cShotList none;
    RunFormation(none, shooter, kind, shot, spawn);
}

}  // namespace

void SpawnBlockSummons(cCharaBase& shooter, cEdShot& shot, int inputDir) {
    SpawnSummons(shooter, kBlockSummonKind, shot, inputDir);
}

void SpawnCharaSummons(cCharaBase& shooter, cEdShot& shot, int inputDir) {
    SpawnSummons(shooter, kCharaSummonKind, shot, inputDir);
}

void SpawnItemSummons(cCharaBase& shooter, cEdShot& shot, int inputDir) {
    SpawnSummons(shooter, kItemSummonKind, shot, inputDir);
}

// Looks the entry up again by the same palette and number and hands the formation's position to
// the stage; a missing stage, palette or entry places nothing.
void PlaceSummon(const ShotSpawnParams& spawn, cCharaBase& shooter, int kind, const cEdShot& shot) {
    cWorldStage* stage = WorldStage();
    const cPaletteData* palette = PaletteOf(shot);
    if (!stage || !palette) return;
    const int number = shot.m_nSummonEntry;
    const int facing = shooter.m_nDirection;
    if (kind == kBlockSummonKind) {
        if (const cEdBlock* b = Entry(palette->m_vBlock, number)) stage->SummonBlock(*b, spawn.nX, spawn.nY, facing, shot);
    } else if (kind == kCharaSummonKind) {
        const cEdChara* c = Entry(palette->m_vChara, number);
        if (!c) return;
        // Reversal maps facing 1 to 0 and every other facing to 1, so 0 becomes 1 and 1 becomes 0.
        const int charaFacing = shot.m_cReverseFacing ? (facing == 1 ? 0 : 1) : facing;
        // Rules other than the shooter's force or the record's keep the entry's.
        int force = c->m_cForce;
        // Force mode 1 takes the shooter's force and mode 2 takes the shot record's.
        if (shot.m_cForceMode == 1) force = shooter.Force();
        else if (shot.m_cForceMode == 2) force = shot.m_cForce;
        stage->SummonChara(*c, spawn.nX, spawn.nY, force, charaFacing, shooter, shot);
    } else if (kind == kItemSummonKind) {
        if (const cEdItem* it = Entry(palette->m_vItem, number)) stage->SummonItem(*it, spawn.nX, spawn.nY, facing, shot);
    }
}
