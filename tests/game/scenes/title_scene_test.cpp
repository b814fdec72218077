// The title scene driven frame by frame with scripted buttons: the shown
// items and the cursor, the panel, each game mode's action, new game and
// continue over the save slots, and leaving for the chosen scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/records/world_map.h"
#include "game/scenes/title_scene.h"
#include "game/state/requests.h"
#include "game/state/save_slots.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

using namespace stage_test;
using render_test::PixelAt;
using render_test::SetPixelAt;

namespace {

// Bits for the directions word of the input. In the slot list, kRight jumps a page of nine rows.
constexpr int kDown = 8;
constexpr int kUp = 4;
constexpr int kRight = 2;

// What the title asked of the main window.
struct Requests {
    // The wParam of each sound request, in order. The tests expect 1 when a choice is accepted, 3
    // when a slot is refused and 2 when button 2 cancels.
    std::vector<int> sounds;
    // The wParam of each music request. Entering the title asks for 0.
    std::vector<int> bgm;
    // Which file requests were posted: WM_GAME_LOADSTAGE or WM_GAME_LOADREPLAY.
    std::vector<UINT> dialogs;
    int closes = 0;
    int answer = 0;  // the result of a file request
};
// A global because MainProc is a plain window procedure. It is reset in SetUp and again before
// each case or tap whose requests are counted.
Requests g_req;

// Records every request the scene posts to the main window. A file request is answered on the
// spot: g_req.answer goes into RequestResultFlag before RequestDoneFlag is raised, so the result
// is already in place when the done flag is seen.
LRESULT MainProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) g_req.sounds.push_back(static_cast<int>(wParam));
    if (msg == WM_GAME_BGM) g_req.bgm.push_back(static_cast<int>(wParam));
    if (msg == WM_GAME_LOADSTAGE || msg == WM_GAME_LOADREPLAY) {
        g_req.dialogs.push_back(msg);
        RequestResultFlag = g_req.answer;
        RequestDoneFlag = 1;
    }
    if (msg == WM_CLOSE) ++g_req.closes;
    return 0;
}

class TitleSceneTest : public SceneRenderTest {
protected:
    // Saves the globals the tests change and restores them in TearDown. It puts the scene manager
    // in a known title state and enables all seven title items.
    void SetUp() override {
        SceneRenderTest::SetUp();
        g_req = Requests();
        // The scene's requests reach MainProc only through MainWindow, which is set to this bare
        // window.
        mainWindow = platform::CreateBareWindow(&MainProc);
        MainWindow = mainWindow;
        savedCursor = MenuCursor;
        savedSlots = SaveSlots;
        savedMap = WorldMap;
        savedRankings = SceneManager.rankingsOn;
        savedLastBgm[0] = SceneManager.lastBgm;
        savedLastBgm[1] = SceneManager.lastBgmLoop;
        // The music values are saved above and then cleared. The first test clears lastBgm again
        // for each case before expecting exactly one music request.
        SceneManager.lastBgm = SceneManager.lastBgmLoop = 0;
        // A fade length of 10 gives the 11-frame fade-in and fade-out that EnterMenu and
        // FramesUntilSwitch count.
        SceneManager.fadeLength = 10;
        SceneManager.gameMode = 0;
        // saveMode 9 and next -1 are values no action writes, so the mode test can tell which
        // actions set them. Options and quit keep 9.
        SceneManager.saveMode = 9;
        SceneManager.next = -1;
        SceneManager.current = kSceneTitle;
        SceneManager.previous = kSceneOption;
        SystemData.m_vSysBgm = {2, 3, 4, 5};
        SystemData.m_bbSysBgmLoop = {1, 1, 1, 1};
        SystemData.m_nChallengeWorlds = 3;
        SystemData.m_vLives = {5, 6, 4, 9};
        SystemData.m_vInfiniteLives = {0, 0, 0, 0};
        SystemData.m_bNewGameChoosesFile = 0;
        SystemData.m_bTitlePicture = 0;
        // Modes 0 and 2 have rankings on, and modes 1 and 3 have them off. The mode test expects
        // rankingsOn to follow the mode at index saveMode: new game and continue use 0 (on),
        // challenge 1 (off), free 2 (on) and replay 3 (off).
        for (int m = 0; m < 4; ++m) SystemData.m_vModes[static_cast<std::size_t>(m)].m_bRanking = m % 2 == 0;
        Enable({1, 1, 1, 1, 1, 1, 1});
        // One input device, read as InputVec[0] by Frame.
        InputVec.assign(1, cInput());
        SaveData.Reset(0);
        std::filesystem::create_directories("user_data/story");
        std::filesystem::create_directories("user_data/challenge");
    }
    // Destroys the scene first, then restores the saved globals. Queued messages are removed
    // without being dispatched, and MainWindow is cleared before its window is destroyed.
    void TearDown() override {
        scene.reset();
        MenuCursor = savedCursor;
        SaveSlots = savedSlots;
        WorldMap = savedMap;
        SceneManager.rankingsOn = savedRankings;
        SceneManager.lastBgm = savedLastBgm[0];
        SceneManager.lastBgmLoop = savedLastBgm[1];
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        MainWindow = nullptr;
        DestroyWindow(mainWindow);
        SceneRenderTest::TearDown();
    }

