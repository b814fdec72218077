/*
 * Runs the title screen. The player picks a game mode from the enabled title entries, which are
 * drawn once into an off-screen panel (Off_Menu) as strips of a mode picture or as text in a
 * window, and the panel is blitted every frame. Choosing a mode sets the save mode and rankings
 * and then either leaves for another scene or opens the save-slot list for a new game or continue.
 * The panel is rebuilt on Enter, and redrawn when its memory is lost or, on 8-bit screens, during
 * fades. A cursor level is pushed when the slot list opens and popped when it is cancelled.
 */
#include "game/scenes/title_scene.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/records/world_map.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/save_slots.h"
#include "game/state/shell_flags.h"
#include "game/state/system_colours.h"
#include "platform/win/window_core.h"

namespace {

constexpr int kTitlePicture = 48;
constexpr int kGameModePicture = 49;
constexpr int kAccessoryPicture = 50;
constexpr int kWindowPicture = 46;
constexpr int kLargeCursor = 32;
constexpr int kSmallCursor = 16;
constexpr int kSmallCursorX = 64;
constexpr int kMenuFont = 2;

constexpr int kSeConfirm = 1;
constexpr int kSeCancel = 2;
constexpr int kSeError = 3;

cInput& Input() { return VectorAt(InputVec, 0); }

}  // namespace

void SetSaveMode(int mode) {
    SceneManager.saveMode = mode;
    // Rankings follow the mode record's m_bRanking flag.
    SceneManager.rankingsOn = VectorAt(SystemData.m_vModes, mode).m_bRanking != 0 ? 1 : 0;
}

cTitleScene::cTitleScene()
    : cMenuScene(kSceneTitle, 3, {kTitlePicture, kGameModePicture, kAccessoryPicture, kWindowPicture}) {
    m_vStates = {&cScene::CallFadeIn, static_cast<StateFn>(&cTitleScene::StateMenu),
                 static_cast<StateFn>(&cTitleScene::StateNewGame), static_cast<StateFn>(&cTitleScene::StateContinue),
                 &cScene::CallLeave};
}

cTitleScene::~cTitleScene() {
    // Releases the menu panel.
    DDReleaseSurfaces(Off_Menu);
    Off_Menu.clear();
    Off_MenuParam.clear();
}

// Null until BuildPanel has succeeded.
DDSURFACEDATA* cTitleScene::Panel() { return Off_Menu.empty() ? nullptr : &Off_Menu.front(); }

void cTitleScene::Enter() {
    SceneManager.PlayBgm(VectorAt(SystemData.m_vSysBgm, 0), VectorAt(SystemData.m_bbSysBgmLoop, 0), 0);
    if (!LoadPictures()) return;
    ResetMenuCursor(MenuCursor);

    m_vItems.clear();
    // Each item is a mode number, taken from up to kTitleMenuEntries enabled entries.
    for (std::size_t i = 0; i < SystemData.m_vTitleMenu.size() && i < cSystemData::kTitleMenuEntries; ++i)
        if (SystemData.m_vTitleMenu[i].m_bEnabled) m_vItems.push_back(static_cast<std::int32_t>(i));
    // kGameNew is kept when no entry is enabled, so the list always has a row.
    if (m_vItems.empty()) m_vItems.push_back(kGameNew);
    m_nItemCount = static_cast<std::int32_t>(m_vItems.size());

    int row;
    // After a free stage the cursor goes to row 0, and both flags are cleared so this happens only
    // once.
    if (FreeStageStartFlag.load()) {
        row = 0;
        FreeStageStartFlag = 0;
        StageFromFileFlag = 0;
    } else {
        auto it = std::find(m_vItems.begin(), m_vItems.end(), SceneManager.gameMode);
        // A mode that is not shown: its number, which the grid move turns
        // into row 0 when it lies beyond the list.
        row = it != m_vItems.end() ? static_cast<int>(it - m_vItems.begin()) : SceneManager.gameMode;
    }
    m_nMenuX = kMenuX;
    // With the mode picture, x is 288 minus half its width; a 200-dot picture puts the menu at
    // 188.
    if (SystemData.m_bTitlePicture) m_nMenuX = 288 - UserSurfaces[kGameModePicture].nWidth / 2;
    MenuCursor.Current()->row = row;
    // Without keys, MoveGrid only moves the cursor onto the row that was set.
    MenuCursor.MoveGrid(0, m_nMenuX, m_nMenuY, 0, kRowPitch, 1, m_nItemCount);
    BuildPanel();
    m_nSubState = 0;
}

