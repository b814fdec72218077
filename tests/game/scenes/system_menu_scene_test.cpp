/*
 * Drives the system menu scene frame by frame through the menu fixture. Reaching the menu takes 11
 * frames, and taps move the shared MenuCursor, whose depth and row the tests read beside the
 * scene's state and sub-state. SetUp puts a picture with a 16x16 cursor mark into picture list
 * slot 50, makes magenta transparent, arrives from the world map and enables all four world-map
 * menu entries. The tests cover the shown entries, cursor drawing, saving into slots, auto-save,
 * failed saves, leaving for the title or the world map, and window sizes, on back ends 0 and 1.
 */
#include "game/scenes/system_menu_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "menu_scene_fixture.h"

using namespace menu_test;
using render_test::Picture;

namespace {

class SystemMenuTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        // The transparent key matches the picture's 0xFF00FF background, so only the mark square
        // draws.
        DDSetTransmit(255, 0, 255);
        Picture marks{128, 128, std::vector<std::uint32_t>(128 * 128, 0xFF00FF)};
        // The mark fills x 64..79 and y 0..15 of the picture.
        for (int y = 0; y < 16; ++y)
            for (int x = 64; x < 80; ++x) marks.At(x, y) = kCursorColour;
        render_test::WritePicture("marks.bmp", marks, 24);
        // snprintf is bounded by the field's own size.
        std::snprintf(PictureList[50].szFileName, sizeof PictureList[50].szFileName, "marks.bmp");
        PictureList[50].nWidth = 128;
        PictureList[50].nHeight = 128;
        // Arriving from the world map is what button 2 and the back entry return to.
        SceneManager.previous = kSceneWorldMap;
        SceneManager.current = SceneManager.next = kSceneSystemMenu;
        for (auto& entry : SystemData.m_vWorldMapMenu) entry.m_bEnabled = 1;
    }
    void TearDown() override {
        // The scene is destroyed before the base fixture tears down the state it used.
        owned.reset();
        MenuSceneTest::TearDown();
    }

    // Eleven frames must pass from entry until the menu state.
    void ReachMenu() { ASSERT_EQ(FramesUntil(scene, cSystemMenuScene::kStateMenu), 11); }
    // Moves the top cursor state to row with taps of up or down.
    void ToRow(int row) {
        while (MenuCursor.Current()->row < row) Tap(scene, 0, kDirDown);
        while (MenuCursor.Current()->row > row) Tap(scene, 0, kDirUp);
    }
    // Masks off any top byte so colours compare as 24-bit values.
    static std::uint32_t Back(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    static constexpr std::uint32_t kCursorColour = 0x0000F0;
    std::unique_ptr<cSystemMenuScene> owned = std::make_unique<cSystemMenuScene>();
    // Bound to the scene made with the fixture; tests that make a new scene reach it through owned
    // instead.
    cSystemMenuScene& scene = *owned;
};

}  // namespace

TEST_P(SystemMenuTest, TheMenuShowsTheEnabledEntriesAndOpensTheirStates) {
    struct Case {
        std::vector<int> enabled;
        std::vector<std::int32_t> shown;
        int row;
        int state;
    };
    // Entry 0 saves, 1 is auto-save, 2 goes back and 3 asks about the title. With none enabled,
    // entry 0 is still shown. Row 1 of the shown {1,3} opens entry 3.
    const Case cases[] = {
        {{1, 1, 1, 1}, {0, 1, 2, 3}, 2, cSystemMenuScene::kStateBack},
        {{0, 1, 0, 1}, {1, 3}, 1, cSystemMenuScene::kStateConfirm},
        {{0, 1, 0, 1}, {1, 3}, 0, cSystemMenuScene::kStateAutoSave},
        {{0, 0, 0, 0}, {0}, 0, cSystemMenuScene::kStateSave},
    };
    for (const Case& c : cases) {
        owned = std::make_unique<cSystemMenuScene>();
        for (std::size_t i = 0; i < 4; ++i) SystemData.m_vWorldMapMenu[i].m_bEnabled = c.enabled[i];
        ASSERT_EQ(FramesUntil(*owned, cSystemMenuScene::kStateMenu), 11);
        EXPECT_EQ(owned->ShownEntries(), c.shown);
        while (MenuCursor.Current()->row < c.row) Tap(*owned, 0, kDirDown);
        // A frame with button 1 opens the entry under the cursor, pushing a second cursor state.
        Frame(*owned, 1);
        EXPECT_EQ(owned->m_nState, c.state) << c.row;
        EXPECT_EQ(MenuCursor.Depth(), 2u);
    }
}

