/*
 * Runs the story world map: the marker walks a grid of map chips, and the event page active under
 * it decides whether it is a stage entrance, a wall or nothing. Enter restores the marker from
 * SaveData, finds the page under it, builds the ranking panel, auto-saves after a stage and
 * renders the view into picture 68. Each frame DrawMap copies that picture and adds the marker,
 * lives and stage info. StateMap moves the marker and either opens the play question or goes to
 * the system menu. StateEnterStage loads the stage up front and, on "play", fills the progress and
 * hands over to the stage scene.
 */
#include "game/scenes/world_map_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/records/stage_loader.h"
#include "game/records/system_texts.h"
#include "game/records/world_map.h"
#include "game/scenes/ranking.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/save_slots.h"
#include "game/state/term_list_drawing.h"
#include "platform/sys/text.h"

// DrawMap increments it once per call, and its value modulo 80 picks the marker's step frame.
int WorldMapFrameCounter = 0;

namespace {

// Chips, event icons and the marker are all squares of this size; the chip picture is read as five
// cells per row.
constexpr int kCell = 32;
// These are view cells, so the marker's screen position is 9*32 = 288 by 7*32 = 224, matching
// kMarkerX and kMarkerY.
constexpr int kMarkerCellX = 9;  // the marker's cell in the view
constexpr int kMarkerCellY = 7;
// The panel spans x 367 to 638 and y 64 to 415 on the 640 by 480 screen.
constexpr int kPanelX = 367;
constexpr int kPanelY = 64;
constexpr int kPanelWidth = 272;
constexpr int kPanelHeight = 352;
// This is the centre of the marker cell (288 + 16), so the stage label and score are centred above
// the marker.
constexpr int kInfoX = 304;
constexpr int kQuestionY = 260;
constexpr int kTermHighScore = 2;
constexpr int kTermPlay = 10;  // "ステージに挑む", then "やっぱりやめる"
constexpr int kBackPicture = 55;
constexpr int kChipPicture = 53;
constexpr int kEventPicture = 54;
constexpr int kAccessoryPicture = 50;

// A number that is negative or past the switch list reads as off, not as an error.
bool Switch(const cSaveData& progress, std::int32_t number) {
    return number >= 0 && static_cast<std::size_t>(number) < progress.m_vSwitches.size() &&
           progress.m_vSwitches[static_cast<std::size_t>(number)] != 0;
}

// An out-of-range variable number reads as 0.
std::int32_t Common(const cSaveData& progress, std::int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= progress.m_vCommon.size()) return 0;
    return progress.m_vCommon[static_cast<std::size_t>(number)];
}

// Takes the first entry of a per-mode list, or 0 when the list is empty.
int StoryValue(const std::vector<std::int32_t>& values) { return values.empty() ? 0 : values.front(); }

// The chip type of a map cell is impassable.
bool ChipBlocks(int column, int row) {
    // An empty map, a grid index past the grid, or a chip number outside the chip table all count
    // as passable.
    const cWorldMapData& map = WorldMap;
    if (map.m_nWidth <= 0 || map.m_nHeight <= 0) return false;
    // Off-map coordinates are clamped, so they test the nearest edge cell.
    column = std::clamp(column, 0, map.m_nWidth - 1);
    row = std::clamp(row, 0, map.m_nHeight - 1);
    // Rows are 2^m_nPitchShift entries apart; with a shift of 6, column 3 of row 2 is index 3 +
    // 128 = 131.
    const long long index = static_cast<long long>(column) + (static_cast<long long>(row) << map.m_nPitchShift);
    if (index < 0 || static_cast<std::size_t>(index) >= map.m_vGrid.size()) return false;
    const std::int32_t chip = map.m_vGrid[static_cast<std::size_t>(index)];
    if (chip < 0 || static_cast<std::size_t>(chip) >= map.m_vChips.size()) return false;
    return map.m_vChips[static_cast<std::size_t>(chip)].m_bImpassable != 0;
}

// The picture was made (an optional picture whose file is missing is not).
bool Loaded(const DDSURFACEDATA& sd) {
    // When lpDTCon is set, the texture member decides; otherwise the surface member does.
    return lpDTCon ? sd.lpDT && sd.lpDT->lpTexture : sd.lpDD && sd.lpDD->lpSurface;
}