    static void Enable(const std::vector<int>& flags) {
        // Only the first flags.size() items are set, and the rest keep their values.
        for (std::size_t i = 0; i < flags.size(); ++i) SystemData.m_vTitleMenu[i].m_bEnabled = flags[i];
    }
    // One frame with the given input, then the posted messages handled.
    void Frame(int buttons = 0, int directions = 0) {
        // The 16-bit button and direction words of device 0 are set for this one frame. Posted
        // messages are dispatched after the frame so MainProc has recorded them before the test
        // reads g_req.
        InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons);
        InputVec[0].m_nDirections = static_cast<std::int16_t>(directions);
        scene->Frame();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // A press followed by a frame without input, as a player taps a key.
    void Tap(int buttons, int directions = 0) {
        Frame(buttons, directions);
        // The empty frame releases the keys, so a following Tap with the same keys counts as a new
        // press.
        Frame();
    }
    // Frames until the menu runs (the fade-in takes 11).
    int EnterMenu() {
        // Gives up after 100 frames and returns -1, so a scene that never reaches the menu fails
        // the assertion instead of looping forever.
        for (int frame = 1; frame <= 100; ++frame) {
            Frame();
            if (scene->m_nState == cTitleScene::kStateMenu) return frame;
        }
        return -1;
    }
    // Frames until the scene manager's current scene changes.
    int FramesUntilSwitch() {
        for (int frame = 1; frame <= 100; ++frame) {
            Frame();
            if (SceneManager.current != kSceneTitle) return frame;
        }
        return -1;
    }
    // Story slots 0..count-1 saved (used) with the score of their number.
    static void SaveSlotsUpTo(int count) {
        // SaveSlot writes from the global SaveData, so it is overwritten for each slot and
        // restored afterwards. Slot n holds score 100 + n.
        cSaveData keep = SaveData;
        for (int n = 0; n < count; ++n) {
            SaveData.Reset(0);
            SaveData.m_nScore = 100 + n;
            ASSERT_EQ(SaveData.SaveSlot(n), 1);
        }
        SaveData = keep;
    }
    // The row of the innermost cursor level: the title item, or the slot in the slot list.
    int Row() const { return MenuCursor.Current()->row; }

    testing_support::TempDir dir;
    SavedGlobals saved;
    HWND mainWindow = nullptr;
    cMenuCursor savedCursor;
    std::vector<cSaveSlotInfo> savedSlots;
    cWorldMapData savedMap;
    int savedRankings = 0;
    int savedLastBgm[2] = {};
    // A fresh scene for each test. Tests with several cases replace it for each case.
    std::unique_ptr<cTitleScene> scene = std::make_unique<cTitleScene>();
};

}  // namespace