TEST_P(SystemMenuTest, TheCursorIsDrawnAtItsRowOverColour16) {
    ReachMenu();
    Frame(scene);
    // The 16x16 mark spans (264,192) to (279,207), and rows are 16 dots apart.
    EXPECT_EQ(Back(264, 192), kCursorColour);
    EXPECT_EQ(Back(279, 207), kCursorColour);
    EXPECT_EQ(Back(263, 192), kBackColour);
    EXPECT_EQ(Back(600, 400), kBackColour);
    Tap(scene, 0, kDirDown);
    EXPECT_EQ(Back(264, 208), kCursorColour);
    EXPECT_EQ(Back(264, 192), kBackColour);
    // The rows wrap.
    Tap(scene, 0, kDirUp);
    Tap(scene, 0, kDirUp);
    EXPECT_EQ(MenuCursor.Current()->row, 3);
    EXPECT_EQ(Back(264, 240), kCursorColour);
}

TEST_P(SystemMenuTest, SavingIntoASlotMakesItCurrentAndReadsBackTheSame) {
    SaveData.m_nSlot = 0;
    SaveData.m_nMapX = 7;
    SaveData.m_nMapY = 4;
    SaveData.m_vCommon[10] = 1234;
    ReachMenu();
    Tap(scene, 1);
    ASSERT_EQ(scene.m_nState, cSystemMenuScene::kStateSave);
    // The cursor opens on the current slot, 0 here.
    EXPECT_EQ(MenuCursor.Current()->row, 0) << "the current slot";
    EXPECT_EQ(scene.VisibleRows(), 10);
    ToRow(2);

    // Button 2 in the question returns to the slot list.
    Tap(scene, 1);
    EXPECT_EQ(MenuCursor.Current()->row, 1) << "cancel preselected";
    Tap(scene, 2);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateSave);
    EXPECT_EQ(MenuCursor.Current()->row, 2);
    // Files count from 1, so slot 2 is Story03.dat.
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story03.dat"));
    // So does choosing not to save.
    Tap(scene, 1);
    Tap(scene, 1);
    EXPECT_EQ(MenuCursor.Current()->row, 2);
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story03.dat"));

    // Open the question again, move up to yes and confirm: slot 2 becomes current and is marked
    // used.
    Tap(scene, 1);
    Tap(scene, 0, kDirUp);
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateSave);
    EXPECT_EQ(MenuCursor.Current()->row, 2) << "the slot list stays open";
    EXPECT_EQ(SaveData.m_nSlot, 2);
    EXPECT_EQ(SaveSlots[2].m_bUsed, 1);
    ASSERT_TRUE(std::filesystem::exists("user_data/story/Story03.dat"));
    EXPECT_TRUE(Boxes().empty());

    cSaveData loaded;
    loaded.Reset(0);
    ASSERT_EQ(loaded.LoadSlot(2), 1);
    EXPECT_EQ(loaded.m_nMapX, 7);
    EXPECT_EQ(loaded.m_nMapY, 4);
    EXPECT_EQ(loaded.m_nSlot, 2);
    EXPECT_EQ(loaded.m_vCommon[10], 1234);
    ASSERT_EQ(loaded.Save("copy.dat"), 1);
    // Saving the loaded data again gives identical bytes, so the slot file reads back exactly.
    EXPECT_EQ(testing_support::ReadBytes("copy.dat"), testing_support::ReadBytes("user_data/story/Story03.dat"));

    // Button 2 leaves the slot list, pops back to one cursor level and lands on row 0.
    Tap(scene, 2);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateMenu);
    EXPECT_EQ(MenuCursor.Depth(), 1u);
    EXPECT_EQ(MenuCursor.Current()->row, 0);
}