int cTitleScene::BuildPanel() {
    DDReleaseSurfaces(Off_Menu);
    Off_Menu.clear();
    Off_MenuParam.clear();
    int width;
    if (SystemData.m_bTitlePicture) {
        // The extra 32 dots leave room for the cursor column, since strips are drawn from x 32.
        width = UserSurfaces[kGameModePicture].nWidth + 32;
    } else {
        int longest = 0;
        for (std::int32_t mode : m_vItems)
            longest = std::max(longest, GetCharCount(VectorAt(SystemData.m_vTitleMenu, mode).m_strText.c_str()));
        // Text needs 32 dots per character plus 34, so 4 characters give 162.
        width = longest * 32 + 34;
    }
    const int height = m_nItemCount * kRowPitch + 2;
    // If the panel cannot be made, FatalStop is called and 0 returned.
    if (!DDAddSurface(Off_Menu, Off_MenuParam, width, height, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr)) {
        DDReleaseSurfaces(Off_Menu);
        Off_Menu.clear();
        Off_MenuParam.clear();
        FatalStop();
        return 0;
    }
    DrawPanel();
    return 1;
}

void cTitleScene::DrawPanel() {
    DDSURFACEDATA* panel = Panel();
    if (!panel) return;
    DDFillRect(panel, 0, 0, panel->nWidth, panel->nHeight, 0);
    if (SystemData.m_bTitlePicture) {
        DDSURFACEDATA* strip = &UserSurfaces[kGameModePicture];
        for (int i = 0; i < m_nItemCount; ++i)
            DDBlt(panel, 32, kRowPitch * i, strip->nWidth, kRowPitch, strip, 0, m_vItems[static_cast<std::size_t>(i)] * kRowPitch, 0);
    } else {
        Font* font = GameFonts[kMenuFont];
        // The window sits 1 dot inside the panel's edges.
        DDDrawWindow(panel, 1, 1, panel->nWidth - 2, panel->nHeight - 2, &UserSurfaces[kWindowPicture], 1, 240);
        if (font)
            for (int i = 0; i < m_nItemCount; ++i)
                font->Draw(panel, 32, kRowPitch * i,
                           VectorAt(SystemData.m_vTitleMenu, m_vItems[static_cast<std::size_t>(i)]).m_strText.c_str());
    }
    // Marks the redrawn panel as valid again.
    panel->bLost = 0;
}

void cTitleScene::FadeIn() {
    // On an 8-bit DirectDraw screen the panel is drawn again for every step
    // of the fade.
    if (lpDDCon && DDSet.nBpp == 8) DrawPanel();
    cMenuScene::FadeIn();
}

void cTitleScene::DrawScene() {
    DDBlt(&BackBuffer, 0, 0, 640, 480, &UserSurfaces[kTitlePicture], 0, 0, 0);
    DDSURFACEDATA* panel = Panel();
    if (panel) {
        // A panel whose memory went with the device is drawn again first.
        if (panel->bLost) DrawPanel();
        DDBlt(&BackBuffer, m_nMenuX, m_nMenuY, panel->nWidth, panel->nHeight, panel, 0, 0, 1);
    }
    CycleSystemColors();
}

void cTitleScene::OnLeft() {
    ResetMenuCursor(MenuCursor);
    SceneManager.previous = kSceneTitle;
}

int cTitleScene::StateMenu() {
    cInput& input = Input();
    const int keys = input.m_nDirections;
    MenuCursor.MoveGrid(keys, m_nMenuX, m_nMenuY, 0, kRowPitch, 1, m_nItemCount);
    PlayCursorSound(keys, 2, 0);
    // Without confirm, only the scene and the 32-dot cursor are drawn.
    if (!(input.m_nButtons & 1)) {
        DrawScene();
        const CursorState* c = MenuCursor.Current();
        DDBlt(&BackBuffer, c->x, c->y, kLargeCursor, kLargeCursor, &UserSurfaces[kAccessoryPicture], 0, 0, 1);
        return 0;
    }
    PlaySe(kSeConfirm);
    // The cursor row picks the mode through the shown items.
    const int mode = VectorAt(m_vItems, MenuCursor.Current()->row);
    SceneManager.gameMode = mode;
    ChooseMode(mode);
    return 0;
}

