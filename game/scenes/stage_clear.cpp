// The stage clear: the results of the attempt, extra lives, the ranking
// places and their registration, the clear screen (state 4), the next area
// of a world of numbered stage files and the choice of the next scene.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/app_flags.h"
#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "game/records/project_paths.h"
#include "game/records/stage_loader.h"
#include "game/scenes/ranking.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/option_data.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/save_slots.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/world/message_window.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/clock.h"
#include "platform/win/window_core.h"

namespace {

constexpr int kSeConfirm = 1;
constexpr int kSeStageClear = 14;
constexpr int kSeExtraLife = 15;
constexpr int kSeRanking = 16;

// Modes above replay go straight to stage select in FinishStageClear; modes other than 2, 3 and 4
// take the story path.
constexpr int kGameModeChallenge = 2;
constexpr int kGameModeFree = 3;
constexpr int kGameModeReplay = 4;

constexpr int kMaxLives = 99;
constexpr int kExtraLifeFrames = 30;
constexpr int kOverlayExtraLife = 4;
constexpr int kAbovePlayer = 4;

// The banner count rises by 4 per frame. The banner is revealed in bands below 100 and drawn whole
// from 100, and at 200 the results show and leaving is allowed: 25 frames of reveal, 50 in all.
constexpr int kBannerEnd = 200;
constexpr int kBannerPlain = 100;
constexpr int kBannerStep = 4;
constexpr int kWordPicture = 52;
constexpr int kRegisterHintTerm = 28;
constexpr int kPathBufferSize = 5120;

// The high bit means the key is down at the time of the call.
bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// Modes 0 and 1 register with F3; 2 and 3 when the clear is confirmed.
bool RegistersByKey() { return OptionData.RankingMode() == 0 || OptionData.RankingMode() == 1; }
bool RegistersOnConfirm() { return OptionData.RankingMode() == 2 || OptionData.RankingMode() == 3; }

// Table i takes part when the save mode's flag i and the stage's switch i
// are both on.
bool TableTakesPart(int table) {
    // A save mode outside the mode list takes part in no table.
    const auto i = static_cast<std::size_t>(table);
    const int mode = SceneManager.saveMode;
    if (mode < 0 || static_cast<std::size_t>(mode) >= SystemData.m_vModes.size()) return false;
    const auto& items = SystemData.m_vModes[static_cast<std::size_t>(mode)].m_bbRankItems;
    const auto& stage = CurrentStage.m_vRanking;
    return i < items.size() && items[i] != 0 && i < stage.size() && stage[i] != 0;
}

// The stage-clear command's request goes into the game progress, where the
// next attempt and the next area read it.
void TakeClearRequest(cStageScene& scene) {
    cSaveData& game = SaveData;
    game.m_nNextArea = scene.m_nNextStageNo;
    game.m_sNextStage = scene.m_sNextStagePath;
    game.m_bNextPos = scene.m_bForceStart;
    // The forced start position is copied only when forcing is on; otherwise the old values stay.
    if (scene.m_bForceStart) {
        game.m_nNextPosX = scene.m_nForceStartX;
        game.m_nNextPosY = scene.m_nForceStartY;
        game.m_nNextDir = scene.m_nForceStartDir;
    }
    if (scene.m_bMapMoved) {
        game.m_nMapX = scene.m_nMapX;
        game.m_nMapY = scene.m_nMapY;
    }
    // Captured here for FinishStageClear's story auto-save.
    scene.m_bAutoSaveAfterClear = scene.m_bAutoSave;
}

// Shows that a save the player relies on did not happen.
void ReportFailedSave(const std::string& path) { ErrBoxF("%s の保存に失敗しました！", path.c_str()); }

}  // namespace

// Resets the ranking state first, so a clear that takes no ranking shows no places. -1 means no
// place. resize keeps any earlier values, which are overwritten only past the early returns.
void cStageScene::OnStageClear() {
    PlaySe(kSeStageClear);
    TakeClearRequest(*this);
    TallyScore();
    m_bRankingRegistered = 0;
    m_bNewRankingPlace = 0;
    m_vRankingPlaces.assign(kRankingTables, -1);
    m_vRankingValues.resize(kRankingTables, 0);

    // Rankings are taken at the last area of a world.
    if (!StageFromFileFlag.load()) {
        if (!SceneManager.rankingsOn) return;
        // m_nNextArea was just set by TakeClearRequest.
        if (!IsLastArea(SaveData.m_nNextArea)) return;
    }
    const cSaveData& game = SaveData;
    const std::int32_t values[kRankingTables] = {game.m_nWorldScore, game.m_nTotalTime, game.m_nTotalClearTime,
                                                 game.m_nTotalHp, game.m_nTotalSp};
    std::copy(std::begin(values), std::end(values), m_vRankingValues.begin());
    // A test play shows the values but looks for no places.
    if (TestPlayFlag) return;
    for (int i = 0; i < kRankingTables; ++i) {
        if (!TableTakesPart(i)) continue;
        // -1 from FindPlace means the value does not enter the table.
        const int place = VectorAt(RankingFile.m_vTables, i).FindPlace(values[i]);
        VectorAt(m_vRankingPlaces, i) = place;
        if (place != -1) m_bNewRankingPlace = 1;
    }
}

