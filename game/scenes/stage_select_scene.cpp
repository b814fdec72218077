/*
 * Lists the challenge worlds, lets the player pick one and starts its first stage. The constructor
 * chains three states: fade-in, StateSelect once per frame, then leave. Enter restores the list
 * top and cursor row from SceneManager.stageSelectCursor, counts the worlds, selects the cursor's
 * world and builds the panel. StartWorld writes the row and list top back into that cursor, so the
 * next Enter resumes on the same world. Rows count from 0 and worlds from 1, so the world is
 * always Row() + 1.
 */
#include "game/scenes/stage_select_scene.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/records/project_paths.h"
#include "game/records/stage_loader.h"
#include "game/scenes/ranking.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/system_colours.h"
#include "platform/sys/text.h"

namespace {

constexpr int kAccessoryPicture = 50;
constexpr int kWindowPicture = 46;
constexpr int kBgmSlot = 2;
constexpr int kListY = 160;
constexpr int kRowHeight = 32;
constexpr int kCursorX = 32;
constexpr int kLabelX = 64;
constexpr int kRankingX = 292;
constexpr int kRankingY = 108;

// An index past the terms list yields an empty string, so a short list draws blank labels instead
// of failing.
const std::string& Term(std::size_t n) {
    static const std::string empty;
    return n < SystemData.m_vTerms.size() ? SystemData.m_vTerms[n] : empty;
}

bool RankingsOn() { return SceneManager.rankingsOn != 0; }

}  // namespace

cStageSelectScene::cStageSelectScene() : cMenuScene(kSceneStageSelect, 15, {kAccessoryPicture, kWindowPicture}) {
    m_vStates = {&cScene::CallFadeIn, static_cast<StateFn>(&cStageSelectScene::StateSelect), &cScene::CallLeave};
}

cStageSelectScene::~cStageSelectScene() { ReleasePanel(); }

// The number is zero-padded to two digits: n = 3 gives the prefix, "03-1." and the stage
// extension. snprintf cuts anything longer than MAX_PATH.
std::string cStageSelectScene::WorldPath(int n) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s%02d-1.%s", ProjectPathTable[kPathChallengeStagePrefix], n,
                  FileExtTable[kExtStage]);
    return path;
}

// Falls back to row 0 when the menu cursor has no current state.
int cStageSelectScene::Row() const {
    const CursorState* state = MenuCursor.Current();
    return state ? state->row : 0;
}

void cStageSelectScene::CountWorlds() {
    m_nWorldCount = SystemData.m_bChallengeAllWorlds ? SystemData.m_nChallengeWorlds : SaveData.m_nOpenStages;
    if (m_nWorldCount < 0) m_nWorldCount = 0;
    // Example: with 14 worlds and a list top of 8, 6 rows show. With a list top of 2, the 12
    // remaining rows clamp to kListRows.
    m_nVisibleRows = std::clamp(m_nWorldCount - m_nListTop, 0, kListRows);
}

void cStageSelectScene::SelectWorld(int n) {
    SaveData.SetStageFile(WorldPath(n), 0, 0, 0);
    // The stage file is always set. The ranking file is loaded only when rankings are on.
    if (!RankingsOn()) return;
    LoadRankingFile(RankingFile, SceneManager.saveMode, SaveData.m_sStageBase, 0, 0, 0);
    MoveCursorToEnabled(SceneManager.saveMode, 0);
}

void cStageSelectScene::Enter() {
    SceneManager.PlayBgm(VectorAt(SystemData.m_vSysBgm, kBgmSlot), VectorAt(SystemData.m_bbSysBgmLoop, kBgmSlot),
                         kBgmSlot);
    if (!LoadPictures()) return;
    ResetMenuCursor(MenuCursor);
    // The list top is restored before y is derived from it. Example: row 5 with top 2 gives y =
    // 160 + 32 * 3 = 256.
    m_nListTop = SceneManager.stageSelectCursor[1];
    CursorState* state = MenuCursor.Current();
    state->row = SceneManager.stageSelectCursor[0];
    state->x = kCursorX;
    state->y = kListY + kRowHeight * (state->row - m_nListTop);
    CountWorlds();
    SelectWorld(state->row + 1);
    if (!BuildPanel()) return;
    m_nSubState = 0;
}