TEST_P(SystemMenuTest, AutoSaveNeedsASlotAndSavesAtOnceWhenSwitchedOn) {
    ReachMenu();
    // No slot yet: the notice, and auto-save stays off.
    ToRow(1);
    // Without a slot, sub-state 2 shows the notice; dismissing it leaves auto-save off and the
    // cursor on its row.
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateAutoSave);
    EXPECT_EQ(scene.m_nSubState, 2);
    Tap(scene, 0, kDirUp);
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateMenu);
    EXPECT_EQ(SaveData.m_bAutoSave, 0);
    EXPECT_EQ(MenuCursor.Current()->row, 1);

    SaveData.m_nSlot = 4;
    // With a slot, sub-state 1 asks on or off, preselecting the current setting: off on row 1, on
    // on row 0.
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nSubState, 1);
    EXPECT_EQ(MenuCursor.Current()->row, 1) << "off";
    Tap(scene, 0, kDirUp);
    // Switching on saves at once into slot 4's file, Story05.dat.
    Tap(scene, 1);
    EXPECT_EQ(SaveData.m_bAutoSave, 1);
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story05.dat"));
    EXPECT_EQ(SaveSlots[4].m_bUsed, 1);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateMenu);

    Tap(scene, 1);
    EXPECT_EQ(MenuCursor.Current()->row, 0) << "on";
    // Button 2 keeps the setting; choosing row 1 then turns it off.
    Tap(scene, 2);
    EXPECT_EQ(SaveData.m_bAutoSave, 1);
    Tap(scene, 1);
    Tap(scene, 0, kDirDown);
    Tap(scene, 1);
    EXPECT_EQ(SaveData.m_bAutoSave, 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(SystemMenuTest, FailedSavesAreReportedAndChangeNothing) {
    std::filesystem::remove_all("user_data/story");
    // A file where the folder should be makes every save fail.
    testing_support::WriteBytes("user_data/story", {1});  // a file where the folder belongs
    SaveData.m_nSlot = -1;
    ReachMenu();
    Tap(scene, 1);
    Tap(scene, 1);
    Tap(scene, 0, kDirUp);
    Tap(scene, 1);
    // Saving into slot row 0 reports Story01.dat's path and changes neither the current slot nor
    // slot 0's used mark.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"user_data\\story\\Story01.dat の保存に失敗しました！"});
    EXPECT_EQ(SaveData.m_nSlot, -1);
    EXPECT_EQ(SaveSlots[0].m_bUsed, 0);
    Tap(scene, 2);

    platform::ClearShownMessageBoxes();
    SaveData.m_nSlot = 1;
    ToRow(1);
    // Turning auto-save on with slot 1 fails the same way, leaves it off, returns to the menu and
    // does not raise the stop flag.
    Tap(scene, 1);
    Tap(scene, 0, kDirUp);
    Tap(scene, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"user_data\\story\\Story02.dat の保存に失敗しました！"});
    EXPECT_EQ(SaveData.m_bAutoSave, 0);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateMenu);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_P(SystemMenuTest, TheTitleIsReachedOnlyThroughTheQuestion) {
    ReachMenu();
    ToRow(3);
    Tap(scene, 1);
    ASSERT_EQ(scene.m_nState, cSystemMenuScene::kStateConfirm);
    // The question preselects cancel, and cancelling returns to row 3.
    EXPECT_EQ(MenuCursor.Current()->row, 1) << "cancel preselected";
    Tap(scene, 2);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateMenu);
    EXPECT_EQ(MenuCursor.Current()->row, 3);
    Tap(scene, 1);
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateMenu);

    Tap(scene, 1);
    Tap(scene, 0, kDirUp);
    // A frame with button 1 on yes switches to the leaving state and asks for the title scene.
    Frame(scene, 1);
    EXPECT_EQ(scene.m_nState, cSystemMenuScene::kStateLeave);
    EXPECT_EQ(SceneManager.next, kSceneTitle);
    EXPECT_GT(FramesUntilScene(scene, kSceneTitle), 0);
    EXPECT_EQ(SceneManager.previous, kSceneSystemMenu);
    // After leaving, the state is -1, so the next showing starts over at row 0.
    EXPECT_EQ(scene.m_nState, -1) << "it enters again when shown next";

    // Shown again, it starts over.
    SceneManager.current = kSceneSystemMenu;
    ReachMenu();
    EXPECT_EQ(MenuCursor.Current()->row, 0);
}