TEST_P(TitleSceneTest, EnterShowsTheEnabledModesAndPlacesTheCursor) {
    struct Case {
        const char* name;
        std::vector<int> enabled;
        int gameMode, freeStart;
        std::vector<int> items;
        int row;
    };
    // Items are the enabled modes in order, and the row is gameMode's place among them. A hidden
    // mode 3 among four items is taken as row 3 (mode 6). A hidden mode 5 lies past the list and
    // gives row 0. With nothing enabled, item 0 alone is shown. A boot-stage return with mode 3
    // starts at row 0 and clears both flags.
    const Case cases[] = {
        {"all, first", {1, 1, 1, 1, 1, 1, 1}, 0, 0, {0, 1, 2, 3, 4, 5, 6}, 0},
        {"all, last mode", {1, 1, 1, 1, 1, 1, 1}, 4, 0, {0, 1, 2, 3, 4, 5, 6}, 4},
        {"some, shown mode", {1, 0, 1, 0, 1, 0, 1}, 4, 0, {0, 2, 4, 6}, 2},
        {"some, hidden mode as row", {1, 0, 1, 0, 1, 0, 1}, 3, 0, {0, 2, 4, 6}, 3},
        {"some, hidden mode past the list", {1, 0, 1, 0, 1, 0, 1}, 5, 0, {0, 2, 4, 6}, 0},
        {"none enabled", {0, 0, 0, 0, 0, 0, 0}, 2, 0, {0}, 0},
        {"back from a boot stage", {1, 1, 1, 1, 1, 1, 1}, 3, 1, {0, 1, 2, 3, 4, 5, 6}, 0},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<cTitleScene>();
        engine::ResetFadeAngles();
        g_req = Requests();
        SceneManager.lastBgm = 0;
        Enable(c.enabled);
        SceneManager.gameMode = c.gameMode;
        FreeStageStartFlag = c.freeStart;
        StageFromFileFlag = c.freeStart;
        ASSERT_EQ(EnterMenu(), 11) << c.name;
        // One frame runs in the menu state before the cursor is read. For row 3, y is 240 + 32 x 3
        // = 336, and x is the text menu's 192.
        Frame();
        EXPECT_EQ(scene->ShownItems(), c.items) << c.name;
        EXPECT_EQ(scene->ItemCount(), static_cast<int>(c.items.size())) << c.name;
        EXPECT_EQ(Row(), c.row) << c.name;
        EXPECT_EQ(MenuCursor.Current()->x, 192) << c.name;
        EXPECT_EQ(MenuCursor.Current()->y, 240 + 32 * c.row) << c.name;
        EXPECT_EQ(FreeStageStartFlag.load(), 0) << c.name;
        EXPECT_EQ(StageFromFileFlag.load(), 0) << c.name;
        // The title music: system slot 0.
        EXPECT_EQ(g_req.bgm, std::vector<int>{0}) << c.name;
        EXPECT_EQ(StopFlag.load(), 0) << c.name;
    }
}

// Items 0, 2 and 4 are shown. Up from row 0 wraps to row 2, and two downs go 2 → 0 → 1, the row at
// y 272, which holds mode 2.
TEST_P(TitleSceneTest, TheCursorWrapsAroundTheShownItems) {
    Enable({1, 0, 1, 0, 1, 0, 0});
    ASSERT_GT(EnterMenu(), 0);
    Tap(0, kUp);
    EXPECT_EQ(Row(), 2);
    Tap(0, kDown);
    Tap(0, kDown);
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(MenuCursor.Current()->y, 272);
    // The item under the cursor is mode 2.
    Tap(1);
    EXPECT_EQ(SceneManager.gameMode, 2);
}

