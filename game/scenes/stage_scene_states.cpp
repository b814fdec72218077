// The stage scene's own states (start banner, miss menu, game over), the
// drawing of the player and the characters with the end of a death.
#include "engine/core/app_flags.h"
#include "engine/core/checked_access.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/shell_flags.h"
#include "game/state/term_list_drawing.h"

namespace {

constexpr int kGameModeReplay = 4;
// The counters are pre-incremented and compared with <, so a banner is drawn for 79 frames (counts
// 1 to 79) and the state moves on at the 80th.
constexpr int kBannerFrames = 80;
constexpr int kWordPicture = 52;
constexpr int kAccessoryPicture = 50;
constexpr int kMissMenuFirstText = 23;  // "リトライ", "マップへ戻る"
constexpr int kMissMenuTexts = 2;

// Copies a rectangle of the word picture (52) to the back buffer at x, y.
void DrawWord(int x, int y, int w, int h, int sx, int sy) {
    DDBlt(&BackBuffer, x, y, w, h, &UserSurfaces[kWordPicture], sx, sy, 1);
}

}  // namespace

int cStageScene::StateStartBanner() {
    Draw(0, 1, 0, 1);
    const cStageData& stage = CurrentStage;
    // In test play of a stage from file, every banner is skipped.
    if (!(TestPlayFlag && StageFromFileFlag.load())) {
        if (SceneManager.gameMode == kGameModeReplay) {
            // A replay shows its own word instead of the stage and ready banners.
            if (++m_nBannerCount < kBannerFrames) {
                DrawWord(256, 224, 128, 32, 0, 32);
                return 0;
            }
        } else {
            if (stage.m_bBannerStage && ++m_nBannerCount < kBannerFrames) {
                DrawWord(256, 224, 128, 32, 0, 0);
                // The area number is drawn right after the word, with digits taken from row 128 of
                // the word picture.
                DDDrawNumber(&BackBuffer, 384, 224, 32, 32, &UserSurfaces[kWordPicture], 0, 128, 1,
                             static_cast<unsigned>(SaveData.m_nArea), 1, 0);
                return 0;
            }
            // The ready banner uses the second counter, so it follows the stage banner instead of
            // restarting with it.
            if (stage.m_bBannerReady && ++m_nBannerCount2 < kBannerFrames) {
                DrawWord(280, 224, 80, 32, 160, 0);
                return 0;
            }
        }
    }
    // Animation sequence 2 when the player is flying, otherwise 0.
    if (cPlayer* player = PlayerObj()) player->m_AnimeSeq.Set(player->m_bFlying ? 2 : 0, 1);
    m_nBannerCount = 0;
    m_nState = kStatePlay;
    return 0;
}

int cStageScene::StateMissMenu() {
    if (const int keys = CheckReplayKeys()) return keys;
    // Sub-state 0 places the cursor once. A sub-state above 1 is returned less one as the frame's
    // result.
    if (m_nSubState == 0) {
        ResetMenuCursor(MenuCursor);
        m_nSubState = 1;
    } else if (m_nSubState > 1) {
        return m_nSubState - 1;
    }
    cInput& input = VectorAt(InputVec, 0);
    input.UpdateRepeat();
    input.WaitRelease(0);
    // The two menu texts are centred on the miss menu's x, and the cursor rows are 16 pixels
    // apart.
    const int x = SystemData.CenterTextX(kPositions[1].x, kMissMenuFirstText, kMissMenuTexts, 1);
    const int y = kPositions[1].y;
    MenuCursor.MoveGrid(input.m_nDirections, x, y, 0, 16, 1, kMissMenuTexts);
    PlayCursorSound(input.m_nDirections, 3, 0);
    if (input.m_nButtons & 1) {
        PlaySe(1);
        // Row 0 retries the stage without a new entry; row 1 returns to the world map through the
        // leave state.
        if (MenuCursor.Current()->row == 0) {
            SetupStage(1, 0);
            m_nState = kStateStartBanner;
        } else {
            SaveData.m_bBackToMap = 1;
            SceneManager.next = kSceneWorldMap;
            m_nSubState = 0;
            m_nState = kStateLeave;
        }
        return 0;
    }
    Draw(0, 1, 0, 1);
    DrawTextList(SystemData, x, y, kMissMenuFirstText, kMissMenuTexts, 1);
    const CursorState* cursor = MenuCursor.Current();
    DDBlt(&BackBuffer, cursor->x, cursor->y, 16, 16, &UserSurfaces[kAccessoryPicture], 64, 0, 1);
    return 0;
}