TEST_P(SystemMenuTest, ButtonTwoAndTheBackEntryReturnToTheWorldMap) {
    for (int viaEntry = 0; viaEntry < 2; ++viaEntry) {
        owned = std::make_unique<cSystemMenuScene>();
        SceneManager.current = SceneManager.next = kSceneSystemMenu;
        ASSERT_EQ(FramesUntil(*owned, cSystemMenuScene::kStateMenu), 11);
        // The back entry is two rows down; otherwise button 2 is pressed on row 0.
        if (viaEntry) {
            Tap(*owned, 0, kDirDown);
            Tap(*owned, 0, kDirDown);
        }
        Frame(*owned, viaEntry ? 1 : 2);
        // One more frame passes before the state reads as leaving.
        Frame(*owned);
        EXPECT_EQ(owned->m_nState, cSystemMenuScene::kStateLeave) << viaEntry;
        EXPECT_EQ(SceneManager.next, kSceneWorldMap);
        EXPECT_GT(FramesUntilScene(*owned, kSceneWorldMap), 0);
        EXPECT_EQ(SceneManager.previous, kSceneSystemMenu);
    }
}

TEST_P(SystemMenuTest, TheMenuWindowFitsTheShownEntriesAndTheTotalShowsAboveZero) {
    MenuFont menuFont;
    const char* texts[] = {"AB", "ABCD", "A", "ABC"};
    for (std::size_t i = 0; i < 4; ++i) SystemData.m_vWorldMapMenu[i].m_strText = texts[i];
    SystemData.m_vTerms[4] = "TS";
    SystemData.m_bStoryTotalScore = 1;
    SaveData.m_nBestTotal = 0;
    struct Case {
        std::vector<int> enabled;
        int w, h;
    };
    // One column more than the widest text, a row per entry.
    const Case cases[] = {{{1, 1, 1, 1}, 80, 64}, {{1, 0, 1, 0}, 48, 32}, {{0, 0, 1, 0}, 32, 16}};
    for (const Case& c : cases) {
        owned = std::make_unique<cSystemMenuScene>();
        engine::ResetFadeAngles();
        for (std::size_t i = 0; i < 4; ++i) SystemData.m_vWorldMapMenu[i].m_bEnabled = c.enabled[i];
        ASSERT_EQ(FramesUntil(*owned, cSystemMenuScene::kStateMenu), 11);
        Frame(*owned);
        ExpectWindowAt(264, 192, c.w, c.h, kBackColour, "menu");
    }
    // A total of 0 is not shown.
    EXPECT_EQ(Back(320, 270), kBackColour);
    SaveData.m_nBestTotal = 75;
    Frame(*owned);
    // "TS75" is four characters, 64 wide, so centring on 320 puts the window at x 288.
    ExpectWindowAt(288, 260, 64, 16, kBackColour, "total: \"TS75\" centred on 320");
    owned.reset();
}

// Runs every test for back ends 0 and 1, named by stage_test::BackEnd.
INSTANTIATE_TEST_SUITE_P(BackEnds, SystemMenuTest, ::testing::Values(0, 1), stage_test::BackEnd);