// Two items whose longest text is 5 characters give a panel 5 x 32 + 34 = 194 wide and 2 x 32 + 2
// = 66 high.
TEST_P(TitleSceneTest, ThePanelFitsTheItemsAndIsDrawnAgainWhenLost) {
    // Text items: the longest text in characters x 32 + 34 wide.
    Enable({1, 0, 0, 1, 0, 0, 0});  // "はじめから" (5), "フリー" (3)
    ASSERT_GT(EnterMenu(), 0);
    ASSERT_NE(cTitleScene::Panel(), nullptr);
    EXPECT_EQ(cTitleScene::Panel()->nWidth, 5 * 32 + 34);
    EXPECT_EQ(cTitleScene::Panel()->nHeight, 2 * 32 + 2);
    EXPECT_EQ(scene->MenuX(), 192);

    // From bmp\GameMode.bmp: one 32-dot strip per mode, at y = mode x 32.
    PictureList[49].nWidth = 96;
    PictureList[49].nHeight = 7 * 32;
    SystemData.m_bTitlePicture = 1;
    Enable({0, 1, 0, 0, 1, 0, 1});
    scene = std::make_unique<cTitleScene>();
    engine::ResetFadeAngles();
    ASSERT_GT(EnterMenu(), 0);
    DDSURFACEDATA* panel = cTitleScene::Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nWidth, 96 + 32);
    EXPECT_EQ(panel->nHeight, 3 * 32 + 2);
    EXPECT_EQ(scene->MenuX(), 288 - 48);
    Frame();
    EXPECT_EQ(MenuCursor.Current()->x, 240);

    // Marks in the strips of modes 1, 4 and 6; the panel, lost, is redrawn
    // from the picture before it is shown again.
    const std::uint32_t marks[7] = {0, 0xFF102030u, 0, 0, 0xFF405060u, 0, 0xFF708090u};
    // Each mark is at dot (3, 5) of its mode's strip. After the redraw, row i of the panel must
    // show it at (32 + 3, 32 x i + 5), since the strips are drawn 32 dots into the panel.
    for (int mode : {1, 4, 6}) SetPixelAt(&UserSurfaces[49], 3, mode * 32 + 5, marks[mode]);
    panel->bLost = 1;
    Frame();
    EXPECT_EQ(panel->bLost, 0);
    const int items[3] = {1, 4, 6};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PixelAt(panel, 32 + 3, 32 * i + 5), PixelAt(&UserSurfaces[49], 3, items[i] * 32 + 5)) << i;
    // Rows 0 and 1 hold different marks, so this shows each row came from its own strip rather
    // than one strip drawn twice.
    EXPECT_NE(PixelAt(panel, 35, 5), PixelAt(panel, 35, 37));
}

// Picture 48 is the title picture and picture 50 holds the cursors. The marks are set after entry,
// so the frames of the taps below must draw the picture again.
TEST_P(TitleSceneTest, TheMenuAndTheSlotListAreDrawnOverTheTitlePicture) {
    // Marks: the title picture, the large cursor at (0, 0) and the small one
    // at (64, 0) of the accessory picture.
    PictureList[48].nWidth = 640;
    PictureList[48].nHeight = 480;
    PictureList[50].nWidth = 128;
    ASSERT_GT(EnterMenu(), 0);
    const std::uint32_t title = 0xFF123456u, large = 0xFF00FF00u, small = 0xFF0000FFu;
    SetPixelAt(&UserSurfaces[48], 100, 100, title);
    SetPixelAt(&UserSurfaces[50], 5, 6, large);
    SetPixelAt(&UserSurfaces[50], 64 + 3, 4, small);
    // Row 1 puts the large cursor at (192, 272), so its dot (5, 6) lands at (197, 278).
    Tap(0, kDown);
    EXPECT_EQ(PixelAt(&BackBuffer, 100, 100), title);
    // The large cursor on row 1 of the menu.
    EXPECT_EQ(PixelAt(&BackBuffer, 192 + 5, 272 + 6), large);

    // Two downs reach slot row 2 at y 160 + 2 x 16 = 192. The small cursor's dot (3, 4) then lands
    // at (163, 196), while the title picture stays beneath.
    Tap(1);  // "つづきから": the slot list
    Tap(0, kDown);
    Tap(0, kDown);
    EXPECT_EQ(PixelAt(&BackBuffer, 100, 100), title);
    EXPECT_EQ(PixelAt(&BackBuffer, 160 + 3, 160 + 32 + 4), small);
}

