// Set-up of one attempt at a stage: object lists, the working stage, seed
// and replay logs, music, scroll controllers, block grid, placed objects,
// effects, counters, sub-step flags and the flows run before the start.
#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/core/app_flags.h"
#include "engine/core/checked_access.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"
#include "game/records/palette_data.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/request_services.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/sys/clock.h"

cEdChara LoadedStagePlayer;

namespace {

constexpr int kGameModeReplay = 4;

bool StoryMode() { return SceneManager.gameMode == 0 || SceneManager.gameMode == 1; }

bool AnySide(const cEdVanishRange& rule) {
    return std::any_of(rule.m_bOn.begin(), rule.m_bOn.end(), [](std::int32_t on) { return on != 0; });
}

// Clamps a 64-bit dot value into the int32 range of the controllers.
std::int32_t Dots(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Sets one controller up for a stage of size blocks on its axis.
void SetupScroll(cScroll& s, int axis, int size, int rowShift, int autoOn, int autoSpeed, int minimumBlock,
                 int maximumBlock, int minimumOn, int maximumOn, double subStepFactor) {
    const int margin = cStageScene::kMargin;
    s.m_nAxis = axis;
    s.m_nViewSize = axis == 0 ? 640 : 480;
    s.m_nBlockOrigin = margin;
    s.m_nCells = size + 2 * margin;
    s.m_nRowShift = rowShift;
    s.m_nStride = axis == 0 ? (1 << rowShift) : size + 2 * margin;
    s.m_nStageSize = Dots(std::int64_t{size} * 32 + 2 * margin * 32);
    s.m_nLimitMin = margin * 32;
    s.m_nLimitMax = std::max<std::int32_t>(Dots((std::int64_t{size} + margin) * 32), 0);
    s.SetAutoScroll(autoOn, autoSpeed, subStepFactor);
    s.SetLimits(minimumBlock, maximumBlock, minimumOn, maximumOn);
}

}  // namespace

int cStageScene::GridRowShift(int width) {
    // The bit length of W + 19.
    int s = 0;
    for (std::int64_t last = std::int64_t{width} + 2 * kMargin - 1; last > 0; last >>= 1) ++s;
    return s;
}

std::vector<std::int32_t> cStageScene::BuildSubStepFlags(int subSteps, int precision) {
    const int n = std::max(subSteps, 1);
    std::vector<std::int32_t> flags(static_cast<std::size_t>(n), precision == 0 ? 1 : 0);
    // A precision of at least N flags every sub-step (a step of at most 1
    // reaches each); a negative one is damaged data and does the same.
    if (precision <= 0 || precision >= n) {
        if (precision != 0) std::fill(flags.begin(), flags.end(), 1);
        return flags;
    }
    const double step = static_cast<double>(n) / precision;
    double x = 0.0;
    int count = 0;
    do {
        flags[static_cast<std::size_t>(static_cast<int>(x))] = 1;
        ++count;
        x += step;
    } while (static_cast<int>(x) < n);
    if (count < precision) flags[static_cast<std::size_t>(n - 1)] = 1;
    return flags;
}

void cStageScene::SetupStage(int reload, int newEntry) {
    cStageData& stage = CurrentStage;
    // 1. Counters of the attempt.
    m_nFrameCount = 0;
    m_bAutoSaveAfterClear = 0;

    // 2. Every object of the last attempt goes.
    m_Shots.m_lShots.clear();
    for (auto& force : m_Shots.m_aForce) force.clear();
    for (auto& group : m_vGroupIndex) group.clear();
    m_vGroupIndex.resize(kForces);
    RenewGroupEpoch();
    for (cChara& chara : m_lCharas) chara.UnlinkReferences();
    for (auto& player : m_vPlayers)
        if (player) player->UnlinkReferences();
    UnlistBlockCharas();
    m_lCharas.clear();
    m_lItems.clear();
    // The player and the grid of the last attempt go too, so that a set-up
    // that stops early leaves nothing of it behind.
    m_vPlayers.clear();
    m_vBlocks.clear();
    m_nGridEpoch = NewGridEpoch();

    // 3. Story progress and the stage-clear request.
    if (StoryMode()) SaveData.m_bInStage = 1;
    SaveData.m_nNextArea = 0;
    SaveData.m_sNextStage.clear();
    // What the stage-clear command asks for starts empty; "next" counts
    // from the area being played.
    m_nStageNo = SaveData.m_nArea;
    m_nNextStageNo = 0;
    m_sNextStagePath.clear();
    m_bForceStart = 0;
    m_bMapMoved = 0;
    m_bAutoSave = 0;

    // 4. The working stage.
    if (reload == 1) {
        if (SceneManager.gameMode == kGameModeReplay) {
            // A replay that cannot be read again ends the program; nothing
            // is set up from what may have been read of it.
            const auto& read = game::Services().loadReplay;
            if (!read || !read(stage.m_strPath)) {
                FatalStop();
                return;
            }
        } else {
            stage = LoadedStage;
            if (!SystemData.m_bCompat825) {
                const long long player = stage.FindPlayer();
                if (player >= 0 && LoadedStagePlayer.m_nGraphicNo != 0)
                    stage.m_vChara.Set(static_cast<std::size_t>(player), LoadedStagePlayer);
            }
        }
    }

    // The stage palette that summons and item commands read.
    if (!m_pStagePalette) m_pStagePalette = std::make_unique<cPaletteData>();
    m_pStagePalette->m_vBlock = stage.m_vPaletteBlock;
    m_pStagePalette->m_vChara = stage.m_vPaletteChara;
    m_pStagePalette->m_vItem = stage.m_vPaletteItem;

    // 5. Seed and replay logs.
    if (SceneManager.gameMode == kGameModeReplay) {
        m_nSeed = static_cast<std::uint32_t>(ReplayLog.m_nSeed);
        ReplayLog.m_nDirIndex = ReplayLog.m_nButtonIndex = 0;
        ReplayLog.m_nDirRunPos = ReplayLog.m_nButtonRunPos = 0;
    } else {
        m_nSeed = timeGetTime();
        if (SystemData.m_bReplayKeys) {
            PrevAttemptSaveData = AttemptSaveData;
            AttemptSaveData = SaveData;
            PrevReplayLog = ReplayLog;
            ReplayLog.Reset();
            ReplayLog.m_nSeed = static_cast<std::int32_t>(m_nSeed);
        }
    }
    SeedRandom(m_nSeed);

    // 6. Statuses kept in the stock.
    const long long playerCell = stage.FindPlayer();  // -1: no player placed
    if (stage.m_bStockLoad && playerCell >= 0)
        SaveData.RestoreStock(0, stage.m_vChara.Edit(static_cast<std::size_t>(playerCell)));

    // 7. Music.
    if (newEntry == 1) {
        if (!stage.m_bKeepBgm || stage.m_nBgm != SaveData.m_nBgm)
            PlayStageBgm(stage.m_nBgm, stage.m_bBgmLoop);
        else if (stage.m_nBgm == 0)
            PlayStageBgm(0, stage.m_bBgmLoop);
    } else if (stage.m_nBgm != SaveData.m_nBgm) {
        PlayStageBgm(stage.m_nBgm, stage.m_bBgmLoop);
    }
    SceneManager.lastBgm = 0;

    // 8. Object numbers.
    m_nCharaNumber = 0;
    m_nItemNumber = 0;

    // 9. Sub-step values.
    stage.UpdateSubSteps(stage.m_nCollisionLevel);
    m_nSubSteps = stage.m_nSubSteps;
    m_dSubStepFactor = stage.m_dSubSteps;
    m_dGravity = stage.m_dSubGravity;
    m_dMaxSpeed = stage.m_dSubSpeedLimit;
    // Decelerations are per sub-step of per-sub-step speeds: divided by N².
    m_dSpeedUnit = stage.m_dSubStepsSq;
    // A walker counts as landed until the air-frame limit (8N sub-steps).
    m_nLandingGrace = stage.m_nSubSteps8;
    // Times after damage, frames: invincible, and immune to the same attacker.
    m_nPlayerInvincibleFrames = stage.m_nPlayerRepeat;
    m_nPlayerImmunityFrames = stage.m_nPlayerRepeatSame;
    m_nCharaInvincibleFrames = stage.m_nEnemyRepeat;
    m_nCharaImmunityFrames = stage.m_nEnemyRepeatSame;
    // Off-screen characters take no damage: the default aim skips them too.
    m_bOnScreenTargets = stage.m_bNoDamageOffScreen ? 1 : 0;
    m_nPlayerShotHitW = stage.m_PlayerShotChara.w;
    m_nPlayerShotHitH = stage.m_PlayerShotChara.h;
    m_nOtherShotHitW = stage.m_EnemyShotChara.w;
    m_nOtherShotHitH = stage.m_EnemyShotChara.h;
    m_bAutoScrollX = stage.m_nScrollKindX == 1 ? 1 : 0;
    m_nAutoScrollSpeedX = stage.m_nAutoScrollSpeedX;
    m_bAutoScrollY = stage.m_nScrollKindY == 1 ? 1 : 0;
    m_nAutoScrollSpeedY = stage.m_nAutoScrollSpeedY;

    // 10, 11. Scroll controllers.
    const int width = std::clamp(stage.m_nWidth, 0, kStageMaxSize);
    const int height = std::clamp(stage.m_nHeight, 0, kStageMaxSize);
    const int shift = GridRowShift(width);
    SetupScroll(m_ScrollX, 0, width, shift, m_bAutoScrollX, m_nAutoScrollSpeedX, stage.m_nScrollLimit[0],
                stage.m_nScrollLimit[1], stage.m_bScrollLimit[0], stage.m_bScrollLimit[1], SubStepFactor());
    SetupScroll(m_ScrollY, 1, height, 0, m_bAutoScrollY, m_nAutoScrollSpeedY, stage.m_nScrollLimit[2],
                stage.m_nScrollLimit[3], stage.m_bScrollLimit[2], stage.m_bScrollLimit[3], SubStepFactor());

    // 12. Block grid: empty cells, then the placed blocks.
    m_vBlocks.clear();
    m_nGridEpoch = NewGridEpoch();
    try {
        cEdBlock empty;
        empty.m_nGraphicNo = 0;
        empty.m_cBlockType = 0;
        empty.m_cNoSummon = 0;
        empty.m_cAppeared = 0;
        m_vBlocks.assign((std::size_t{1} << shift) * static_cast<std::size_t>(height + 2 * kMargin), empty);
    } catch (const std::bad_alloc&) {
        m_vBlocks.clear();
        ErrBox("メモリ不足により、ステージの初期設定に失敗しました！");
        FatalStop();
        return;
    }
    const int pitchShift = stage.m_nPitchShift;
    if (pitchShift >= 0 && pitchShift < 31) {
        for (std::size_t i = 0; i < stage.m_vBlock.size(); ++i) {
            const cEdBlock& placed = stage.m_vBlock[i];
            if (placed.m_nGraphicNo == 0) continue;
            const int column = static_cast<int>(i & ((std::size_t{1} << pitchShift) - 1));
            const int row = static_cast<int>(i >> pitchShift);
            if (column >= width || row >= height) continue;
            cEdBlock& cell = VectorAt(m_vBlocks, (static_cast<long long>(row + kMargin) << shift) + column + kMargin);
            const std::int16_t cellX = cell.m_nCellX, cellY = cell.m_nCellY;
            cell = placed;
            cell.m_nCellX = cellX;
            cell.m_nCellY = cellY;
            cell.m_cAppeared = 0;
        }
    }

    // 13. The player.
    m_nPlayerCount = 1;
    m_vPlayers.clear();
    m_vPlayers.resize(static_cast<std::size_t>(m_nPlayerCount));
    for (auto& slot : m_vPlayers) {
        slot = std::make_unique<cPlayer>();
        cPlayer& player = *slot;
        if (playerCell < 0) break;
        cEdChara placement = stage.m_vChara.At(playerCell);
        int column = static_cast<int>(playerCell & ((1LL << pitchShift) - 1));
        int row = static_cast<int>(playerCell >> pitchShift);
        if (SaveData.m_bNextPos) placement.m_cFacingRight = static_cast<std::int8_t>(SaveData.m_nNextDir);
        player.Setup(m_nCharaNumber++, placement, (column + kMargin) * 32.0 + 16, (row + kMargin) * 32.0 + 16);
        if (SaveData.m_bNextPos) {
            column = SaveData.m_nNextPosX;
            row = SaveData.m_nNextPosY;
        }
        player.cCharaBase::SetBlockPosition(column, row, 1);
        const int dx = placement.ScaledX(0, placement.m_cFacingRight);
        const int dy = placement.ScaledY(0, placement.m_cFacingRight);
        player.m_dX += dx;
        player.m_dRight += dx;
        player.m_dY += dy;
        player.m_dBottom += dy;
        if (stage.m_bStockLoad) SaveData.RestoreStockHpSp(0, player.m_nHp, player.m_nSp);
        player.m_AnimeSeq.Set(player.m_bFlying ? 2 : 0, 1);
    }

    // 14. Scroll to the player.
    if (cPlayer* player = PlayerObj()) {
        m_ScrollX.m_dPos = player->m_dX + player->m_nWidth / 2 - 320;
        m_ScrollX.Clamp();
        m_ScrollY.m_dPos = player->m_dY + player->m_nHeight / 2 - 240;
        m_ScrollY.Clamp();
        player->UpdateDrawRect();
        if (player->m_Chara.m_cSightShape != 0) BuildSightMask(66, 67);
    }

    // 15. Stage variables.
    m_vStageVars.assign(kStageVariables, 0);

    // 16. Characters, with the items they carry.
    std::vector<char> consumed(stage.m_vItem.size(), 0);
    for (std::size_t i = 0; i < stage.m_vChara.size(); ++i) {
        const cEdChara& placed = stage.m_vChara[i];
        if (placed.m_nGraphicNo == 0 || placed.m_cControl != 1) continue;
        const int column = static_cast<int>(i & ((std::size_t{1} << pitchShift) - 1));
        const int row = static_cast<int>(i >> pitchShift);
        const long long carried = placed.m_nCarriedItem;
        if (carried < 0 || carried >= static_cast<long long>(stage.m_vItem.size()) ||
            stage.m_vItem[static_cast<std::size_t>(carried)].m_nGraphicNo == 0) {
            PlaceChara(m_lCharas, column, row, m_nCharaNumber, placed, nullptr);
            continue;
        }
        cItem item;
        item.Setup(m_nItemNumber++, stage.m_vItem[static_cast<std::size_t>(carried)], 1);
        consumed[static_cast<std::size_t>(carried)] = 1;
        PlaceChara(m_lCharas, column, row, m_nCharaNumber, placed, &item);
    }

    // 17. Items not carried.
    for (std::size_t i = 0; i < stage.m_vItem.size(); ++i) {
        const cEdItem& placed = stage.m_vItem[i];
        if (placed.m_nGraphicNo == 0 || consumed[i]) continue;
        const int column = static_cast<int>(i & ((std::size_t{1} << pitchShift) - 1));
        const int row = static_cast<int>(i >> pitchShift);
        PlaceItem(m_lItems, column, row, m_nItemNumber, placed);
    }

    // 18. Per-force lists.
    BuildGroupIndex(PlayerObj(), m_lCharas);

    // 19. Range rules.
    m_bRangeChara = AnySide(stage.m_Vanish[cStageData::kVanishEnemy]) ? 1 : 0;
    m_bRangeBlockChara = AnySide(stage.m_Vanish[cStageData::kVanishEnemyBlock]) ? 1 : 0;
    m_bRangeItem = AnySide(stage.m_Vanish[cStageData::kVanishItem]) ? 1 : 0;

    // 20. Effects and shown objects.
    m_ScrEffect = cScrEffectState();
    ResetColourEffect();
    m_Overlay.m_nSpare = 0;
    ClearPictures();
    ClearMessageSurfaces();

    // 21. Sub-steps in which shots and swords are tested against characters.
    m_vSubStepFlags = BuildSubStepFlags(m_nSubSteps, stage.m_nShotPrecision);

    // 22. Play counters and the time limit.
    m_nPlayResult = 0;
    m_bStageClear = 0;
    m_vToggledCells.clear();  // a retry or a replay restart toggles afresh
    m_nBannerCount = m_nBannerCount2 = 0;
    if (stage.m_bTimeLimit) {
        m_nTime = std::clamp(stage.m_nTimeLimit, 0, 999);
        m_bNoTimeLimit = 0;
    } else {
        m_nTime = 999;
        m_bNoTimeLimit = 1;
    }
    // The time limit's once-per-second counter starts afresh: the attempt's
    // first second is a whole one.
    CountFrameSkip(0, 0);
    m_nPlayFrames = 0;
    m_nPlayTime = 0;
    m_vIdFlags.assign(kIdFlags, 0);
    m_nSubStep = 0;
    m_nTotalSubSteps = 0;
    m_bAttackPass = 0;
    m_bPendingDeath = 0;
    m_bItemMessage = 0;
    SaveData.m_nScore = 0;

    // 23. Totals of the attempt and the stage-start values.
    if (SceneManager.gameMode == kGameModeReplay || (TestPlayFlag && StageFromFileFlag.load())) {
        SaveData.m_nWorldScore = 0;
        SaveData.ClearRankingTotals();
    }
    SaveData.KeepStageStart();

    // 24. Input and menu cursor.
    for (cInput& input : InputVec) {
        input.ClearHistory();
        input.ResetCommandMatch();
        input.Clear();
        input.ClearButtons();
    }
    ResetMenuCursor(MenuCursor);

    // 25. Backgrounds start unscrolled.
    for (cEdBackground& background : stage.m_vBackground) {
        background.m_dAutoOffsetX = 0;
        background.m_dAutoOffsetY = 0;
    }

    // 27. The stage's frame rate.
    SceneManager.frameRate = stage.m_nFrameRate;
    m_nFrameRate = stage.m_nFrameRate;

    // 28. Default targets.
    if (cPlayer* player = PlayerObj()) player->LinkDefaultTarget(nullptr);
    for (cChara& chara : m_lCharas) chara.LinkDefaultTarget(nullptr);

    // 29. Flows that run before the start.
    RunStartFlows();

    // 30. Activation and the status window.
    UpdateActivation();
    m_bStatusWindow = stage.m_bStatusWindow;
    DDSetVirBackBuffer(0);
}

void cStageScene::RunStartFlows() {
    constexpr int kTriggerBeforeStart = 25;
    const bool always = SystemData.m_bCompat696 != 0;
    if (!always) UpdateActivation();
    if (cPlayer* player = PlayerObj()) player->Trigger(kTriggerBeforeStart);
    for (auto it = m_lCharas.begin(); it != m_lCharas.end();) {
        cChara& chara = *it;
        if (always || chara.m_bActive) chara.Trigger(kTriggerBeforeStart);
        if (chara.m_bRemove) {
            it = EraseChara(m_lCharas, it);
        } else if (chara.m_nHp < 1) {
            KillAndSettle(chara);
            it = EraseChara(m_lCharas, it);
        } else {
            ++it;
        }
    }
}

void cStageScene::PlaceChara(CharaListType& list, int column, int row, std::int32_t& objectNumber,
                             const cEdChara& placement, const cItem* carriedItem) {
    const cEdChara definition = placement;
    const int facing = definition.m_cFacingRight;
    for (int i = 0; i <= definition.m_cClones; ++i) {
        cChara chara;
        cEdChara entry = definition;
        chara.Setup(objectNumber, entry, carriedItem, (column + kMargin) * 32.0 + 16, (row + kMargin) * 32.0 + 16,
                    i);
        chara.SetBlockPosition(column, row);
        OffsetClone(chara, definition, i, facing);
        if (!chara.IsInsideArea(1)) continue;
        list.push_back(chara);
        cChara& placed = list.back();
        placed.OnMovedX();
        placed.OnMovedY();
        placed.UpdateScreenRect();
        ++objectNumber;
    }
}

void cStageScene::PlaceItem(ItemListType& list, int column, int row, std::int32_t& objectNumber,
                            const cEdItem& placement) {
    cItem item;
    item.Setup(objectNumber, placement, 0);
    item.SetBlockPosition(column, row, 1);
    item.m_dX += placement.m_nOffsetX;
    item.m_dRight += placement.m_nOffsetX;
    item.m_dY += placement.m_nOffsetY;
    item.m_dBottom += placement.m_nOffsetY;
    if (!item.IsInsideArea(1)) return;
    item.ClampX(2);
    item.ClampY(2);
    list.push_back(item);
    list.back().UpdateScreenRect();
    ++objectNumber;
}

void OffsetClone(cChara& chara, const cEdChara& definition, int clone, int facing) {
    const int dx = definition.ScaledX(clone, facing);
    const int dy = definition.ScaledY(clone, facing);
    chara.m_dX += dx;
    chara.m_dRight += dx;
    chara.m_dY += dy;
    chara.m_dBottom += dy;
    if (!SystemData.m_bCompat759c) {
        chara.m_dPlaceX += dx;
        chara.m_dPlaceY += dy;
    }
}
