// The common palette of the demo (blocks, characters with their flows,
// items with their commands) and its three stages.
#pragma once

#include "game/records/palette_data.h"
#include "game/records/stage_data.h"

namespace demo {

// Entries of the common palette (entry 0 of each list is reserved).
enum PaletteBlock { kBlockGround = 1, kBlockBrick = 2, kBlockQuestion = 3, kBlockSpikes = 4, kBlockFlag = 5 };
enum PaletteChara { kCharaHero = 1, kCharaWalker = 2, kCharaHopper = 3, kCharaShooter = 4, kCharaSign = 5 };
enum PaletteItem { kItemEntryCoin = 1, kItemEntryHeart = 2, kItemEntryGoal = 3 };
// Entries of the database's character effects.
enum CharaEffectEntry { kCharaEffectHeroDown = 1, kCharaEffectHitBlink = 2 };
// Frames the player stays invincible after a hit.
constexpr int kHitInvincibleFrames = 60;

cPaletteData DemoCommonPalette();

// Stage n (0..2): 64 x 15 blocks with the player at the left, enemies that
// walk, jump and shoot, items, a sign that shows a message and the goal at
// the right. Rows of the map: '#' ground, 'B' brick, '?' item block, '^'
// spikes, 'F' flag; 'P' player, 'w' walker, 'j' hopper, 's' shooter, 'i'
// sign; 'c' coin, 'h' heart, 'G' goal. The player is invincible for a second
// after a hit.
cStageData DemoStage(int n, const cPaletteData& palette);

}  // namespace demo
