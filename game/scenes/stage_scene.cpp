/*
 * Runs the stage-play scene. The constructor installs the scene as the world stage and as
 * CurrentStageScene, and the destructor puts the earlier world stage back. RunFrame calls Enter
 * once while the state index is -1, then dispatches through the state table, and settles a player
 * death that was flagged during drawing. Enter resumes a saved story stage, names the background
 * pictures, loads pictures and calls SetupStage. The per-force group index, its epoch and the
 * block-character list are kept in step by BuildGroupIndex, EraseChara and the Note methods, and
 * Leave fades out and hands over to the next scene.
 */
#include "game/scenes/stage_scene.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/fill.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "game/records/palette_data.h"
#include "game/records/stage_loader.h"
#include "game/scenes/ranking.h"
#include "game/scenes/replay_log.h"
#include "game/state/game_objects.h"
#include "game/state/request_services.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/shell_flags.h"
#include "game/world/chara_draw.h"
#include "platform/sys/text.h"
#include "platform/win/window_core.h"

// Set by the constructor; the destructor clears it only while it still points at that scene.
cStageScene* CurrentStageScene = nullptr;
cStageData LoadedStage;

const ScenePosition cStageScene::kPositions[3] = {{320, 272, 0, 0}, {320, 272, 0, 0}, {184, 64, 0, 0}};

namespace {

constexpr int kGameModeReplay = 4;
// The eight background layers use pictures 56 to 63 of PictureList and UserSurfaces.
constexpr int kFirstBackgroundPicture = 56;
constexpr int kBackgroundPictures = 8;

}  // namespace

// Eight empty per-force lists from the start, so an indexed access by force 0 to 7 is in range
// before BuildGroupIndex first runs.
cStageScene::cStageScene() : m_vGroupIndex(kForces) {
    RenewGroupEpoch();
    // The order matches the State enum, because RunFrame indexes this table with m_nState.
    m_vStates = {&cStageScene::CallFadeIn,    &cStageScene::StateStartBanner, &cStageScene::StatePlay,
                 &cStageScene::StatePause,    &cStageScene::StateClear,       &cStageScene::StateMissMenu,
                 &cStageScene::StateGameOver, &cStageScene::CallLeave};
    m_pShots = &m_Shots;
    m_pBlocks = &m_vBlocks;
    // The scene's solidity reads the cell and its appearance conditions only.
    m_nGridEpoch = NewGridEpoch();
    // -1 marks a ranking table with no place.
    m_vRankingPlaces.assign(kRankingTables, -1);
    m_vRankingValues.assign(kRankingTables, 0);
    m_vIdFlags.assign(kIdFlags, 0);
    SaveData.m_nBgm = 0;
    // Kept so the destructor can put the earlier world stage back.
    m_pPrevWorldStage = SetWorldStage(this);
    CurrentStageScene = this;
}

cStageScene::~cStageScene() {
    ReleaseStageSurfaces();
    // The objects go before the stage they read through the world stage.
    UnlistBlockCharas();
    m_lCharas.clear();
    m_lItems.clear();
    m_vPlayers.clear();
    // Only while this scene is still installed, so a world stage installed later is not
    // overwritten.
    if (WorldStage() == this) SetWorldStage(m_pPrevWorldStage);
    if (CurrentStageScene == this) CurrentStageScene = nullptr;
}

cPlayer* cStageScene::PlayerObj() const { return m_vPlayers.empty() ? nullptr : m_vPlayers.front().get(); }

cCharaBase* cStageScene::Player() const { return PlayerObj(); }

// The player is visited first, then the characters in list order.
void cStageScene::ForEachChara(const std::function<void(cCharaBase&)>& visit) {
    if (cPlayer* player = PlayerObj()) visit(*player);
    for (cChara& chara : m_lCharas) visit(chara);
}