// An out-of-range term number gives an empty string.
std::string Term(int n) {
    return n >= 0 && static_cast<std::size_t>(n) < SystemData.m_vTerms.size()
               ? SystemData.m_vTerms[static_cast<std::size_t>(n)]
               : std::string();
}

// A one-line window of text centred on x.
void DrawCentredLine(int x, int y, const std::string& text) {
    Font* font = GameFonts[1];
    if (!font) return;
    // Each character is 16 dots wide, so a 5-character text gives w = 80 and starts at x - 40;
    // nothing is drawn without font 1.
    const int w = GetCharCount(text.c_str()) * 16;
    font->DrawInWindow(&BackBuffer, x - w / 2, y, w, 16, text.c_str(), 0);
}

void DrawCursorMark(const CursorState* cursor) {
    // A null cursor draws nothing; the mark is the 16-dot cell at (64, 0) of the accessory
    // picture.
    if (cursor) DDBlt(&BackBuffer, cursor->x, cursor->y, 16, 16, &UserSurfaces[kAccessoryPicture], 64, 0, 1);
}

}  // namespace

bool TestWorldCondition(int kind, std::int32_t v, std::int32_t n) {
    // Both values are widened to long long so that std::llabs of the smallest int32 stays
    // representable; for example, kind 6 with v = -9 and n = 3 tests 9 % 3 == 0 and gives true.
    const long long value = v;
    const long long operand = n;
    switch (kind) {
        case 0: return value == operand;
        case 1: return value != operand;
        case 2: return value >= operand;
        case 3: return value <= operand;
        case 4: return value > operand;
        case 5: return value < operand;
        case 6: return operand == 0 || std::llabs(value) % operand == 0;
        case 7: return operand != 0 && std::llabs(value) % operand != 0;
        default: return false;
    }
}

// Pages are tried in order, and the first that passes all three tests wins. A switch condition of
// 0 or less, or a variable number of 0, skips that test. The score test always runs and passes
// when the progress best total is at least m_nCondScore.
const cEdWorldEventPage* FindActivePage(const cEdWorldEvent* event, const cSaveData& progress) {
    if (!event) return nullptr;
    for (const cEdWorldEventPage& page : event->m_vPages) {
        if (page.m_nCondWorld > 0 && !Switch(progress, page.m_nCondWorld)) continue;
        if (page.m_nCondVar != 0 &&
            !TestWorldCondition(page.m_nCondCompare, Common(progress, page.m_nCondVar), page.m_nCondValue))
            continue;
        if (progress.m_nBestTotal < page.m_nCondScore) continue;
        return &page;
    }
    return nullptr;
}

// The page's world number is also the number of its clear switch.
bool IsCleared(const cEdWorldEventPage& page, const cSaveData& progress) {
    return Switch(progress, page.m_nWorldNumber);
}

bool MayPass(const cEdWorldEventPage& page, const cSaveData& progress) {
    return page.m_bPassUncleared != 0 || IsCleared(page, progress);
}

cWorldMapScene::cWorldMapScene()
    : cMenuScene(kSceneWorldMap, 15,
                 {kBackPicture, kChipPicture, kEventPicture, kAccessoryPicture, 46, kMapPicture}) {
    // The entries are indexed by the State enum (0 fade-in, 1 map, 2 enter stage, 3 leave), so
    // their order must follow it.
    m_vStates = {&cScene::CallFadeIn, static_cast<StateFn>(&cWorldMapScene::StateMap),
                 static_cast<StateFn>(&cWorldMapScene::StateEnterStage), &cScene::CallLeave};
}

cWorldMapScene::~cWorldMapScene() {
    // Releases the ranking panel surface that BuildRankingPanel made.
    DDReleaseSurfaces(Off_Menu);
    Off_Menu.clear();
    Off_MenuParam.clear();
}

// Both return 0 when the cursor stack has no current cursor.
int cWorldMapScene::MarkerColumn() const { return MenuCursor.Current() ? MenuCursor.Current()->column : 0; }
int cWorldMapScene::MarkerRow() const { return MenuCursor.Current() ? MenuCursor.Current()->row : 0; }