// Adds the attempt to the world totals. The time counts only with a time limit, and HP and SP only
// when a player exists.
void cStageScene::TallyScore() {
    cSaveData& game = SaveData;
    const std::int32_t old = game.m_nWorldScore;
    game.m_nWorldScore += game.m_nScore;
    if (!m_bNoTimeLimit) game.m_nTotalTime += m_nTime;
    game.m_nTotalClearTime += m_nPlayTime;
    if (const cPlayer* player = PlayerObj()) {
        game.m_nTotalHp += player->m_nHp;
        game.m_nTotalSp += player->m_nSp;
    }

    const std::int32_t per = SystemData.m_nScorePer1Up;
    if (game.m_nLives == kInfiniteLives || !SystemData.m_b1UpAtClear || per == 0) return;
    // The number of multiples of per passed by this clear. With per 10000, old 18000 and new
    // 41000: 4 - 1 = 3 lives.
    const std::int32_t crossings = game.m_nWorldScore / per - old / per;
    for (std::int32_t n = 0; n < crossings; ++n) {
        // Lives at their limit get no notice: a big score would otherwise
        // hold the game for one notice per crossing.
        if (game.m_nLives >= kMaxLives) break;
        ++game.m_nLives;
        PlaySe(kSeExtraLife);
        cMessageWindow notice;
        notice.Set(cMessageWindow::kExtraLife, nullptr, 0, 0, 0, kAbovePlayer, 0, 0, 0, 0, 0, 0, 1,
                   cMessageWindow::kTimed, kExtraLifeFrames, 0, PlayerObj() ? PlayerObj()->m_nKey : 0, 0, 0, 0, 0, 0,
                   0, 0, 0);
        m_MessageWindows.push_back(notice);
        const cMessageWindow* shown = &m_MessageWindows.back();
        SetOverlay(kOverlayExtraLife, 0, kExtraLifeFrames, 0);
        RunOverlay();
        // The window added for this life is found by its address among the others and removed with
        // its surface.
        for (auto it = m_MessageWindows.begin(); it != m_MessageWindows.end(); ++it)
            if (&*it == shown) {
                it->RemoveSurface();
                m_MessageWindows.erase(it);
                break;
            }
        // The overlay has closed the program when it is quitting, and waited
        // while the program was inactive.
        if (StageQuitFlag.load()) return;
    }
}

void cStageScene::RegisterRanking() {
    if (!SceneManager.rankingsOn || !m_bNewRankingPlace || m_bRankingRegistered) return;
    // Modes 1 and 3 use the option name without asking. The other modes ask, starting from the
    // last name in the game progress, and store the answer there.
    if (OptionData.RankingMode() == 1 || OptionData.RankingMode() == 3) {
        m_strRankingName = OptionData.m_strRankName;
    } else {
        m_strRankingName = SaveData.m_sRankName;
        RequestNameEntry();
        SaveData.m_sRankName = m_strRankingName;
    }
    PlaySe(kSeRanking);
    for (int i = 0; i < kRankingTables; ++i) {
        if (VectorAt(m_vRankingPlaces, i) == -1) continue;
        VectorAt(RankingFile.m_vTables, i).Insert(m_strRankingName, VectorAt(m_vRankingValues, i));
    }
    const cSaveData& game = SaveData;
    std::string path;
    const bool named = MakeRankingPath(path, SceneManager.saveMode, game.m_sStageBase, game.m_nEntrySwitch,
                                       game.m_nEntryValue1, game.m_nEntryValue2);
    // A failed save is shown only when a path could be made and the program is not stopping.
    if (!SaveRankingFile(RankingFile, SceneManager.saveMode, game.m_sStageBase, game.m_nEntrySwitch,
                         game.m_nEntryValue1, game.m_nEntryValue2) &&
        named && !StopFlag.load()) {
        Report("%s の保存に失敗しました", path.c_str());
        ReportFailedSave(path);
    }
    // Set even when saving failed, so the same clear is not inserted twice.
    m_bRankingRegistered = 1;

    RunRankingOverlay();
}