// Rebuilds the list from scratch and raises the flag. While the flag is up, NoteCharaAdded and
// NoteCharaRemoved keep the list current, and BlockCharas returns it; otherwise BlockCharas
// returns null.
void cStageScene::ListBlockCharas() {
    m_vBlockCharas.clear();
    for (cChara& chara : m_lCharas)
        if (chara.m_Chara.m_cBlock) m_vBlockCharas.push_back(&chara);
    m_bBlockCharasListed = true;
}

void cStageScene::UnlistBlockCharas() {
    m_bBlockCharasListed = false;
    m_vBlockCharas.clear();
}

void cStageScene::NoteCharaAdded(cChara& chara) {
    // While the list is not built the note is ignored, because the next ListBlockCharas walks the
    // whole character list anyway.
    if (m_bBlockCharasListed && chara.m_Chara.m_cBlock) m_vBlockCharas.push_back(&chara);
}

void cStageScene::NoteCharaRemoved(const cCharaBase& chara) {
    if (!m_bBlockCharasListed) return;
    // Linear search, and only the first match is erased.
    const auto it = std::find(m_vBlockCharas.begin(), m_vBlockCharas.end(), &chara);
    if (it != m_vBlockCharas.end()) m_vBlockCharas.erase(it);
}

void cStageScene::RenewGroupEpoch() {
    // The counter is shared by all scenes and starts at 1. fetch_add hands each caller a distinct
    // value, so no two renewals share an epoch.
    static std::atomic<std::uint64_t> next{1};
    m_nGroupEpoch = next.fetch_add(1, std::memory_order_relaxed);
}

void cStageScene::BuildGroupIndex(cCharaBase* player, CharaListType& charas) {
    // Renewed before the lists change, so no walk kept under the old epoch can be taken as still
    // valid.
    RenewGroupEpoch();
    m_vGroupIndex.clear();
    m_vGroupIndex.resize(kForces);
    if (player) VectorAt(m_vGroupIndex, player->Force()).push_back(player);
    for (cChara& chara : charas) VectorAt(m_vGroupIndex, chara.Force()).push_back(&chara);
}

void cStageScene::Frame() { RunFrame(); }

int cStageScene::RunFrame() {
    // A set stop flag is returned as the frame's result without running any state.
    if (StopFlag.load()) return StopFlag.load();
    // -1 means the scene has not been entered; Leave sets it back to -1 so the next frame enters
    // again.
    if (m_nState == -1) {
        try {
            Enter();
        } catch (const char* text) {
            EcLogFatal(MainWindow.load(), "%s", text);
        } catch (const std::string& text) {
            EcLogFatal(MainWindow.load(), "%s", text.c_str());
        }
        m_nState = 0;
        if (StopFlag.load()) return StopFlag.load();
    }
    // Calls the member function for the current state; the index is range-checked by VectorAt.
    const int result = (this->*VectorAt(m_vStates, m_nState))();
    // A death that ended while the frame was drawn is settled after the draw.
    if (m_bPlayerDeathEnded) {
        m_bPlayerDeathEnded = 0;
        FinishPlayerDeath();
    }
    return result;
}