bool cWorldMapScene::StoryRankings() const {
    // Rankings on the map follow the ranking flag of the first mode entry; with no modes there are
    // none.
    return !SystemData.m_vModes.empty() && SystemData.m_vModes.front().m_bRanking != 0;
}

void cWorldMapScene::Enter() {
    const std::size_t slot = 1;
    // Uses system BGM slot 1, played only when both the file list and the loop list reach that
    // slot.
    if (slot < SystemData.m_vSysBgm.size() && slot < SystemData.m_bbSysBgmLoop.size())
        SceneManager.PlayBgm(SystemData.m_vSysBgm[slot], SystemData.m_bbSysBgmLoop[slot], 1);

    // The back picture's file name must be set before LoadPictures reads the picture list; a load
    // failure leaves the scene without a cursor or panel.
    std::snprintf(PictureList[kBackPicture].szFileName, sizeof PictureList[kBackPicture].szFileName, "%s",
                  WorldMap.m_strBackImage.c_str());
    if (!LoadPictures()) return;

    ResetMenuCursor(MenuCursor);
    // Recounted before LookUpPage, since FindActivePage compares page score conditions against
    // m_nBestTotal.
    SaveData.RecountBestTotal();

    CursorState& cursor = *MenuCursor.Current();
    // The upper bound is kept at 0 or more, so a map of width or height 0 clamps to 0 instead of
    // an inverted range.
    cursor.column = std::clamp(SaveData.m_nMapX, 0, std::max(WorldMap.m_nWidth - 1, 0));
    cursor.row = std::clamp(SaveData.m_nMapY, 0, std::max(WorldMap.m_nHeight - 1, 0));
    cursor.x = kMarkerX;
    cursor.y = kMarkerY;
    // The view origin puts the marker cell at view cell (9, 7); a marker in column 3 gives view
    // column -6, and those off-map columns show the back colour.
    m_nViewX = cursor.column - kMarkerCellX;
    m_nViewY = cursor.row - kMarkerCellY;
    // The marker direction of the progress is kept in its event-page field.
    m_nDirection = SaveData.m_nEventPage >= kFaceDown && SaveData.m_nEventPage <= kFaceRight ? SaveData.m_nEventPage
                                                                                             : kFaceDown;
    LookUpPage();
    // Seeds the cell that a blocked step or a refused entrance returns to.
    m_SavedCursor = cursor;

    if (!BuildRankingPanel()) return;
    if (m_pPage && m_pPage->m_nType == cEdWorldEventPage::kWorld) LoadStageInfo();

    // Auto-save runs only when the map is reached from the stage scene.
    if (SaveData.m_bAutoSave && SceneManager.previous == kSceneStage) {
        // No slot chosen yet: nothing to save into (a slot number outside
        // the list would name no slot file).
        if (SaveData.m_nSlot >= 0 && SaveData.m_nSlot < kSaveSlotCount)
            SaveSlotReported(SaveData, SaveData.m_nSlot);
    }
    RenderMap();
    m_nSubState = 0;
}

// Any earlier panel is released first, so re-entering keeps a single surface. On failure FatalStop
// is called and Enter returns before rendering.
int cWorldMapScene::BuildRankingPanel() {
    DDReleaseSurfaces(Off_Menu);
    Off_Menu.clear();
    Off_MenuParam.clear();
    if (!DDAddSurface(Off_Menu, Off_MenuParam, kPanelWidth, kPanelHeight, 1, 0, 0, nullptr)) {
        FatalStop();
        return 0;
    }
    RedrawRankingPanel();
    return 1;
}

void cWorldMapScene::RedrawRankingPanel() {
    if (Off_Menu.empty()) return;
    DDSURFACEDATA& panel = Off_Menu.front();
    DDClearSurface(&panel, 0);
    if (!RankingFile.m_vTables.empty()) {
        // The stored table number is clamped into the loaded tables.
        const int table = std::clamp(SaveData.m_nRankingTable, 0, static_cast<int>(RankingFile.m_vTables.size()) - 1);
        RankingFile.DrawPanel(&panel, 0, 0, table, -1);
    }
    // Clearing bLost stops DrawMap from redrawing the panel again.
    panel.bLost = 0;
}