int cStageScene::StateClear() {
    const cStageData& stage = CurrentStage;
    const bool noWait = stage.m_bNoClearWait != 0;
    if (!noWait) {
        if (CheckPauseKey()) {
            m_nSubState = 0;
            m_nState = kStatePause;
            return 0;
        }
        CheckReplayKeys();
        if (RegistersByKey() && Held(VK_F3)) RegisterRanking();
    }
    // Sub-state 0 starts the banner and 1 runs the screen; a larger value is returned less one.
    if (m_nSubState == 0) {
        m_nBannerCount = 0;
        m_nSubState = 1;
    } else if (m_nSubState > 1) {
        return m_nSubState - 1;
    }
    cInput& input = VectorAt(InputVec, 0);
    input.WaitRelease(0);
    input.UpdateRepeat();

    bool leave = false;
    if (noWait) {
        leave = m_nBannerCount >= kBannerEnd;
    } else if ((input.m_nButtons & 1) && m_nBannerCount >= kBannerEnd) {
        if (m_bNewRankingPlace && RegistersOnConfirm() && SceneManager.rankingsOn && !m_bRankingRegistered)
            RegisterRanking();  // its sound stands for the confirmation
        else
            PlaySe(kSeConfirm);
        leave = true;
    }
    if (leave) {
        SceneManager.next = FinishStageClear();
        m_nBannerCount = 0;
        m_nSubState = 0;
        m_nState = kStateLeave;
        return 0;
    }

    const bool anyPlace = std::any_of(m_vRankingPlaces.begin(), m_vRankingPlaces.end(), [](int p) { return p != -1; });
    if (noWait || m_bRankingRegistered || !anyPlace || !RegistersByKey()) {
        Draw(0, 1, 0, 1);
    } else {
        Draw(0, 1, 0, 0);
        if (Font* font = GameFonts[1]) {
            const char* hint = VectorAt(SystemData.m_vTerms, kRegisterHintTerm).c_str();
            // Centred at 16 pixels per character: 10 characters start at x 240.
            font->Draw(&BackBuffer, 320 - GetCharCount(hint) * 16 / 2, 456, hint);
        }
    }

    if (stage.m_bBannerClear) {
        m_nBannerCount += kBannerStep;
        // The split offset shrinks from 96 to 0 as the banner count rises, closing the bands.
        if (m_nBannerCount < kBannerPlain)
            DDBltSplit(&BackBuffer, 256, 192, 128, 32, 4, kBannerPlain - m_nBannerCount, &UserSurfaces[kWordPicture],
                       0, 64, 1, 0);
        else
            DDBlt(&BackBuffer, 256, 192, 128, 32, &UserSurfaces[kWordPicture], 0, 64, 1);
    } else {
        // Without a banner, the results and leaving are available at once.
        m_nBannerCount = kBannerEnd;
    }

    if (m_nBannerCount >= kBannerEnd && SceneManager.rankingsOn && !noWait) {
        cStageResults results;
        ChooseResultRows(results, stage.m_vRanking, StageFromFileFlag.load() != 0, SceneManager.saveMode);
        for (int k = 0; k < kRankingTables; ++k) {
            results.values[k] = VectorAt(m_vRankingValues, k);
            results.places[k] = VectorAt(m_vRankingPlaces, k);
        }
        DrawStageResults(&BackBuffer, 336, 224, results);
    }
    return 0;
}

namespace {

// Loads the target area into both stage objects; false when its file is
// missing or cannot be read, the working stage then kept as it was. A file
// named by the clear command that is missing is shown; a numbered area that
// does not follow is the normal end of a world and only logged.
bool LoadNextArea(int target) {
    std::string name;
    if (!StageFileName(name, target, 1)) {
        if (name.empty()) return false;
        if (!SaveData.m_sNextStage.empty())
            ErrBoxF("ステージファイル %s が見つかりません！", name.c_str());
        else
            Report("no stage file %s for area %d: the world ends here", name.c_str(), target);
        return false;
    }
    // On failure, the loaded stage is copied back over the working stage the loader emptied. On
    // success, the loaded stage takes a copy of the new area.
    if (!LoadStageFile(name.c_str(), 0, nullptr, &LoadedStagePlayer)) {
        // The loader has reported it and emptied the working stage.
        CurrentStage = LoadedStage;
        return false;
    }
    LoadedStage = CurrentStage;
    return true;
}

}  // namespace

