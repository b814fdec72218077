/*
 * Drives the game as if from a keyboard. RunGamePlayer hooks the game's input poll so a callback
 * runs every frame; there Walkthrough::Frame reads the current scene and fills Keys, and PressKeys
 * writes them to the platform key state before the game polls input. Walkthrough tracks progress
 * as a stage that only moves forward plus the first frame each stage was reached. In stage play
 * Autopilot picks keys from the player's movement, nearby characters and shots, and the ground
 * ahead. ResetGamePlayer puts the shared game state back to start values between runs.
 */
#include "tools/demo_play/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/empty_scene.h"
#include "game/app/game_startup.h"
#include "game/records/world_map.h"
#include "game/scenes/scene.h"
#include "game/scenes/stage_scene.h"
#include "game/scenes/title_scene.h"
#include "game/scenes/world_map_scene.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/input.h"
#include "game/state/request_services.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/world/player.h"
#include "game/world/shot.h"
#include "platform/gfx/display.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"

namespace demo {

namespace {

// Windows virtual-key codes for the keys PressKeys sets.
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkF1 = 0x70;
// The game mode that plays a replay, compared with SceneManager.gameMode.
constexpr int kGameModeReplay = 4;
// Frames the title and the world map are looked at before the walk acts.
constexpr int kLookFrames = 120;

// A key pressed for one frame out of every `period`.
bool Pulse(int frame, int period) { return frame % period == 0; }

}  // namespace

// Right is held by default; with no player nothing more is decided.
Keys Autopilot::Next(const cStageScene& scene, const cStageData& stage) {
    Keys keys;
    keys.right = true;
    const cPlayer* p = scene.PlayerObj();
    if (!p) return keys;
    const double x = p->m_dX, y = p->m_dY;
    // stuck_ counts frames in a row that moved less than half a dot right; steady_ counts frames
    // whose height changed less than 1.5 dots, as on the ground.
    stuck_ = x <= lastX_ + 0.5 ? stuck_ + 1 : 0;
    lastX_ = x;
    steady_ = std::abs(y - lastY_) < 1.5 ? steady_ + 1 : 0;
    const bool falling = y > lastY_;
    lastY_ = y;
    // While falling, a character of another force up to 64 dots ahead or 16 behind and within 96
    // dots of height turns the walk left, away from landing on it.
    if (steady_ == 0 && falling) {
        for (const cChara& c : scene.m_lCharas) {
            const double dx = c.m_dX - x;
            if (c.Force() != p->Force() && dx > -16 && dx < 64 && std::abs(c.m_dY - y) < 96) {
                keys.left = true;
                keys.right = false;
            }
        }
    }
    // Z is held 15 frames for a full jump, then released for 2 frames so the next press counts as
    // new.
    if (jumpFrames_ > 0) {
        --jumpFrames_;
        keys.z = true;
        return keys;
    }
    if (rest_ > 0) {
        --rest_;
        return keys;
    }
    // Three stuck frames count as an obstacle, as against a wall.
    bool obstacle = stuck_ >= 3;
    for (const cChara& c : scene.m_lCharas) {
        const double dx = c.m_dX - x;
        if (c.Force() != p->Force() && dx > 0 && dx < 90 && c.m_dY - y < 20 && y - c.m_dY < 64) obstacle = true;
    }
    for (const cShot& s : scene.m_Shots.m_lShots) {
        const double dx = s.m_dX - x;
        if (dx > 0 && dx < 80 && std::abs(s.m_dY - y) < 48) obstacle = true;
    }
    // A gap or spikes in the ground cell just past the front edge (stage
    // cells start 10 cells into the world).
    const int ahead = (static_cast<int>(x) + 28) / 32 - 10;
    // The column ahead is the front edge (x + 28) in 32-dot cells minus 10: x = 352 gives 380 / 32
    // - 10 = 1. Any ground block type but 1 there counts as an obstacle.
    const int groundRow = stage.m_nHeight - 2;
    if (ahead >= 0 && ahead < stage.m_nWidth &&
        stage.m_vBlock[static_cast<std::size_t>((groundRow << stage.m_nPitchShift) + ahead)].m_cBlockType != 1)
        obstacle = true;
    // A jump starts only after two steady frames, never in mid-air.
    if (obstacle && steady_ >= 2) {
        jumpFrames_ = 15;
        rest_ = 2;
        keys.z = true;
    }
    return keys;
}

// reached_ only moves forward; firstFrame_ keeps the first frame each stage was seen, negative
// until then.
void Walkthrough::Reach(Stage s) {
    if (s > reached_) reached_ = s;
    if (firstFrame_[s] < 0) firstFrame_[s] = frame_;
}

bool Walkthrough::Frame(Keys& keys) {
    keys = Keys();
    // frame_ counts every call, including those past the limit.
    const int frame = frame_++;
    // Returning false makes RunGamePlayer close the window.
    if (frame >= frameLimit) return false;
    switch (SceneManager.current) {
        case kSceneTitle: {
            Reach(kTitle);
            // The title is shown a while before the walk chooses.
            if (reached_ != kTitle || frame < firstFrame_[kTitle] + kLookFrames) return true;
            // The cursor to the chosen mode, then in.
            const auto* title = dynamic_cast<const cTitleScene*>(SceneManager.Scene(kSceneTitle));
            const CursorState* cursor = MenuCursor.Current();
            if (!title || !cursor) return true;
            const auto& items = title->ShownItems();
            // row is the position of titleChoice among the items the title shows.
            const int row = static_cast<int>(std::find(items.begin(), items.end(), titleChoice) - items.begin());
            // The cursor moves one row every 8 frames; on the row, Z is pressed every 16 frames.
            if (cursor->row < row) keys.down = Pulse(frame, 8);
            else if (cursor->row > row) keys.up = Pulse(frame, 8);
            else keys.z = Pulse(frame, 16);
            return true;
        }
        case kSceneWorldMap: {
            // Coming back to the map after a clear ends the walk.
            if (reached_ >= kCleared) {
                Reach(kBackOnMap);
                return false;
            }
            Reach(kWorldMap);
            if (frame < firstFrame_[kWorldMap] + kLookFrames) return true;
            const cScene* map = SceneManager.Scene(kSceneWorldMap);
            const CursorState* cursor = MenuCursor.Current();
            if (!map || !cursor) return true;
            // The marker lines up the column first, then the row, then enters.
            if (map->m_nState == cWorldMapScene::kStateMap) {
                // The marker to the first world's event, then in.
                if (WorldMap.m_vEvents.empty()) return true;
                const cEdWorldEvent& event = WorldMap.m_vEvents.front();
                if (cursor->column < event.m_nX) keys.right = Pulse(frame, 8);
                else if (cursor->column > event.m_nX) keys.left = Pulse(frame, 8);
                else if (cursor->row < event.m_nY) keys.down = Pulse(frame, 8);
                else if (cursor->row > event.m_nY) keys.up = Pulse(frame, 8);
                else keys.z = Pulse(frame, 16);
            } else if (map->m_nState == cWorldMapScene::kStateEnterStage) {
                // "Play" is the first answer.
                if (cursor->row > 0) keys.up = Pulse(frame, 8);
                else keys.z = Pulse(frame, 16);
            }
            return true;
        }
        case kSceneStage: {
            const cStageScene* scene = CurrentStageScene;
            if (!scene) return true;
            // Once cleared, the walk stays in this branch whatever the scene's state.
            if (scene->m_nState == cStageScene::kStateClear || reached_ >= kCleared) {
                Reach(kCleared);
                // Through the clear screen and its results.
                keys.z = Pulse(frame, 30);
                return true;
            }
            if (scene->m_nState != cStageScene::kStatePlay) return true;
            Reach(kPlaying);
            // Each play frame records its index, the player's position and HP.
            if (const cPlayer* p = scene->PlayerObj())
                play_.push_back({static_cast<int>(play_.size()), p->m_dX, p->m_dY, p->m_nHp});
            // A replay plays itself.
            if (SceneManager.gameMode == kGameModeReplay) return static_cast<int>(play_.size()) < replayFrames;
            keys = pilot_.Next(*scene, CurrentStage);
            // F1 is down only on the frame whose record index is saveReplayAt.
            keys.f1 = static_cast<int>(play_.size()) == saveReplayAt + 1;
            return true;
        }
        default:
            return true;
    }
}

void PressKeys(const Keys& keys) {
    platform::SetKeyDown(kVkLeft, keys.left);
    platform::SetKeyDown(kVkRight, keys.right);
    platform::SetKeyDown(kVkUp, keys.up);
    platform::SetKeyDown(kVkDown, keys.down);
    platform::SetKeyDown('Z', keys.z);
    platform::SetKeyDown('X', keys.x);
    platform::SetKeyDown(kVkF1, keys.f1);
}

// Returns the globals the game and RunGamePlayer use to start values, so another run can follow in
// the same process.
void ResetGamePlayer() {
    engine::StartWindowSystem(nullptr, 0, nullptr);
    platform::gfx::ResetDevices();
    engine::ResetRendererForTest();
    platform::ReleaseAllKeys();
    StopFlag = 0;
    TestPlayFlag = 0;
    game::ResetShellFlags();
    SceneManager.DeleteScenes();
    SceneManager.current = kSceneTitle;
    IniData = cIniData();
    ResetPictureList();
    ResetFontParams();
    platform::ClearShownMessageBoxes();
    platform::ScriptMessageBoxAnswers({});
    game::Services() = RequestServices();
}

// Installs the scenes, runs setup, then wraps the scene factory so the first scene the game makes
// installs the frame hook. Each poll calls perFrame before PollGameInput; once it returns false,
// keys are released and one WM_CLOSE is posted, and perFrame is not called again.
int RunGamePlayer(std::function<bool()> perFrame, std::function<void()> setup, const char* commandLine) {
    InstallGameScenes();
    if (setup) setup();
    const SceneFactory scenes = game::GetSceneFactory();
    bool hooked = false;
    bool closing = false;
    // The poll goes in on the game thread, with the first scene it makes:
    // start-up has installed the game's own poll by then.
    game::SetSceneFactory([&, scenes](int type) -> cScene* {
        if (!hooked) {
            hooked = true;
            game::SetInputPoll([&] {
                if (!closing && !perFrame()) {
                    closing = true;
                    platform::ReleaseAllKeys();
                    PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
                }
                PollGameInput();
            });
        }
        // With no previous factory there are no scenes.
        return scenes ? scenes(type) : nullptr;
    });
    // Blocks until the game ends and returns its exit code.
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    // The hooks are removed because they refer to this call's locals.
    game::SetInputPoll(nullptr);
    game::SetSceneFactory(nullptr);
    platform::ReleaseAllKeys();
    return code;
}

}  // namespace demo