// Must run after every marker move, because the states and DrawMap read m_pPage.
void cWorldMapScene::LookUpPage() {
    m_pEvent = WorldMap.FindEvent(MarkerColumn(), MarkerRow());
    m_pPage = FindActivePage(m_pEvent, SaveData);
}

void cWorldMapScene::LoadStageInfo() {
    if (!m_pPage) return;
    const cEdWorldEventPage& page = *m_pPage;
    SaveData.SetStageFile(page.m_strStartStage, page.m_bVariation, page.m_nVariationVar, page.m_nVariationValue);
    m_nShownScore = SaveData.GetBest(SaveData.m_sStageKey);
    // Records the cell whose info is shown; the initial -1 makes StateMap load it on the first
    // entrance reached, and later only on a different cell.
    m_nLoadedX = MarkerColumn();
    m_nLoadedY = MarkerRow();
    if (!StoryRankings()) return;
    LoadRankingFile(RankingFile, kModeStory, SaveData.m_sStageBase, page.m_bVariation, page.m_nVariationVar,
                    page.m_nVariationValue);
    MoveCursorToEnabled(kModeStory, 0);
    RedrawRankingPanel();
}

// Uses CurrentStage's path, so it must follow a successful LoadPageStage. With shared lives, 2
// remaining lives start the stage with 3.
void cWorldMapScene::StartStageFromPage() {
    if (!m_pPage) return;
    const cEdWorldEventPage& page = *m_pPage;
    cSaveData& progress = SaveData;
    progress.m_nClearAction = page.m_nClearAction;
    progress.SetStageFile(CurrentStage.m_strPath, page.m_bVariation, page.m_nVariationVar, page.m_nVariationValue);
    progress.m_nStage = page.m_nWorldNumber;
    progress.m_nArea = 1;
    if (StoryValue(SystemData.m_vInfiniteLives))
        progress.m_nStartLives = kInfiniteLives;
    else if (SystemData.m_bStoryShareLives)
        progress.m_nStartLives = progress.m_nLives + 1;
    else
        progress.m_nStartLives = StoryValue(SystemData.m_vLives);
}

int cWorldMapScene::LoadPageStage() {
    if (!m_pPage) return 0;
    // On success the read stage is also kept in LoadedStage.
    if (LoadStageFile(m_pPage->m_strStartStage.c_str(), 1, nullptr, &LoadedStagePlayer)) {
        LoadedStage = CurrentStage;
        return 1;
    }
    // The message appears only while StageLoadFailureShown is false; the CP932 path is converted
    // to UTF-8 for display.
    if (!StageLoadFailureShown()) {
        const std::string shown = platform::Cp932ToUtf8(m_pPage->m_strStartStage);
        Report("ステージファイル %s が読み込めません！", shown.c_str());
        ErrBoxF("ステージファイル %s が読み込めません！", shown.c_str());
    }
    return 0;
}

void cWorldMapScene::FollowMarker(bool always) {
    m_nViewX = MarkerColumn() - kMarkerCellX;
    m_nViewY = MarkerRow() - kMarkerCellY;
    if (always || m_nViewX != m_nRenderedX || m_nViewY != m_nRenderedY) RenderMap();
}

void cWorldMapScene::MoveMarker(CursorState& cursor, int keys) {
    // The low four bits are the directions. When several are held, left wins over right, right
    // over up, and up over down.
    if (keys & 15) {
        // The cell before the step is stored both in the progress and in m_SavedCursor, which a
        // blocked step or a cancelled entrance returns to.
        SaveData.m_nCursorX = cursor.column;
        SaveData.m_nCursorY = cursor.row;
        m_SavedCursor = cursor;
        if (keys & kDirLeft) {
            m_nDirection = kFaceLeft;
            cursor.column = std::max(cursor.column - 1, 0);
        } else if (keys & kDirRight) {
            m_nDirection = kFaceRight;
            // min then max keeps the column at 0 on a map of width 0.
            cursor.column = std::max(std::min(cursor.column + 1, WorldMap.m_nWidth - 1), 0);
        } else if (keys & kDirUp) {
            m_nDirection = kFaceUp;
            cursor.row = std::max(cursor.row - 1, 0);
        } else {
            m_nDirection = kFaceDown;
            cursor.row = std::max(std::min(cursor.row + 1, WorldMap.m_nHeight - 1), 0);
        }
        const cEdWorldEventPage* page = FindActivePage(WorldMap.FindEvent(cursor.column, cursor.row), SaveData);
        // A wall page blocks. Without an active page the chip decides, so any non-wall page makes
        // an impassable chip walkable.
        const bool blocked = page ? page->m_nType == cEdWorldEventPage::kWall : ChipBlocks(cursor.column, cursor.row);
        if (blocked) {
            // The facing still turns even when the step is blocked; only a completed step stores
            // it in the progress.
            cursor = m_SavedCursor;
        } else {
            SaveData.m_nEventPage = m_nDirection;
            FollowMarker(false);
        }
    }
    // The pixel position is reset every call, since the marker never leaves the screen centre.
    cursor.x = kMarkerX;
    cursor.y = kMarkerY;
}