TEST_P(TitleSceneTest, EachModeDoesItsActionWithItsSaveModeAndRankingSwitch) {
    struct Case {
        const char* name;
        int mode, answer;
        int state, next, saveMode, rankings;
        std::vector<UINT> dialogs;
        int closes;
    };
    // With every item enabled the row equals the mode, which is why a cancelled dialog expects
    // Row() == mode. Quit stays in the menu but posts one WM_CLOSE.
    const Case cases[] = {
        {"new game", 0, 0, cTitleScene::kStateNewGame, -1, 0, 1, {}, 0},
        {"continue", 1, 0, cTitleScene::kStateContinue, -1, 0, 1, {}, 0},
        {"challenge", 2, 0, cTitleScene::kStateLeave, kSceneStageSelect, 1, 0, {}, 0},
        {"free, chosen", 3, 1, cTitleScene::kStateLeave, kSceneStage, 2, 1, {WM_GAME_LOADSTAGE}, 0},
        {"free, cancelled", 3, 0, cTitleScene::kStateMenu, -1, 2, 1, {WM_GAME_LOADSTAGE}, 0},
        {"replay, chosen", 4, 1, cTitleScene::kStateLeave, kSceneStage, 3, 0, {WM_GAME_LOADREPLAY}, 0},
        {"replay, cancelled", 4, 0, cTitleScene::kStateMenu, -1, 3, 0, {WM_GAME_LOADREPLAY}, 0},
        {"options", 5, 0, cTitleScene::kStateLeave, kSceneOption, 9, -5, {}, 0},
        {"quit", 6, 0, cTitleScene::kStateMenu, -1, 9, -5, {}, 1},
    };
    // Makes new game open its own slot list, as continue does, instead of starting at once.
    SystemData.m_bNewGameChoosesFile = 1;
    for (const Case& c : cases) {
        scene = std::make_unique<cTitleScene>();
        engine::ResetFadeAngles();
        ResetMenuCursor(MenuCursor);
        SceneManager.gameMode = c.mode;
        SceneManager.saveMode = 9;
        // -5 matches no ranking flag, so options and quit leaving it unchanged shows they do not
        // touch the switch.
        SceneManager.rankingsOn = -5;
        SceneManager.next = -1;
        SceneManager.current = kSceneTitle;
        ASSERT_GT(EnterMenu(), 0) << c.name;
        // Cleared after entry so only the tap's requests are counted. The answer is the dialog
        // result MainProc returns.
        g_req = Requests();
        g_req.answer = c.answer;
        Tap(1);
        EXPECT_EQ(g_req.sounds.front(), 1) << c.name;
        EXPECT_EQ(SceneManager.gameMode, c.mode) << c.name;
        EXPECT_EQ(scene->m_nState, c.state) << c.name;
        EXPECT_EQ(SceneManager.next, c.next) << c.name;
        EXPECT_EQ(SceneManager.saveMode, c.saveMode) << c.name;
        EXPECT_EQ(SceneManager.rankingsOn, c.rankings) << c.name;
        EXPECT_EQ(g_req.dialogs, c.dialogs) << c.name;
        EXPECT_EQ(g_req.closes, c.closes) << c.name;
        if (c.state == cTitleScene::kStateMenu) {
            // Still the menu, with the cursor on the same item.
            EXPECT_EQ(Row(), c.mode) << c.name;
            EXPECT_EQ(MenuCursor.Depth(), 1u) << c.name;
        }
        if (c.state == cTitleScene::kStateNewGame || c.state == cTitleScene::kStateContinue) {
            EXPECT_EQ(MenuCursor.Depth(), 2u) << c.name;  // the slot list's own state
        }
        if (c.next >= 0) {
            // The fade-out takes 11 frames; the tap ran the first.
            EXPECT_EQ(FramesUntilSwitch(), 10) << c.name;
            EXPECT_EQ(SceneManager.current, c.next) << c.name;
            EXPECT_EQ(SceneManager.previous, kSceneTitle) << c.name;
            EXPECT_EQ(MenuCursor.Depth(), 1u) << c.name;
            EXPECT_EQ(Row(), 0) << c.name;
        }
    }
}