int cStageScene::StateGameOver() {
    // The pause key is checked before the replay keys and the button.
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = kStatePause;
        return 0;
    }
    if (const int keys = CheckReplayKeys()) return keys;
    if (VectorAt(InputVec, 0).m_nButtons & 1) {
        PlaySe(1);
        m_nState = kStateLeave;
        SceneManager.next = kSceneTitle;
        return 0;
    }
    Draw(0, 1, 0, 1);
    if (CurrentStage.m_bBannerGameOver) DrawWord(248, 224, 144, 32, 0, 96);
    return 0;
}

void cStageScene::DrawPlayer(DDSURFACEDATA* target, int frozen) {
    cPlayer* player = PlayerObj();
    if (!player) return;
    player->UpdateDrawRect();
    if (!player->m_bDying) {
        player->Draw(target, frozen);
        player->DrawHpGauge(target);
        player->DrawSpGauge(target);
        return;
    }
    // The death is settled only after drawing; RunFrame calls FinishPlayerDeath once the state has
    // returned.
    if (player->DrawDying(target, frozen)) m_bPlayerDeathEnded = 1;
}

void cStageScene::FinishPlayerDeath() {
    // A replay restarts from the saved stage start without charging a life.
    if (SceneManager.gameMode == kGameModeReplay) {
        SaveData.RestoreStageStart(1);
        SetupStage(1, 1);
        m_nState = kStateStartBanner;
        return;
    }
    if (!LoseLife(SaveData)) {
        m_nState = kStateGameOver;
        return;
    }
    // A stage that loads stock makes the save data forget it after a death.
    if (CurrentStage.m_bStockLoad) SaveData.ForgetStockAfterDeath();
    SaveData.RestoreStageStart(0);
    // In story mode, when the system data asks for the map on death, the miss menu is shown
    // instead of a retry.
    if (SceneManager.saveMode == kModeStory && SystemData.m_bStoryMapOnDeath) {
        m_nSubState = 0;
        m_nState = kStateMissMenu;
        return;
    }
    SetupStage(1, 0);
    m_nState = kStateStartBanner;
}

// Returns 1 only when a dying character's death animation ends in this call.
int cStageScene::DrawChara(cCharaBase& chara, DDSURFACEDATA* target, int frozen) {
    if (chara.m_bDying) {
        chara.UpdateScreenRect();
        return chara.DrawDying(target, frozen) ? 1 : 0;
    }
    // Active characters off screen keep animating and advancing effects without being drawn.
    if (!chara.m_bOnScreen) {
        // Processed off screen: its animation and effect go on unseen.
        if (chara.m_bActive) {
            chara.UpdateScreenRect();
            chara.UpdateAnimation(0);
            chara.AdvanceEffectOnly(0);
        }
        return 0;
    }
    chara.UpdateScreenRect();
    // Hidden characters still animate and show their gauges, but their picture is not drawn.
    if (chara.m_bHidden) {
        chara.UpdateAnimation(0);
        chara.AdvanceEffectOnly(0);
        chara.DrawHpGauge(target);
        chara.DrawSpGauge(target);
        return 0;
    }
    chara.Draw(target, frozen);
    chara.DrawHpGauge(target);
    chara.DrawSpGauge(target);
    // Characters controlled by something (m_nControlledBy not 0) also get their mark icon.
    if (chara.m_nControlledBy != 0) static_cast<cChara&>(chara).DrawMarkIcon(target);
    return 0;
}