void cWorldMapScene::RenderMap() {
    DDSURFACEDATA* map = &UserSurfaces[kMapPicture];
    const cWorldMapData& data = WorldMap;
    DDFillRect(map, 0, 0, 640, 480, static_cast<DWORD>(data.m_nBackColor));
    if (data.m_bBackImage && Loaded(UserSurfaces[kBackPicture])) {
        // A negative view offsets the image instead; view column -3 gives sx = -96, which becomes
        // dx = 96 and sx = 0.
        int sx = m_nViewX * kCell, sy = m_nViewY * kCell, dx = 0, dy = 0;
        if (sx < 0) {
            dx = -sx;
            sx = 0;
        }
        if (sy < 0) {
            dy = -sy;
            sy = 0;
        }
        DDBlt(map, dx, dy, 640, 480, &UserSurfaces[kBackPicture], sx, sy, 0);
    }
    for (int r = 0; r < kViewRows; ++r) {
        const int row = m_nViewY + r;
        if (row < 0 || row >= data.m_nHeight) continue;
        for (int c = 0; c < kViewColumns; ++c) {
            const int column = m_nViewX + c;
            if (column < 0 || column >= data.m_nWidth) continue;
            const long long index = static_cast<long long>(column) + (static_cast<long long>(row) << data.m_nPitchShift);
            if (static_cast<std::size_t>(index) >= data.m_vGrid.size()) continue;
            const std::int32_t chip = data.m_vGrid[static_cast<std::size_t>(index)];
            if (chip < 0 || static_cast<std::size_t>(chip) >= data.m_vChips.size()) continue;
            // Graphic 7 is read from chip picture cell (7 % 5, 7 / 5), which is the source point
            // (64, 32).
            const int picture = data.m_vChips[static_cast<std::size_t>(chip)].m_nGraphic;
            DDBlt(map, c * kCell, r * kCell, kCell, kCell, &UserSurfaces[kChipPicture], (picture % 5) * kCell,
                  (picture / 5) * kCell, 1);
        }
    }
    for (const cEdWorldEvent& event : data.m_vEvents) {
        const int c = event.m_nX - m_nViewX;
        const int r = event.m_nY - m_nViewY;
        if (c < 0 || c >= kViewColumns || r < 0 || r >= kViewRows) continue;
        const cEdWorldEventPage* page = FindActivePage(&event, SaveData);
        if (!page) continue;
        // A cleared event uses the icon in the second column, and the row is the page graphic.
        DDBlt(map, c * kCell, r * kCell, kCell, kCell, &UserSurfaces[kEventPicture], IsCleared(*page, SaveData) ? kCell : 0,
              page->m_nGraphic * kCell, 1);
    }
    // These let FollowMarker skip re-rendering when the view has not moved.
    m_nRenderedX = m_nViewX;
    m_nRenderedY = m_nViewY;
    map->bLost = 0;
    ++m_nRenderCount;
}

void cWorldMapScene::DrawLives() {
    const std::int32_t lives = SaveData.m_nLives;
    static const std::string infinite = SystemText("∞");
    const std::string text = lives == kInfiniteLives ? infinite : std::to_string(lives);
    // One extra cell makes room for the icon; 12 lives gives w = 48 and x = 573, so the window
    // always ends at 621.
    const int w = (GetCharCount(text.c_str()) + 1) * 16;
    const int x = 621 - w;
    const int y = 17;
    if (GameFonts[1]) GameFonts[1]->DrawWindow(&BackBuffer, x, y, w, 16);
    DDBlt(&BackBuffer, x, y, 16, 16, &UserSurfaces[kAccessoryPicture], 0, 48, 1);
    if (GameFonts[1]) GameFonts[1]->Draw(&BackBuffer, x + 16, y, text.c_str());
}