void cStageScene::Enter() {
    BlankScreen();
    cStageData& stage = CurrentStage;

    // A story game saved inside a stage goes on with that stage's file.
    bool resumed = false;
    // Game modes 0 and 1 are the story modes. Their saved area's file is read again, and the
    // result is copied into LoadedStage so later attempts refresh from it.
    if ((SceneManager.gameMode == 0 || SceneManager.gameMode == 1) && SaveData.m_bInStage) {
        resumed = true;
        std::string name;
        // keep is 1, so the name survives a failed lookup and can be shown in the message.
        const bool found = StageFileName(name, SaveData.m_nArea, 1) != 0;
        if (!found || !LoadStageFile(name.c_str(), 0, nullptr, &LoadedStagePlayer)) {
            // The loader has shown its own box for a file it refused.
            if (!found || !StageLoadFailureShown()) {
                const std::string shown = platform::Cp932ToUtf8(name);
                Report("ステージファイル %s が読み込めません！", shown.c_str());
                ErrBoxF("ステージファイル %s が読み込めません！", shown.c_str());
            }
            // Nothing is set up from the stage that was there before.
            FatalStop();
            return;
        }
        LoadedStage = stage;
    }

    // Brings both vectors to five entries without changing the values they already hold.
    m_vRankingPlaces.resize(kRankingTables, 0);
    m_vRankingValues.resize(kRankingTables, 0);
    UpdateDrawTargets();

    // The background pictures of the stage.
    for (int i = 0; i < kBackgroundPictures; ++i) {
        DDSURFACEPARAM& picture = PictureList[kFirstBackgroundPicture + i];
        std::string name;
        if (i < static_cast<int>(stage.m_vBackground.size()) && !stage.m_vBackground[static_cast<std::size_t>(i)].m_bByColour)
            name = stage.m_vBackground[static_cast<std::size_t>(i)].m_strImage;
        std::snprintf(picture.szFileName, sizeof picture.szFileName, "%s", name.c_str());
        int large = 0;
        // large stays 0 for an empty name; otherwise DDCheckBitmapSize sets it, checked against
        // 640 x 480, and it becomes the picture's memory type.
        if (!name.empty()) DDCheckBitmapSize(&large, name.c_str(), 640, 480);
        picture.nMemoryType = large;
    }

    // Coming from another stage the other system pictures are already loaded, so only the named
    // backgrounds are loaded again; with none named, no load runs.
    if (SceneManager.previous == kSceneStage) {
        // Layers drawn in one colour have no picture: theirs is released.
        int numbers[kBackgroundPictures];
        int count = 0;
        for (int i = 0; i < kBackgroundPictures; ++i) {
            const int number = kFirstBackgroundPicture + i;
            if (PictureList[number].szFileName[0])
                numbers[count++] = number;
            else
                DDReleaseSurface(&UserSurfaces[number]);
        }
        if (count > 0 && !DDLoadSurfaces(UserSurfaces, numbers, count)) {
            FatalStop();
            return;
        }
    } else {
        // A fresh entry loads every picture and sheet. A resumed game keeps its lives and score,
        // because the reset and the life charge run only when not resumed.
        if (!LoadStagePictures()) {
            FatalStop();
            return;
        }
        PrepareShotSheets();
        LoadExclusiveBitmaps();
        LoadSwordBitmaps();
        LoadEffectBitmaps();
        if (!resumed) {
            ResetForNewStage();
            LoseLife(SaveData);  // starting a stage uses one life
        }
    }

    // reload is 1 exactly when the previous scene was a stage.
    SetupStage(SceneManager.previous == kSceneStage ? 1 : 0, 1);
    ResetMenuCursor(MenuCursor);
    m_nSubState = 0;
}

void cStageScene::ResetForNewStage() {
    cSaveData& game = SaveData;
    // Outside replays, the entry switch stores value 2 in common variable number value 1.
    if (SceneManager.gameMode != kGameModeReplay && game.m_nEntrySwitch)
        VectorAt(game.m_vCommon, game.m_nEntryValue1) = game.m_nEntryValue2;
    game.m_nLives = game.m_nStartLives;
    game.m_nScore = 0;
    game.ClearRankingTotals();
    game.m_bNextPos = 0;

    m_ScrollX.m_dPos = 0.0;
    m_ScrollY.m_dPos = 0.0;
    m_nSubState = 0;
    m_nBannerCount = m_nBannerCount2 = 0;
    m_bButtonLatch = 0;
    m_nTime = 0;
    m_bRankingRegistered = 0;
    RemoveMessageWindows();

    if (SceneManager.gameMode != kGameModeReplay) {
        ReplayLog.Reset();
        PrevReplayLog.Reset();
    }
    // A stage started from a file always counts as area 1.
    if (StageFromFileFlag.load()) game.m_nArea = 1;
    if (SceneManager.rankingsOn)
        LoadRankingFile(RankingFile, SceneManager.saveMode, game.m_sStageBase, game.m_nEntrySwitch,
                        game.m_nEntryValue1, game.m_nEntryValue2);
}