TEST_P(TitleSceneTest, ChallengeLoadsItsProgressOrStartsAFreshOne) {
    // Saved challenge progress with finite lives.
    SaveData.Reset(2);
    SaveData.m_nScore = 777;
    SaveData.m_nLives = 2;
    ASSERT_EQ(SaveData.Save(kChallengeFile), 1);
    SaveData.Reset(0);
    SaveData.m_nScore = 5;
    SceneManager.gameMode = 2;
    ASSERT_GT(EnterMenu(), 0);
    Tap(1);
    EXPECT_EQ(SaveData.m_nScore, 777);
    EXPECT_EQ(SaveData.m_vStages.size(), 3u);  // kept within the project's world count

    // Without the file: fresh progress for three worlds.
    ASSERT_TRUE(std::filesystem::remove("user_data/challenge/Challenge.dat"));
    scene = std::make_unique<cTitleScene>();
    engine::ResetFadeAngles();
    SaveData.m_nScore = 5;
    ASSERT_GT(EnterMenu(), 0);
    Tap(1);
    EXPECT_EQ(SaveData.m_nScore, 0);
    EXPECT_EQ(SaveData.m_vStages.size(), 3u);
    EXPECT_EQ(SaveData.m_nSlot, -1);
    EXPECT_EQ(SceneManager.next, kSceneStageSelect);
}

// Without a slot choice, new game leaves at once for the world map. The map start (3, 6) becomes
// the progress position.
TEST_P(TitleSceneTest, NewGameWithoutSlotChoiceResetsTheProgressForTheWorldMap) {
    WorldMap.SetSize(10, 8);
    WorldMap.m_nStartX = 3;
    WorldMap.m_nStartY = 6;
    struct Case {
        int infinite, initial;
        int startLives, lives;
    };
    // The lives in play are the starting lives less one, so 5 gives 4 and 1 gives 0. With infinite
    // lives both are 999999. The initial value comes from the first entry of m_vLives.
    const Case cases[] = {{0, 5, 5, 4}, {0, 1, 1, 0}, {1, 5, 999999, 999999}};
    for (const Case& c : cases) {
        scene = std::make_unique<cTitleScene>();
        engine::ResetFadeAngles();
        ResetMenuCursor(MenuCursor);
        SceneManager.current = kSceneTitle;
        SystemData.m_vInfiniteLives = {c.infinite, 0, 0, 0};
        SystemData.m_vLives = {c.initial, 7, 7, 7};
        SaveData.Reset(0);
        // Values other than the fresh ones, so the checks below show the progress was reset. The
        // slot becomes -1 and auto-save is off.
        SaveData.m_nScore = 900;
        SaveData.m_vCommon[3] = 8;
        SaveData.m_nSlot = 4;
        SceneManager.gameMode = 0;
        ASSERT_GT(EnterMenu(), 0);
        Tap(1);
        EXPECT_EQ(SceneManager.next, kSceneWorldMap);
        EXPECT_EQ(scene->m_nState, cTitleScene::kStateLeave);
        EXPECT_EQ(SaveData.m_nStartLives, c.startLives);
        EXPECT_EQ(SaveData.m_nLives, c.lives);
        EXPECT_EQ(SaveData.m_nMapX, 3);
        EXPECT_EQ(SaveData.m_nMapY, 6);
        EXPECT_EQ(SaveData.m_nScore, 0);
        EXPECT_EQ(SaveData.m_vCommon[3], 0);
        EXPECT_EQ(SaveData.m_nSlot, -1);
        EXPECT_EQ(SaveData.m_bAutoSave, 0);
        EXPECT_EQ(SaveData.m_vStages.size(), 3u);
        // The frame after the press chose the world map: all 11 frames of
        // the fade-out are still to come.
        EXPECT_EQ(FramesUntilSwitch(), 11);
        EXPECT_EQ(SceneManager.current, kSceneWorldMap);
    }
}