void cWorldMapScene::DrawMap(int withInfo) {
    // A lost map surface is rendered again before use.
    if (UserSurfaces[kMapPicture].bLost) RenderMap();
    DDBlt(&BackBuffer, 0, 0, 640, 480, &UserSurfaces[kMapPicture], 0, 0, 0);

    ++WorldMapFrameCounter;
    // phase runs 1 to 80, and values above 40 pick the second frame, so the marker changes step
    // every 40 frames.
    const int phase = (WorldMapFrameCounter - 1) % 80 + 1;
    static const int kMarkerSource[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    const int* source = kMarkerSource[std::clamp(m_nDirection, 0, 3)];
    DDBlt(&BackBuffer, kMarkerX, kMarkerY, kCell, kCell, &UserSurfaces[kAccessoryPicture],
          source[0] + (phase > 40 ? kCell : 0), source[1], 1);

    if (SystemData.m_bStoryMapShowsLives) DrawLives();
    // Stage info shows only with withInfo set and an entrance page under the marker.
    if (!withInfo || !m_pPage || m_pPage->m_nType != cEdWorldEventPage::kWorld) return;

    if (StoryRankings() && SaveData.m_bShowRanking && !Off_Menu.empty()) {
        if (Off_Menu.front().bLost) RedrawRankingPanel();
        DDBlt(&BackBuffer, kPanelX, kPanelY, kPanelWidth, kPanelHeight, &Off_Menu.front(), 0, 0, 1);
    }
    const bool score = SystemData.m_bStoryHighScore && m_nShownScore > 0;
    // The label moves up from 204 to 184 to make room for the score line at y + 20.
    const int y = score ? 184 : 204;
    DrawCentredLine(kInfoX, y, m_pPage->m_strWorldName);
    if (score) DrawCentredLine(kInfoX, y + 20, Term(kTermHighScore) + std::to_string(m_nShownScore));
}

void cWorldMapScene::FadeIn() {
    const bool back = SaveData.m_bBackToMap != 0;
    // An 8-bit screen's palette changes as it fades: the panel follows it.
    if (lpDDCon && !lpDTCon && DDSet.nBpp == 8) RedrawRankingPanel();
    // Returning to the map hides the stage info while the fade runs.
    DrawMap(back ? 0 : 1);
    // The state stays at fade-in until DDFadeIn returns true.
    if (!DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, cStageScene::FadeSpeed(), PaletteTable, false)) return;
    if (m_pPage && m_pPage->m_nType == cEdWorldEventPage::kWorld) {
        if (back) {
            SaveData.m_bBackToMap = 0;
            // On returning to an uncleared entrance, the marker goes back to the cell stored
            // before the step onto it.
            if (!IsCleared(*m_pPage, SaveData)) {
                CursorState& cursor = *MenuCursor.Current();
                cursor.column = std::clamp(SaveData.m_nCursorX, 0, std::max(WorldMap.m_nWidth - 1, 0));
                cursor.row = std::clamp(SaveData.m_nCursorY, 0, std::max(WorldMap.m_nHeight - 1, 0));
                FollowMarker(true);
                LookUpPage();
            }
        } else if (SceneManager.previous != kSceneSystemMenu && !MayPass(*m_pPage, SaveData)) {
            if (!LoadPageStage()) {
                FatalStop();
                return;
            }
            StartStageFromPage();
            SaveData.m_nCursorX = MarkerColumn();
            SaveData.m_nCursorY = MarkerRow();
            SceneManager.next = kSceneStage;
            m_nState = kStateLeave;
            return;
        }
    }
    m_nState = kStateMap;
}