void cStageSelectScene::DrawPanel() {
    DDSURFACEDATA* panel = Panel();
    Font* big = GameFonts[2];
    Font* small = GameFonts[1];
    if (!panel || !big || !small) return;
    // Recounted on each redraw, so the rows follow the current progress.
    CountWorlds();
    big->DrawWindow(panel, 1, 1, 638, 478);

    const char* title = SystemData.m_vTitleMenu.size() > 2 ? SystemData.m_vTitleMenu[2].m_strText.c_str() : "";
    // The big font is 32 dots per character, so this centres the title. A 10-character title
    // starts at x = 160.
    big->Draw(panel, 320 - GetCharCount(title) * 16, 32, title);

    if (SystemData.m_bChallengeTotalScore && SaveData.m_nBestTotal > 0) {
        char line[512];
        std::snprintf(line, sizeof line, "%s%d", Term(4).c_str(), SaveData.m_nBestTotal);
        // The small font is 16 dots per character. A 20-character line is 320 wide and starts at x
        // = 160.
        const int width = GetCharCount(line) * 16;
        const int x = 320 - width / 2;
        small->DrawWindow(panel, x, 88, width, 16);
        small->Draw(panel, x, 88, line);
    }

    const bool showRanking = RankingsOn() && SaveData.m_bShowRanking;
    if (!showRanking && SystemData.m_bChallengeHighScore) big->DrawF(panel, 32, 128, "         %s", Term(3).c_str());

    // The cleared mark and the best value sit after the label. With a 3-character label, the mark
    // is at x = 224 and the best at x = 288.
    const int labelChars = GetCharCount(Term(0).c_str());
    for (int i = 0; i < m_nVisibleRows; ++i) {
        // The world number of row i. With a list top of 8, the first row shows world 9.
        const int n = m_nListTop + i + 1;
        const int y = kListY + kRowHeight * i;
        big->DrawF(panel, kLabelX, y, "%s%d", Term(0).c_str(), n);
        // A world beyond the progress's list has no record yet.
        const auto index = static_cast<std::size_t>(n - 1);
        const cSaveStage* world = index < SaveData.m_vStages.size() ? &SaveData.m_vStages[index] : nullptr;
        if (world && world->m_bCleared)
            DDBlt(panel, (labelChars + 4) * 32, y, 32, 32, &UserSurfaces[kAccessoryPicture], 96, 0, 1);
        if (SystemData.m_bChallengeHighScore)
            big->DrawF(panel, labelChars * 32 + 192, y, "%d", world ? world->m_nStageBest : 0);
    }

    if (showRanking && !RankingFile.m_vTables.empty()) {
        // With no table enabled the stored number is not stepped; a damaged
        // save may hold any.
        const int table = std::clamp(SaveData.m_nRankingTable, 0, static_cast<int>(RankingFile.m_vTables.size()) - 1);
        RankingFile.DrawPanel(panel, kRankingX, kRankingY, table, -1);
    }
}

void cStageSelectScene::DrawScene() {
    ShowPanel();
    CycleSystemColors();
    const CursorState* state = MenuCursor.Current();
    // The cursor is drawn on the back buffer each frame from the picture's first 32x32 cell. The
    // cleared mark uses the cell at x = 96.
    if (state) DDBlt(&BackBuffer, state->x, state->y, 32, 32, &UserSurfaces[kAccessoryPicture], 0, 0, 1);
}

int cStageSelectScene::StartWorld() {
    // On a read failure this returns 0, so the scene stays in StateSelect.
    const std::string path = WorldPath(Row() + 1);
    if (!LoadStageFile(path.c_str(), 1, nullptr, &LoadedStagePlayer)) {
        PlaySe(3);
        ErrorBox(MainWindow.load(), "ステージファイル %s が読み込めません！", platform::Cp932ToUtf8(path).c_str());
        return 0;
    }
    // The stage set-up copies LoadedStage into the working stage for each new attempt.
    LoadedStage = CurrentStage;
    PlaySe(1);
    SaveData.SetStageFile(CurrentStage.m_strPath, 0, 0, 0);
    SaveData.m_nStage = Row() + 1;
    SaveData.m_nArea = 1;
    if (VectorAt(SystemData.m_vInfiniteLives, kModeChallenge)) {
        SaveData.m_nStartLives = kInfiniteLives;
        SaveData.m_nLives = kInfiniteLives;
    } else {
        SaveData.m_nStartLives = VectorAt(SystemData.m_vLives, kModeChallenge);
        // m_nLives holds one fewer than the start count: 3 start lives give 2.
        SaveData.m_nLives = SaveData.m_nStartLives - 1;
    }
    SaveData.m_bFromStageSelect = 1;
    // Read back by Enter when this scene is entered again.
    SceneManager.stageSelectCursor[0] = Row();
    SceneManager.stageSelectCursor[1] = m_nListTop;
    SceneManager.next = kSceneStage;
    SceneManager.previous = kSceneStageSelect;
    return 1;
}

int cStageSelectScene::StateSelect() {
    cInput& input = VectorAt(InputVec, 0);
    CountWorlds();
    MenuCursor.MoveList(input.m_nDirections, 1, m_nListTop, kListY, kRowHeight, kCursorX, m_nVisibleRows,
                        m_nWorldCount, 1);
    PlayCursorSound(input.m_nDirections, 3, 0);
    if (input.m_nDirections & (kDirLeft | kDirRight | kDirUp | kDirDown)) {
        SelectWorld(Row() + 1);
        RedrawPanel();
    }
    const int buttons = input.m_nButtons;
    // Only the lowest set button bit acts in a frame. DrawScene runs only on frames without any of
    // these buttons.
    if (buttons & 1) {
        if (StartWorld()) {
            m_nState = kStateLeave;
            m_nSubState = 0;
        }
    } else if (buttons & 2) {
        PlaySe(2);
        SceneManager.next = kSceneTitle;
        SceneManager.previous = kSceneStageSelect;
        m_nState = kStateLeave;
        m_nSubState = 0;
    } else if (buttons & 4) {
        if (RankingsOn()) {
            PlaySe(6);
            SaveData.m_bShowRanking = SaveData.m_bShowRanking ? 0 : 1;
            RedrawPanel();
        } else {
            // Keeping the flag at 0 means DrawPanel never shows a ranking while rankings are off.
            SaveData.m_bShowRanking = 0;
        }
    } else if (buttons & 8) {
        if (RankingsOn()) {
            // Tables cycle only when at least two are enabled, but the panel is redrawn either
            // way.
            if (SystemData.CountSetFlags(SceneManager.saveMode) >= 2) {
                PlaySe(6);
                MoveCursorToEnabled(SceneManager.saveMode, 1);
            }
            RedrawPanel();
        }
    } else {
        DrawScene();
    }
    return 0;
}

// Nothing is lost by the reset, because Enter restores the row and list top from SceneManager.
void cStageSelectScene::OnLeft() { ResetMenuCursor(MenuCursor); }