void cTitleScene::ChooseMode(int mode) {
    auto leaveTo = [this](int scene) {
        SceneManager.next = scene;
        m_nState = kStateLeave;
        m_nSubState = 0;
    };
    switch (mode) {
        case kGameNew:
        case kGameContinue:
            SetSaveMode(kModeStory);
            // New game and continue push a cursor level for the slot list.
            MenuCursor.Push(0);
            m_nState = mode == kGameNew ? kStateNewGame : kStateContinue;
            m_nSubState = 0;
            break;
        case kGameChallenge:
            SetSaveMode(kModeChallenge);
            // No challenge progress yet: a fresh one.
            if (!SaveData.LoadChallenge()) SaveData.Reset(SystemData.m_nChallengeWorlds);
            leaveTo(kSceneStageSelect);
            break;
        case kGameFree:
            SetSaveMode(kModeFree);
            // Free and replay leave only when the load request succeeds; otherwise the menu stays.
            if (RequestLoadStageFile()) leaveTo(kSceneStage);
            break;
        case kGameReplay:
            SetSaveMode(kModeReplay);
            if (RequestLoadReplay()) leaveTo(kSceneStage);
            break;
        case kGameOptions:
            leaveTo(kSceneOption);
            break;
        case kGameQuit:
            // Quitting asks the main window to close and stays in this scene.
            PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

int cTitleScene::StateNewGame() {
    if (m_nSubState == 0) {
        // When a new game does not choose a slot, the progress is reset and the game goes straight
        // to the world map.
        if (!SystemData.m_bNewGameChoosesFile) {
            NewGame();
            SceneManager.next = kSceneWorldMap;
            m_nState = kStateLeave;
            return 0;
        }
        LoadSaveSlotList(SaveSlots);
        *MenuCursor.Current() = CursorState();
        m_nListTop = 0;
        m_nSubState = 1;
    }
    return SlotList(true);
}

int cTitleScene::StateContinue() {
    if (m_nSubState == 0) {
        LoadSaveSlotList(SaveSlots);
        *MenuCursor.Current() = CursorState();
        m_nListTop = 0;
        m_nSubState = 1;
    }
    return SlotList(false);
}

int cTitleScene::SlotList(bool newGame) {
    cInput& input = Input();
    const int keys = input.m_nDirections;
    const int count = static_cast<int>(SaveSlots.size());
    // The visible rows are capped at kSlotRowsShown.
    m_nVisibleRows = std::min(count, kSlotRowsShown);
    MenuCursor.MoveList(keys, 1, m_nListTop, kSlotListY, kSlotRowPitch, kSlotListX, m_nVisibleRows, count, 1);
    PlayCursorSound(keys, 3, 0);
    const int slot = MenuCursor.Current()->row;
    if (input.m_nButtons & 1) {
        // With no slots, confirming only plays the error sound.
        if (count == 0) {
            PlaySe(kSeError);
            return 0;
        }
        const bool used = VectorAt(SaveSlots, slot).m_bUsed != 0;
        if (newGame) {
            // A used slot is never overwritten by a new game.
            if (used) {
                PlaySe(kSeError);
                return 0;
            }
            PlaySe(kSeConfirm);
            NewGame();
            // A new game in a free slot turns auto-save on for that slot.
            SaveData.m_bAutoSave = 1;
            SaveData.m_nSlot = slot;
            SceneManager.next = kSceneWorldMap;
        } else {
            if (!used) {
                PlaySe(kSeError);
                return 0;
            }
            // A slot that cannot be read is refused like an empty one; the
            // progress stays as it was.
            if (!SaveData.LoadSlot(slot)) {
                Report("%s の読み込みに失敗しました", SlotFileName(slot).c_str());
                PlaySe(kSeError);
                return 0;
            }
            PlaySe(kSeConfirm);
            // Progress saved inside a stage resumes in the stage scene.
            SceneManager.next = SaveData.m_bInStage ? kSceneStage : kSceneWorldMap;
        }
        m_nState = kStateLeave;
        m_nSubState = 0;
        return 0;
    }
    if (input.m_nButtons & 2) {
        PlaySe(kSeCancel);
        // Cancel pops back to the mode row.
        MenuCursor.Pop(1);
        m_nState = kStateMenu;
        m_nSubState = 0;
        return 0;
    }
    DrawSlotList();
    return 0;
}

void cTitleScene::DrawSlotList() {
    DDBlt(&BackBuffer, 0, 0, 640, 480, &UserSurfaces[kTitlePicture], 0, 0, 0);
    CycleSystemColors();
    DrawSaveSlotList(&BackBuffer, kSlotListX, kSlotListY, SaveSlots, m_nListTop, m_nVisibleRows);
    const CursorState* c = MenuCursor.Current();
    // The small cursor is cut from picture 50 at x 64.
    DDBlt(&BackBuffer, c->x, c->y, kSmallCursor, kSmallCursor, &UserSurfaces[kAccessoryPicture], kSmallCursorX, 0, 1);
}

int cTitleScene::NewGame() {
    SaveData.Reset(SystemData.m_nChallengeWorlds);
    // Reset has left every other number of the progress at 0.
    SaveData.m_nMapX = WorldMap.StartX();
    SaveData.m_nMapY = WorldMap.StartY();
    // With infinite lives in story mode, both counts become kInfiniteLives.
    if (VectorAt(SystemData.m_vInfiniteLives, kModeStory)) {
        SaveData.m_nStartLives = kInfiniteLives;
        SaveData.m_nLives = kInfiniteLives;
    } else {
        SaveData.m_nStartLives = VectorAt(SystemData.m_vLives, kModeStory);
        // Current lives are one below the start count, so 3 start lives give 2.
        SaveData.m_nLives = SaveData.m_nStartLives - 1;
    }
    return 1;
}