void cWorldMapScene::HandleRankingButtons(int buttons) {
    // Button 4 toggles the panel when rankings are on and forces it hidden when they are off.
    if (buttons & 4) {
        if (StoryRankings()) {
            PlaySe(6);
            SaveData.m_bShowRanking = SaveData.m_bShowRanking ? 0 : 1;
        } else {
            SaveData.m_bShowRanking = 0;
        }
    }
    // Button 8 switches tables only when the story mode has at least two tables to choose from.
    if ((buttons & 8) && StoryRankings() && SystemData.CountSetFlags(kModeStory) >= 2) {
        PlaySe(6);
        MoveCursorToEnabled(kModeStory, 1);
        RedrawRankingPanel();
    }
}

int cWorldMapScene::StateMap() {
    cInput& input = VectorAt(InputVec, 0);
    const int keys = input.m_nDirections;
    const int buttons = input.m_nButtons;
    CursorState& cursor = *MenuCursor.Current();
    MoveMarker(cursor, keys);
    PlayCursorSound(keys, 3, 0);
    // Looked up after the move, so the page below belongs to the new cell.
    LookUpPage();

    if (m_pPage && m_pPage->m_nType == cEdWorldEventPage::kWorld) {
        if (cursor.column != m_nLoadedX || cursor.row != m_nLoadedY) LoadStageInfo();
        const bool cleared = IsCleared(*m_pPage, SaveData);
        // The question opens after stepping onto an entrance that may not be passed, or on confirm
        // when the stage is uncleared or may be replayed.
        if (!MayPass(*m_pPage, SaveData) || ((buttons & 1) && (!cleared || m_pPage->m_bPlayAfterClear))) {
            SaveData.m_nMapX = cursor.column;
            SaveData.m_nMapY = cursor.row;
            // Pushes a fresh cursor for the question; StateEnterStage pops it to restore the
            // marker.
            MenuCursor.Push(0);
            m_nSubState = 0;
            m_nState = kStateEnterStage;
            return 0;
        }
        HandleRankingButtons(buttons);
    }
    if (buttons & 2) {
        PlaySe(4);
        SaveData.m_nMapX = cursor.column;
        SaveData.m_nMapY = cursor.row;
        SceneManager.next = kSceneSystemMenu;
        m_nState = kStateLeave;
        return 0;
    }
    DrawMap(1);
    return 0;
}

int cWorldMapScene::StateEnterStage() {
    cInput& input = VectorAt(InputVec, 0);
    const int keys = input.m_nDirections;
    const int buttons = input.m_nButtons;
    const int x = SystemData.CenterTextX(kInfoX, kTermPlay, 2, 1);
    // The first frame loads the stage and starts the cursor on row 1, the second answer.
    if (m_nSubState == 0) {
        PlaySe(1);
        m_bStageReady = LoadPageStage();
        MenuCursor.Current()->row = 1;
        m_nSubState = 1;
    }
    // A grid of one column and two rows, 16 dots apart.
    MenuCursor.MoveGrid(keys, x, kQuestionY, 0, 16, 1, 2);
    PlayCursorSound(keys, 2, 0);

    bool back = false;
    if (buttons & 1) {
        PlaySe(1);
        // Only row 0 with a successfully loaded stage starts it; any other confirm leads back to
        // the map.
        if (MenuCursor.Current()->row == 0 && m_bStageReady) {
            SaveData.m_nEventPage = m_nDirection;
            StartStageFromPage();
            SceneManager.next = kSceneStage;
            m_nState = kStateLeave;
            return 0;
        }
        back = true;
    } else if (buttons & 2) {
        PlaySe(2);
        back = true;
    }
    if (back) {
        MenuCursor.Pop(1);
        // An entrance that may not be passed puts the marker back on the cell it came from.
        if (!m_pPage || !MayPass(*m_pPage, SaveData)) {
            // The marker steps back off the entrance it may not stand on.
            *MenuCursor.Current() = m_SavedCursor;
            FollowMarker(false);
            LookUpPage();
        }
        m_nSubState = 0;
        m_nState = kStateMap;
        return 0;
    }
    HandleRankingButtons(buttons);
    DrawMap(1);
    DrawTextList(SystemData, x, kQuestionY, kTermPlay, 2, 1);
    DrawCursorMark(MenuCursor.Current());
    return 0;
}

void cWorldMapScene::Leave() {
    // The last frame is drawn without stage info before the base class leaves.
    DrawMap(0);
    cMenuScene::Leave();
}

void cWorldMapScene::OnLeft() { ResetMenuCursor(MenuCursor); }