int cStageScene::FinishStageClear() {
    cSaveData& game = SaveData;
    // Stock is stored before the mode is looked at, for every player slot that holds a player.
    if (CurrentStage.m_bStockStore) {
        for (std::size_t i = 0; i < m_vPlayers.size(); ++i) {
            const cPlayer* player = m_vPlayers[i].get();
            if (!player) continue;
            const cCharaEffectState& effect = player->m_CharaEffect;
            game.StoreStock(static_cast<int>(i), player->m_Chara, player->m_nHp, player->m_nSp, effect.m_nNumber,
                            static_cast<std::int8_t>(effect.m_nMode), static_cast<std::int8_t>(effect.m_nLoop),
                            m_nTime, game.m_nLives, game.m_nBgm);
        }
    }
    // Kept because nextArea sets m_nArea before loading; the paths that do not go to the next area
    // put it back.
    const std::int32_t area = game.m_nArea;
    const int mode = SceneManager.gameMode;
    if (mode > kGameModeReplay) return kSceneStageSelect;

    // The next area of a world of numbered stage files.
    const auto nextArea = [&]() {
        if (!game.m_bAreaFile || game.m_nNextArea == 0) return false;
        game.m_nArea = game.m_nNextArea;
        if (!LoadNextArea(game.m_nNextArea)) return false;
        // Replay logs are cleared only when a new area really starts.
        ReplayLog.Reset();
        PrevReplayLog.Reset();
        return true;
    };

    switch (mode) {
    case kGameModeChallenge: {
        if (nextArea()) return kSceneStage;
        if (!game.m_vStages.empty()) {
            cSaveStage& record = VectorAt(game.m_vStages, game.m_nStage - 1);
            record.m_bCleared = 1;
            // Only the gain over the stage's best is added to the best total: best 500 and score
            // 800 add 300.
            if (record.m_nStageBest < game.m_nWorldScore) {
                game.m_nBestTotal += game.m_nWorldScore - record.m_nStageBest;
                record.m_nStageBest = game.m_nWorldScore;
            }
        }
        // The next stage opens only from the newest open stage, up to the number of challenge
        // worlds.
        if (game.m_nStage >= game.m_nOpenStages)
            game.m_nOpenStages = std::min(game.m_nStage + 1, SystemData.m_nChallengeWorlds);
        game.m_nArea = area;
        if (!game.SaveChallenge() && !StopFlag.load()) ReportFailedSave(ProjectPathTable[kPathChallengeSave]);
        return kSceneStageSelect;
    }
    case kGameModeFree:
        // A single stage file, or a play started from a file, restarts the same stage at its
        // normal start.
        if (!game.m_bAreaFile || StageFromFileFlag.load()) {
            game.m_bNextPos = 0;
            return kSceneStage;
        }
        if (nextArea()) return kSceneStage;
        game.m_nArea = area;
        return kSceneTitle;
    case kGameModeReplay:
        game.KeepStageStart();
        return kSceneStage;
    default:
        break;
    }

    // Story.
    if (nextArea()) {
        // Auto-save needs the clear command's flag, the progress's flag and a chosen slot; a
        // failure is shown unless stopping.
        if (m_bAutoSaveAfterClear && game.m_bAutoSave && game.m_nSlot >= 0 && !game.SaveSlot(game.m_nSlot) &&
            !StopFlag.load())
            ReportFailedSave(SlotFileName(game.m_nSlot));
        return kSceneStage;
    }
    // No next area: the world is cleared, its best recorded, and action 1 moves to the next world
    // before the map.
    VectorAt(game.m_vSwitches, game.m_nStage) = 1;
    game.RecordBest(game.m_sStageBase, game.m_sStageKey, game.m_nEntrySwitch, game.m_nEntryValue1,
                    game.m_nEntryValue2, game.m_nWorldScore);
    if (game.m_nClearAction == 1) {
        game.NextWorld();
    } else if (game.m_nClearAction == 2) {
        // Action 2 returns to the title with the cursor row at the game mode.
        if (CursorState* cursor = MenuCursor.Current()) cursor->row = mode;
        game.m_nArea = area;
        return kSceneTitle;
    }
    game.m_nArea = area;
    return kSceneWorldMap;
}

int StageFileName(std::string& out, int area, int keep) {
    out.clear();
    const cSaveData& game = SaveData;
    // Without area files or a next area, nothing is tried and out stays empty.
    if (!game.m_bAreaFile || game.m_nNextArea == 0) return 0;
    const char* ext = FileExtTable[kExtStage];
    char buffer[kPathBufferSize];
    // Both paths end in the "." before the extension.
    const bool target = !game.m_sNextStage.empty();
    std::string base = target ? game.m_sNextStage : game.m_sStageBase;
    if (!base.empty() && base.back() == '.') base.pop_back();
    // A target named by the clear command replaces the numbered name: base "w1." and area 3 try
    // "w1-3." and the stage extension.
    if (target)
        std::snprintf(buffer, sizeof buffer, "%s.%s", base.c_str(), ext);
    else
        std::snprintf(buffer, sizeof buffer, "%s-%d.%s", base.c_str(), area, ext);
    out = buffer;
    std::string found;
    if (FindVersionedFile(found, out, ext)) {
        out = found;
        return 1;
    }
    // keep leaves the tried name in out, for LoadNextArea's message.
    if (!keep) out.clear();
    return 0;
}

int IsLastArea(int area) {
    std::string name;
    // Also the last area when area files are off or no next area is set, since then no name is
    // tried.
    return StageFileName(name, area, 0) ? 0 : 1;
}