// Returns 1 without charging a life for a stage from file or infinite lives. For example, with 1
// life left it leaves 0 and returns 1; the next call returns 0, which FinishPlayerDeath turns into
// game over.
int cStageScene::LoseLife(cSaveData& gameState) {
    if (StageFromFileFlag.load()) return 1;
    if (gameState.m_nLives == kInfiniteLives) return 1;
    if (gameState.m_nLives <= 0) return 0;
    --gameState.m_nLives;
    return 1;
}

void cStageScene::PlayStageBgm(int bgmNumber, int loopValue) {
    // SendMessageA waits for the handler, so the loop flag is already stored when the window
    // handles the BGM message.
    SaveData.m_bBgmLoop = loopValue;
    SendMessageA(MainWindow.load(), WM_GAME_BGM, 4, static_cast<LPARAM>(bgmNumber));
}

void cStageScene::FadeIn() {
    Draw(0, 1, 0, 1);
    // Draws the frozen scene each frame until DDFadeIn reports the fade finished, then moves on to
    // the start banner.
    if (DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, FadeSpeed(), PaletteTable, false)) m_nState = kStateStartBanner;
}

void cStageScene::Leave() {
    // Returns each frame until the fade-out finishes, then clears the back buffer with colour 16.
    if (!DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, FadeSpeed(), PaletteTable, false)) return;
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    if (FreeStageStartFlag.load()) {
        DebugErrBoxF("d");
        SceneManager.next = kSceneTitle;
    }
    // In mode 3 without an area file, or for a stage from file, the stage is started again through
    // the startStage service with the working stage's path.
    if ((SceneManager.gameMode == 3 && SaveData.m_bAreaFile == 0) || StageFromFileFlag.load()) {
        DebugErrBoxF("e");
        SaveData.m_bAreaFile = 0;
        const auto& start = game::Services().startStage;
        if (!start || !start(CurrentStage.m_strPath)) {
            // The program ends: the scene stays where it is rather than
            // switching as if the stage had started again.
            FatalStop();
            return;
        }
    } else if (SceneManager.gameMode == 0 || SceneManager.gameMode == 1) {
        DebugErrBoxF("f");
        SaveData.m_bInStage = 0;
    }
    // The switch: the next scene becomes current, this scene is recorded as previous, and the
    // state goes back to -1 for the next entry.
    SceneManager.frameRate = 60;
    SceneManager.current = SceneManager.next;
    SceneManager.previous = kSceneStage;
    m_nState = -1;
}

double cStageScene::FadeSpeed() {
    // The fade runs a quarter turn (90 degrees) over the fade length.
    const int frames = SceneManager.fadeLength > 0 ? SceneManager.fadeLength : 1;
    return 90.0 / frames;
}

CharaListType::iterator EraseChara(CharaListType& charas, CharaListType::iterator pos) {
    // The pointer is taken before the node is erased, because erasing destroys the character and
    // every step below still uses it.
    cChara* chara = &*pos;
    chara->UnlinkReferences();
    if (CurrentStageScene) {
        auto& index = CurrentStageScene->m_vGroupIndex;
        // A force outside the index is reported through the checked access.
        VectorAt(index, chara->Force());
        // Every reference goes, under any force: none may outlive the character.
        for (std::list<cCharaBase*>& group : index) group.remove(chara);
        // Renewed after the removal from every group, so walks kept under the old epoch are
        // invalidated.
        CurrentStageScene->RenewGroupEpoch();
        CurrentStageScene->NoteCharaRemoved(*chara);
        NoteObjectChange(chara, cObjectChange::kRemoved);
    }
    return charas.erase(pos);
}

void cStageScene::RemoveMessageWindows() {
    // Each window's surface is released before the list drops the windows.
    for (cMessageWindow& w : m_MessageWindows) w.RemoveSurface();
    m_MessageWindows.clear();
}
