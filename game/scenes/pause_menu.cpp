// The pause menu of stage play (state 3): entered with Space from play,
// clear and game over, it offers quitting, resuming, a retry and the way
// back to the world map as the play mode and the system data allow.
#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/scenes/cmd_menu.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/shell_flags.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/window_core.h"

namespace {

constexpr int kSeConfirm = 1;
constexpr int kSeCancel = 2;
constexpr int kSeMenu = 4;
constexpr int kAccessoryPicture = 50;
// The entries' texts are four consecutive system terms starting here, in PauseEntry order.
constexpr int kPauseFirstText = 19;  // "しゅうりょう", "つづける", "リトライ", "マップへ戻る"

// These values are indexes into the menu vector, and the switch in StatePause compares them with
// GetCmdNum's result for the cursor row.
enum PauseEntry : unsigned { kEntryQuit = 0, kEntryResume = 1, kEntryRetry = 2, kEntryMap = 3, kPauseEntries = 4 };

// The four entries with the system texts, less those the play mode and the
// system data do not allow.
void BuildPauseMenu(std::vector<cEdMenuItem>& menu) {
    // StatePause rebuilds the menu every frame, so the enabled flags follow the current save data
    // and play mode. Quit and resume are never disabled.
    menu.resize(kPauseEntries);
    for (unsigned i = 0; i < kPauseEntries; ++i) {
        menu[i].m_bEnabled = 1;
        menu[i].m_strText = VectorAt(SystemData.m_vTerms, kPauseFirstText + static_cast<long long>(i));
    }
    switch (SceneManager.saveMode) {
    case kModeStory: {
        // In story mode, retry and map each need both their system flag and the current stage's
        // switch to be set.
        const bool cleared = VectorAt(SaveData.m_vSwitches, SaveData.m_nStage) != 0;
        if (!(SystemData.m_bStoryRetryCleared && cleared)) menu[kEntryRetry].m_bEnabled = 0;
        if (!(SystemData.m_bStoryMapFromPause && cleared)) menu[kEntryMap].m_bEnabled = 0;
        break;
    }
    case kModeChallenge: {
        // Challenge stages are indexed from 1 here, so stage 1 reads entry 0. The map entry is
        // never offered in this mode.
        const bool cleared = VectorAt(SaveData.m_vStages, SaveData.m_nStage - 1LL).m_bCleared != 0;
        if (!(SystemData.m_bChallengeRetryCleared && cleared)) menu[kEntryRetry].m_bEnabled = 0;
        menu[kEntryMap].m_bEnabled = 0;
        break;
    }
    default:
        // In any other mode retry stays enabled and only the map entry is removed.
        menu[kEntryMap].m_bEnabled = 0;
        break;
    }
}

}  // namespace

int cStageScene::CheckPauseKey() {
    // A negative GetAsyncKeyState result means Space is held at this moment. The state and
    // substate are saved so that resume and cancel can return to them.
    if (!SystemData.m_bSpacePause || GetAsyncKeyState(VK_SPACE) >= 0) return 0;
    PlaySe(kSeMenu);
    m_nSavedState = m_nState;
    m_nSavedSubState = m_nSubState;
    return 1;
}

int cStageScene::StatePause() {
    // A nonzero replay-key result ends the frame and is returned as it stands.
    if (const int keys = CheckReplayKeys()) return keys;
    BuildPauseMenu(m_vMenuItems);
    if (m_nSubState == 0) {
        // A cursor is created first when none exists, because the row is written through Current()
        // right after.
        if (!MenuCursor.Current()) ResetMenuCursor(MenuCursor);
        MenuCursor.Current()->row = kEntryResume;
        m_nSubState = 1;
    } else if (m_nSubState > 1) {
        // A substate above 1 returns that value less one without running the menu.
        return m_nSubState - 1;
    }
    cInput& input = VectorAt(InputVec, 0);
    input.UpdateRepeat();
    input.WaitRelease(0);
    // The column is centred on the first scene position over the menu's entries. Rows are 16
    // pixels apart, and the cursor moves only over the enabled entries.
    const int x = cCmd::Centre(kPositions[0].x, m_vMenuItems);
    const int y = kPositions[0].y;
    MenuCursor.MoveGrid(input.m_nDirections, x, y, 0, 16, 1, cCmd::CountEnabled(m_vMenuItems));
    PlayCursorSound(input.m_nDirections, 3, 0);

    if (input.m_nButtons & 1) {
        // A row without an entry (reported by GetCmdNum) does nothing.
        switch (cCmd::GetCmdNum(MenuCursor.Current()->row, m_vMenuItems)) {
        case kEntryQuit:
            PlaySe(kSeConfirm);
            m_nState = kStateLeave;
            // A stage started from a file closes the program window instead of returning to the
            // title.
            if (StageFromFileFlag.load()) {
                PostMessage(MainWindow.load(), WM_CLOSE, 0, 0);
            } else {
                SceneManager.next = kSceneTitle;
                // The title menu opens on the mode being played.
                MenuCursor.Current()->row = SceneManager.gameMode;
                m_nSubState = 0;
            }
            return 0;
        case kEntryResume:
            PlaySe(kSeConfirm);
            // With the latch set, PlayStep clears the buttons each frame until all are released,
            // so the confirm press is not read as a play input.
            m_bButtonLatch = 1;
            m_nState = m_nSavedState;
            m_nSubState = m_nSavedSubState;
            return 0;
        case kEntryRetry:
            PlaySe(kSeConfirm);
            m_bButtonLatch = 1;
            // The save data goes back to the stage start and the stage is set up again, and play
            // begins at the start banner.
            SaveData.RestoreStageStart(1);
            SetupStage(1, 0);
            m_nState = kStateStartBanner;
            m_nSubState = 0;
            return 0;
        case kEntryMap:
            PlaySe(kSeConfirm);
            m_bButtonLatch = 1;
            SaveData.RestoreStageStart(0);
            // The map entry also restores the stage start, with 0 instead of the retry's 1, and
            // marks the save data for a return to the map.
            SaveData.m_bBackToMap = 1;
            SceneManager.next = kSceneWorldMap;
            m_nSubState = 0;
            m_nState = kStateLeave;
            return 0;
        default:
            break;
        }
    } else if (input.m_nButtons & 2) {
        // Cancel works like resume, including the button latch.
        PlaySe(kSeCancel);
        m_bButtonLatch = 1;
        m_nState = m_nSavedState;
        m_nSubState = m_nSavedSubState;
        return 0;
    }
    // The frozen stage, menu and cursor are drawn only in frames where no choice or cancel has
    // left the menu.
    Draw(0, 1, 0, 1);
    cCmd::Draw(&BackBuffer, x, y, m_vMenuItems);
    const CursorState* cursor = MenuCursor.Current();
    DDBlt(&BackBuffer, cursor->x, cursor->y, 16, 16, &UserSurfaces[kAccessoryPicture], 64, 0, 1);
    return 0;
}