TEST_P(TitleSceneTest, NewGameInAChosenSlotRefusesUsedSlots) {
    SystemData.m_bNewGameChoosesFile = 1;
    // Slots 0 and 1 are used. The list starts at (160, 160), and its rows are 16 dots apart.
    SaveSlotsUpTo(2);
    ASSERT_GT(EnterMenu(), 0);
    Tap(1);
    ASSERT_EQ(scene->m_nState, cTitleScene::kStateNewGame);
    EXPECT_EQ(scene->VisibleRows(), 10);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(MenuCursor.Current()->x, 160);
    EXPECT_EQ(MenuCursor.Current()->y, 160);

    g_req = Requests();
    Tap(1);  // slot 1 is used
    Tap(0, kDown);
    Tap(1);  // slot 2 is used
    EXPECT_EQ(g_req.sounds, (std::vector<int>{3, 3}));
    EXPECT_EQ(scene->m_nState, cTitleScene::kStateNewGame);

    // Row 2 is free. Choosing it sets the slot and turns on auto-save, and score 50 is reset to 0.
    // No file is written yet: Story03.dat, the file for slot 2, does not exist, and slot 0's
    // Story01.dat remains.
    Tap(0, kDown);
    EXPECT_EQ(MenuCursor.Current()->y, 160 + 2 * 16);
    SaveData.m_nScore = 50;
    Tap(1);
    EXPECT_EQ(g_req.sounds, (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(SaveData.m_nSlot, 2);
    EXPECT_EQ(SaveData.m_bAutoSave, 1);
    EXPECT_EQ(SaveData.m_nScore, 0);
    EXPECT_EQ(SceneManager.next, kSceneWorldMap);
    EXPECT_EQ(FramesUntilSwitch(), 10);
    // No slot file was written or removed by choosing it.
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story03.dat"));
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story01.dat"));
}

TEST_P(TitleSceneTest, WithEverySlotUsedOnlyCancelLeavesTheNewGameList) {
    SystemData.m_bNewGameChoosesFile = 1;
    // Every slot is used, so each confirm below is refused with sound 3. That covers row 0, row 14
    // after fourteen downs and a row one page further on. The slot stays -1.
    SaveSlotsUpTo(kSaveSlotCount);
    SceneManager.gameMode = 0;
    ASSERT_GT(EnterMenu(), 0);
    Tap(1);
    g_req = Requests();
    Tap(1);
    for (int i = 0; i < 14; ++i) Tap(0, kDown);
    Tap(1);
    Tap(0, kRight);
    Tap(1);
    EXPECT_EQ(g_req.sounds, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(scene->m_nState, cTitleScene::kStateNewGame);
    EXPECT_EQ(SaveData.m_nSlot, -1);

    // Button 2 cancels with sound 2 and returns to a one-level menu. After one frame the cursor is
    // on row 0 at y 240.
    Tap(2);
    EXPECT_EQ(g_req.sounds.back(), 2);
    EXPECT_EQ(scene->m_nState, cTitleScene::kStateMenu);
    EXPECT_EQ(MenuCursor.Depth(), 1u);
    Frame();
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(MenuCursor.Current()->y, 240);
}

TEST_P(TitleSceneTest, TheSlotListShowsTenRowsAndScrolls) {
    ASSERT_EQ(SaveSlots.size(), 99u);
    SceneManager.gameMode = 1;
    ASSERT_GT(EnterMenu(), 0);
    Tap(1);
    ASSERT_EQ(scene->m_nState, cTitleScene::kStateContinue);
    struct Step {
        int directions;
        int row, top, y;
    };
    // The slot y is 160 + 16 x (row - top). Row 10 with top 9 gives 176, and row 20 with top 18
    // gives 192. The top moves only when the cursor leaves the ten visible rows.
    const Step steps[] = {
        {kUp, 0, 0, 160},            // no wrap at the top
        {kDown, 1, 0, 176},
        {kRight, 10, 9, 176},        // a page: 9 rows
        {kDown, 11, 9, 192},
        {kRight, 20, 18, 192},
        {kUp, 19, 18, 176},
        {kUp, 18, 18, 160},
        {kUp, 17, 17, 160},          // scrolls up with the cursor
    };
    for (const Step& s : steps) {
        Tap(0, s.directions);
        EXPECT_EQ(Row(), s.row) << s.directions;
        EXPECT_EQ(scene->ListTop(), s.top) << s.directions;
        EXPECT_EQ(MenuCursor.Current()->y, s.y) << s.directions;
        EXPECT_EQ(scene->VisibleRows(), 10);
    }
    // Twenty pages from row 17 stop at the last of the 99 slots, 98. The top stops at 89 = 98 - 9,
    // so that slot is the tenth row shown.
    for (int i = 0; i < 20; ++i) Tap(0, kRight);
    EXPECT_EQ(Row(), 98);
    EXPECT_EQ(scene->ListTop(), 89);
}

// m_bInStage as saved decides the destination: 0 goes to the world map and 1 to the stage.
TEST_P(TitleSceneTest, ContinueLoadsAUsedSlotAndGoesWhereItWasSaved) {
    struct Case {
        const char* name;
        int inStage, next;
    };
    const Case cases[] = {{"on the map", 0, kSceneWorldMap}, {"inside a stage", 1, kSceneStage}};
    for (const Case& c : cases) {
        scene = std::make_unique<cTitleScene>();
        engine::ResetFadeAngles();
        ResetMenuCursor(MenuCursor);
        SceneManager.current = kSceneTitle;
        // Slot 3 (Story04.dat) saved by the test; slots 0 to 2 empty.
        for (int n = 0; n < 4; ++n) std::filesystem::remove("user_data/story/Story0" + std::to_string(n + 1) + ".dat");
        SaveData.Reset(0);
        SaveData.m_nScore = 4321;
        SaveData.m_nLives = 2;
        SaveData.m_bInStage = c.inStage;
        ASSERT_EQ(SaveData.SaveSlot(3), 1);
        SaveData.Reset(0);

        SceneManager.gameMode = 1;
        ASSERT_GT(EnterMenu(), 0) << c.name;
        Tap(1);
        g_req = Requests();
        Tap(1);  // slot 0: empty
        EXPECT_EQ(g_req.sounds, std::vector<int>{3}) << c.name;
        EXPECT_EQ(SaveData.m_nScore, 0) << c.name;
        // Three downs reach slot 3. Loading it restores score 4321 and 2 lives over the reset
        // progress.
        for (int i = 0; i < 3; ++i) Tap(0, kDown);
        Tap(1);
        EXPECT_EQ(g_req.sounds, (std::vector<int>{3, 1})) << c.name;
        EXPECT_EQ(SaveData.m_nScore, 4321) << c.name;
        EXPECT_EQ(SaveData.m_nLives, 2) << c.name;
        EXPECT_EQ(SceneManager.next, c.next) << c.name;
        EXPECT_EQ(FramesUntilSwitch(), 10) << c.name;
        EXPECT_EQ(SceneManager.current, c.next) << c.name;
    }
}

// Slot 0's file is cut to half its size. Continue refuses it with sound 3 and leaves SaveData as
// it was (score 12). Button 2 returns to the menu on the continue row, 1.
TEST_P(TitleSceneTest, ADamagedSlotCannotBeContinued) {
    SaveSlotsUpTo(1);
    std::vector<unsigned char> bytes = testing_support::ReadBytes("user_data/story/Story01.dat");
    bytes.resize(bytes.size() / 2);
    testing_support::WriteBytes("user_data/story/Story01.dat", bytes);
    SaveData.m_nScore = 12;
    SceneManager.gameMode = 1;
    ASSERT_GT(EnterMenu(), 0);
    Tap(1);
    g_req = Requests();
    Tap(1);
    EXPECT_EQ(g_req.sounds, std::vector<int>{3});
    EXPECT_EQ(SaveData.m_nScore, 12);
    EXPECT_EQ(scene->m_nState, cTitleScene::kStateContinue);
    Tap(2);
    EXPECT_EQ(scene->m_nState, cTitleScene::kStateMenu);
    EXPECT_EQ(Row(), 1);
}

// Every title test runs once for each of back ends 0 and 1, named by BackEnd.
INSTANTIATE_TEST_SUITE_P(BackEnds, TitleSceneTest, ::testing::Values(0, 1), BackEnd);
