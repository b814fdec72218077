/*
 * Tests for the world-map scene and the page rules it relies on. The free functions
 * TestWorldCondition, FindActivePage, IsCleared and MayPass are checked directly against a
 * cSaveData. WorldMapTest writes chip, icon, mark and background pictures whose cells each have
 * their own colour, so a dot read back from the map surface or the back buffer shows which cell it
 * was drawn from. Each scene test then drives frames through the menu fixture's Frame, Tap and
 * FramesUntil helpers, covering marker moves, rendering, entrances, stage loading errors,
 * auto-save, the system menu and the ranking panel. WorldMapTextTest adds a menu font so the label
 * and score windows can be measured.
 */
#include "game/scenes/world_map_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "menu_scene_fixture.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <memory>
#include <utility>

using namespace menu_test;
using render_test::Picture;

namespace {

// Builds an event page with m_nType set to kind and the condition fields set to the given values.
// condSwitch goes into m_nCondWorld. A page left at zero in every field holds in the cases below,
// as Page(2) does as a fallback.
cEdWorldEventPage Page(int kind, int condSwitch = 0, int condVar = 0, int compare = 0, int value = 0,
                       int score = 0) {
    cEdWorldEventPage page;
    page.m_nType = kind;
    page.m_nCondWorld = condSwitch;
    page.m_nCondVar = condVar;
    page.m_nCondCompare = compare;
    page.m_nCondValue = value;
    page.m_nCondScore = score;
    return page;
}

}  // namespace

// The cases map out each comparison kind between v and n. Kind 0 holds on equality. Kind 1 holds
// for 3 against 4 but not 4 against 4, and kind 4 holds for 5 against 4 but not 4 against 4. Kind
// 6 holds when n divides v, and kind 7 is its opposite. With n = 0, kind 6 always holds and kind 7
// never does. Kind 8 never holds.
TEST(WorldConditionTest, ComparesTheVariableByKind) {
    struct Case {
        int kind, v, n;
        bool holds;
    };
    // The last case pairs INT_MIN with -1 under kind 6 and expects true. A plain v % n would
    // overflow for that pair, so the check must return true without reaching that division.
    const Case cases[] = {
        {0, 3, 3, true},   {0, 3, 4, false},  {1, 3, 4, true},   {1, 4, 4, false}, {2, 4, 4, true},
        {2, 3, 4, false},  {3, 4, 4, true},   {3, 5, 4, false},  {4, 5, 4, true},  {4, 4, 4, false},
        {5, 3, 4, true},   {5, 4, 4, false},  {6, 9, 3, true},   {6, -9, 3, true}, {6, 10, 3, false},
        {6, 7, 0, true},   {6, 0, 0, true},   {7, 10, 3, true},  {7, -9, 3, false}, {7, 7, 0, false},
        {7, 0, 0, false},  {8, 0, 0, false},  {6, -2147483647 - 1, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestWorldCondition(c.kind, c.v, c.n), c.holds) << c.kind << " " << c.v << " " << c.n;
}

// The progress has switch 4 on, common variable 12 at 7 and a best total of 100. Pages are tried
// in order, and the first one whose switch, variable and score tests all pass is returned. The
// event itself may be null.
TEST(WorldConditionTest, TheFirstPageWhoseConditionsHoldIsActive) {
    cSaveData progress;
    progress.Reset(0);
    progress.m_vSwitches[4] = 1;
    progress.m_vCommon[12] = 7;
    progress.m_nBestTotal = 100;

    EXPECT_EQ(FindActivePage(nullptr, progress), nullptr);

    cEdWorldEvent event;
    event.m_vPages = {Page(0, 3), Page(1, 4), Page(2)};
    // Switch 3 is off; switch 4 is on: the second page wins over the third.
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // Variable 12 is 7. Page 0 asks for it to equal 8 and fails. Page 1 uses kind 2 against 7 and
    // holds, as 7 against 7 does in the kind table.
    event.m_vPages = {Page(0, 0, 12, 0, 8), Page(1, 0, 12, 2, 7), Page(2)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // Kind 7 with 0 never holds; kind 6 with 0 always does.
    event.m_vPages = {Page(0, 0, 12, 7, 0), Page(1, 0, 12, 6, 0)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // The total score must reach the minimum.
    event.m_vPages = {Page(0, 0, 0, 0, 0, 101), Page(1, 0, 0, 0, 0, 100)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // A variable number outside the list reads as 0; a switch outside it is off.
    event.m_vPages = {Page(0, 5000), Page(1, 0, 5000, 0, 0)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // Switch 3 is off, and kind 4 (greater than) fails for 7 against 7. No page holds, so the
    // result is null rather than a fallback page.
    event.m_vPages = {Page(0, 3), Page(1, 0, 12, 4, 7)};
    EXPECT_EQ(FindActivePage(&event, progress), nullptr);
}

// The world number names the switch that marks the stage cleared, so number 5 reads
// m_vSwitches[5]. MayPass holds when the stage is cleared or when m_bPassUncleared is set.
TEST(WorldConditionTest, ClearedAndPassable) {
    cSaveData progress;
    progress.Reset(0);
    cEdWorldEventPage page = Page(0);
    page.m_nWorldNumber = 5;
    EXPECT_FALSE(IsCleared(page, progress));
    EXPECT_FALSE(MayPass(page, progress));
    page.m_bPassUncleared = 1;
    EXPECT_TRUE(MayPass(page, progress));
    page.m_bPassUncleared = 0;
    progress.m_vSwitches[5] = 1;
    EXPECT_TRUE(IsCleared(page, progress));
    EXPECT_TRUE(MayPass(page, progress));
}

namespace {

// A menu-scene fixture with pictures written to disk. Picture slot 53 holds the chips, 54 the
// event icons and 50 the marks, and WorldMap names back.bmp as the background.
class WorldMapTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        // Magenta is the transparent key, the same value as kClear, so every dot a sheet leaves at
        // kClear is skipped when drawn.
        DDSetTransmit(255, 0, 255);
        // Chip sheet of 5 x 2 cells (cell 9 transparent), icon sheet of
        // 2 x 4 cells, marks, and a background picture.
        Picture chips = Plain(160, 64, kClear);
        // Cells 0 to 8 of the 5 x 2 chip sheet are filled. n % 5 gives the column and n / 5 the
        // row, so n = 7 lands at (64, 32). Cell 9 stays clear, and the blank-chip tests point a
        // chip at it.
        for (int n = 0; n < 9; ++n) Fill(chips, (n % 5) * 32, (n / 5) * 32, 32, 32, ChipColour(n));
        Picture icons = Plain(64, 128, kClear);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column) Fill(icons, column * 32, row * 32, 32, 32, IconColour(column, row));
        Picture marks = Plain(128, 128, kClear);
        // The marks sheet holds the cursor colour at (64, 0) and the life mark at (0, 48), each 16
        // dots square. Its two lower rows hold 32-dot marker cells, each coloured by its own
        // position.
        Fill(marks, 64, 0, 16, 16, kCursorColour);
        Fill(marks, 0, 48, 16, 16, kLifeColour);
        for (int y = 64; y < 128; y += 32)
            for (int x = 0; x < 128; x += 32) Fill(marks, x, y, 32, 32, MarkerColour(x, y));
        Picture back = Plain(64, 64, 0x00A000);
        // The background is green except for a blue block from (33, 32) to its far corner. The two
        // colours let the tests locate the picture's origin on the map.
        Fill(back, 33, 32, 31, 32, 0x0000A0);
        render_test::WritePicture("chips.bmp", chips, 24);
        render_test::WritePicture("icons.bmp", icons, 24);
        render_test::WritePicture("marks.bmp", marks, 24);
        render_test::WritePicture("back.bmp", back, 24);
        // snprintf bounds each name by the size of the file-name field it is written into.
        std::snprintf(PictureList[53].szFileName, sizeof PictureList[53].szFileName, "chips.bmp");
        std::snprintf(PictureList[54].szFileName, sizeof PictureList[54].szFileName, "icons.bmp");
        std::snprintf(PictureList[50].szFileName, sizeof PictureList[50].szFileName, "marks.bmp");
        WorldMap.m_strBackImage = "back.bmp";
    }

    static constexpr std::uint32_t kClear = 0xFF00FF;
    static constexpr std::uint32_t kCursorColour = 0x0000F0;
    static constexpr std::uint32_t kLifeColour = 0x00F000;
    // Each chip gets its own colour. n = 7 gives 0x200000 + 0x7700 = 0x207700.
    static std::uint32_t ChipColour(int n) { return 0x200000u + 0x001100u * static_cast<std::uint32_t>(n); }
    // Column 1 of row 1 gives 0x40 + 0x110000 + 0x80 = 0x1100C0. The row changes the red byte and
    // the column the blue one.
    static std::uint32_t IconColour(int column, int row) {
        return 0x000040u + 0x110000u * static_cast<std::uint32_t>(row) + 0x000080u * static_cast<std::uint32_t>(column);
    }
    // The colour encodes the marker cell's column and row. The cell at (64, 96) gives 0x400000 +
    // 0x20 + 0x3000 = 0x403020.
    static std::uint32_t MarkerColour(int x, int y) {
        return 0x400000u + 0x10u * static_cast<std::uint32_t>(x / 32) + 0x1000u * static_cast<std::uint32_t>(y / 32);
    }
    static Picture Plain(int w, int h, std::uint32_t colour) {
        return Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)};
    }
    static void Fill(Picture& p, int x, int y, int w, int h, std::uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) p.At(i, j) = colour;
    }
    // Reads surface 68, the one the map is rendered into, with alpha masked off so it compares
    // with the 24-bit colours above. Back does the same for the back buffer.
    static std::uint32_t Map(int x, int y) { return PixelAt(&UserSurfaces[68], x, y) & 0xFFFFFF; }
    static std::uint32_t Back(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    // The scene is destroyed before the frame counter and the base fixture are restored.
    void TearDown() override {
        owned.reset();
        WorldMapFrameCounter = savedCounter;
        MenuSceneTest::TearDown();
    }

    // Frames until the map state runs, then the marker's cell.
    void ReachMap() { ASSERT_EQ(FramesUntil(scene, cWorldMapScene::kStateMap), 11); }
    // The marker is the current cursor level. Its column and row are the map cell it stands on.
    static std::pair<int, int> Marker() { return {MenuCursor.Current()->column, MenuCursor.Current()->row}; }

    // Captured from the global when the fixture is built, because the marker-drawing test
    // overwrites WorldMapFrameCounter.
    int savedCounter = WorldMapFrameCounter;
    std::unique_ptr<cWorldMapScene> owned = std::make_unique<cWorldMapScene>();
    // Bound to the first scene only. Tests that replace owned must use *owned, since this
    // reference then refers to a destroyed object.
    cWorldMapScene& scene = *owned;
};

}  // namespace

// The marker starts at (10, 7), and the view's top-left cell is the marker less (9, 7), giving
// view column 1 and row 0. Map cell (5, 3) therefore starts at screen dot (4 x 32, 3 x 32).
TEST_P(WorldMapTest, TheMapIsRenderedFromChipsAndEventIcons) {
    WorldMap.Cell(5, 3) = 2;  // picture cell 7
    WorldMap.Cell(11, 0) = 1;
    Frame(scene);
    ASSERT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(scene.ViewColumn(), 1);
    EXPECT_EQ(scene.ViewRow(), 0);
    scene.RenderMap();

    struct Case {
        const char* what;
        int x, y;
        std::uint32_t colour;
    };
    // The entrance at map (12, 7) shows at screen column 11. While uncleared it takes column 0 of
    // icon row 1.
    const Case cases[] = {
        {"chip 0 at the view's origin", 0, 0, ChipColour(0)},
        {"chip 0 at the view's far corner", 639, 479, ChipColour(0)},
        {"chip 2 (picture 7) at map cell (5, 3)", 4 * 32, 3 * 32, ChipColour(7)},
        {"its last dot", 4 * 32 + 31, 3 * 32 + 31, ChipColour(7)},
        {"the next cell", 5 * 32, 3 * 32, ChipColour(0)},
        {"chip 1 at (11, 0)", 10 * 32 + 16, 16, ChipColour(1)},
        {"the uncleared entrance at (12, 7), icon row 1", 11 * 32 + 3, 7 * 32 + 30, IconColour(0, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.x, c.y), c.colour) << c.what;

    // Cleared, the entrance takes the icon's second column; switch 7 puts
    // the blocking page on the map at (10, 9) with icon row 0.
    SaveData.m_vSwitches[5] = 1;
    SaveData.m_vSwitches[7] = 1;
    scene.RenderMap();
    EXPECT_EQ(Map(11 * 32 + 3, 7 * 32 + 3), IconColour(1, 1));
    EXPECT_EQ(Map(9 * 32 + 3, 9 * 32 + 3), IconColour(1, 0));
}

// The marker is at (2, 3), so the view starts at (-7, -4). Cells with a negative index are off the
// map and show the background colour, and map cell (0, 0) starts at screen (224, 128).
TEST_P(WorldMapTest, CellsOffTheMapShowTheBackgroundColourAndPicture) {
    SaveData.m_nMapX = 2;
    SaveData.m_nMapY = 3;  // view (-7, -4)
    Frame(scene);
    ASSERT_EQ(StopFlag.load(), 0);
    scene.RenderMap();
    EXPECT_EQ(Map(0, 0), kBackColour);
    EXPECT_EQ(Map(7 * 32 - 1, 4 * 32), kBackColour);
    EXPECT_EQ(Map(7 * 32, 4 * 32 - 1), kBackColour);
    EXPECT_EQ(Map(7 * 32, 4 * 32), ChipColour(0));

    // The background picture lies under the map, its origin at the map's.
    WorldMap.m_bBackImage = 1;
    WorldMap.m_vChips[0].m_nGraphic = 9;  // a chip cell left blank
    scene.RenderMap();
    EXPECT_EQ(Map(7 * 32 - 1, 4 * 32), kBackColour);
    EXPECT_EQ(Map(7 * 32, 4 * 32), 0x00A000u);
    EXPECT_EQ(Map(7 * 32 + 33, 4 * 32 + 32), 0x0000A0u);
    EXPECT_EQ(Map(7 * 32 + 64, 4 * 32), kBackColour);
}

// An empty name and a name with no file behave alike: no stop and no picture. The map still has
// its background colour and the entrance icon at screen column 11.
TEST_P(WorldMapTest, AMissingBackgroundPictureLeavesTheBackgroundColour) {
    for (const char* name : {"", "missing.bmp"}) {
        owned = std::make_unique<cWorldMapScene>();
        WorldMap.m_strBackImage = name;
        WorldMap.m_bBackImage = 1;
        WorldMap.m_vChips[0].m_nGraphic = 9;  // a chip cell left blank
        Frame(*owned);
        EXPECT_EQ(StopFlag.load(), 0) << name;
        EXPECT_EQ(Map(0, 0), kBackColour) << name;
        EXPECT_EQ(Map(639, 479), kBackColour) << name;
        EXPECT_EQ(Map(11 * 32, 7 * 32), IconColour(0, 1)) << name;
    }
}

// Chip 1 at (9, 8) is impassable in this test.
TEST_P(WorldMapTest, TheMarkerWalksOneCellAFrameAndIsStoppedByWallsAndBlockingPages) {
    WorldMap.Cell(9, 8) = 1;
    ReachMap();
    using P = std::pair<int, int>;
    EXPECT_EQ(Marker(), P(10, 7));

    // Left and up together: left only.
    Tap(scene, 0, kDirLeft | kDirUp);
    EXPECT_EQ(Marker(), P(9, 7));
    EXPECT_EQ(scene.Direction(), cWorldMapScene::kFaceLeft);
    EXPECT_EQ(SaveData.m_nEventPage, cWorldMapScene::kFaceLeft);
    EXPECT_EQ(P(SaveData.m_nCursorX, SaveData.m_nCursorY), P(10, 7));
    EXPECT_EQ(scene.ViewColumn(), 0);
    EXPECT_EQ(scene.ViewRow(), 0);
    EXPECT_EQ(MenuCursor.Current()->x, 288);
    EXPECT_EQ(MenuCursor.Current()->y, 224);

    // An impassable chip: the marker turns but stays; the progress keeps
    // the direction of the last completed move.
    Tap(scene, 0, kDirDown);
    EXPECT_EQ(Marker(), P(9, 7));
    EXPECT_EQ(scene.Direction(), cWorldMapScene::kFaceDown);
    EXPECT_EQ(SaveData.m_nEventPage, cWorldMapScene::kFaceLeft);
    EXPECT_EQ(scene.ViewColumn(), 0);

    // The event at (10, 9) has no active page while switch 7 is off: the
    // chip under it decides.
    Tap(scene, 0, kDirRight);
    Tap(scene, 0, kDirDown);
    Tap(scene, 0, kDirDown);
    EXPECT_EQ(Marker(), P(10, 9));
    Tap(scene, 0, kDirUp);
    EXPECT_EQ(Marker(), P(10, 8));
    SaveData.m_vSwitches[7] = 1;
    Tap(scene, 0, kDirDown);
    EXPECT_EQ(Marker(), P(10, 8));
    SaveData.m_vSwitches[7] = 0;
    WorldMap.Cell(10, 9) = 1;
    Tap(scene, 0, kDirDown);
    EXPECT_EQ(Marker(), P(10, 8));
    WorldMap.Cell(10, 9) = 0;
    Tap(scene, 0, kDirDown);
    EXPECT_EQ(Marker(), P(10, 9));

    // A held key moves once.
    for (int i = 0; i < 3; ++i) Frame(scene, 0, kDirLeft);
    EXPECT_EQ(Marker(), P(9, 9));
    EXPECT_EQ(StopFlag.load(), 0);
}

// The view keeps its offset of (9, 7) from the marker even at the edges. At (0, 0) that gives a
// view of (-9, -7), and (29, 19) is the far corner of the map.
TEST_P(WorldMapTest, TheMapEdgesHoldTheMarker) {
    struct Case {
        int x, y, key;
    };
    const Case cases[] = {{0, 0, kDirLeft}, {0, 0, kDirUp}, {29, 19, kDirRight}, {29, 19, kDirDown}};
    for (const Case& c : cases) {
        owned = std::make_unique<cWorldMapScene>();
        engine::ResetFadeAngles();
        SaveData.m_nMapX = c.x;
        SaveData.m_nMapY = c.y;
        ASSERT_EQ(FramesUntil(*owned, cWorldMapScene::kStateMap), 11);
        Tap(*owned, 0, c.key);
        EXPECT_EQ(Marker(), std::make_pair(c.x, c.y)) << c.key;
        EXPECT_EQ(owned->ViewColumn(), c.x - 9);
        EXPECT_EQ(owned->ViewRow(), c.y - 7);
    }
}

// One render on entering the map and one per view change. A blocked move and idle frames add none.
// A lost map surface (68) is rendered again on the next frame.
TEST_P(WorldMapTest, TheMapIsRenderedOnlyWhenTheViewChanges) {
    ReachMap();
    EXPECT_EQ(scene.RenderCount(), 1);
    Tap(scene, 0, kDirUp);
    EXPECT_EQ(scene.RenderCount(), 2);
    WorldMap.Cell(10, 5) = 1;
    Tap(scene, 0, kDirUp);  // blocked: the view stays
    for (int i = 0; i < 5; ++i) Frame(scene);
    EXPECT_EQ(scene.RenderCount(), 2);
    UserSurfaces[68].bLost = 1;
    Frame(scene);
    EXPECT_EQ(scene.RenderCount(), 3);
}

// The marker is drawn from the marks sheet over the map at (288, 224), and the lives window sits
// at the top right.
TEST_P(WorldMapTest, TheMarkerAndTheLivesWindowAreDrawnOverTheMap) {
    SystemData.m_bStoryMapShowsLives = 1;
    SaveData.m_nLives = kInfiniteLives;
    ReachMap();
    Tap(scene, 0, kDirLeft);
    struct Case {
        int counter;  // frames drawn before
        int x, y;     // where the marker is taken from
    };
    // Frames 41 to 80 of the cycle take the picture 32 dots further right.
    const Case cases[] = {{0, 64, 96}, {39, 64, 96}, {40, 96, 96}, {79, 96, 96}, {80, 64, 96}};
    // The counter runs an 80-frame cycle. With 0 or 39 frames drawn before, the marker comes from
    // (64, 96). With 40 or 79 it comes from (96, 96), and at 80 it is back at (64, 96).
    for (const Case& c : cases) {
        WorldMapFrameCounter = c.counter;
        Frame(scene);
        EXPECT_EQ(Back(288, 224), MarkerColour(c.x, c.y)) << c.counter;
        EXPECT_EQ(Back(319, 255), MarkerColour(c.x, c.y)) << c.counter;
    }
    // The marker covers exactly 288 to 319, so the dots on either side show chip 0.
    EXPECT_EQ(Back(287, 224), ChipColour(0));
    EXPECT_EQ(Back(320, 224), ChipColour(0));

    // "∞": one character and the mark, right-aligned at 621.
    EXPECT_EQ(Back(589, 17), kLifeColour);
    EXPECT_EQ(Back(604, 32), kLifeColour);
    EXPECT_EQ(Back(588, 17), ChipColour(0));
    SaveData.m_nLives = 12;
    Frame(scene);
    EXPECT_EQ(Back(573, 17), kLifeColour);
    EXPECT_EQ(Back(589, 17), ChipColour(0));
    SystemData.m_bStoryMapShowsLives = 0;
    Frame(scene);
    EXPECT_EQ(Back(573, 17), ChipColour(0));
}

// With 2 lives left, both story and shared lives give 3 starting lives, and infinite lives give
// kInfiniteLives. The variation key is the stage base plus "_c", the variable number in three
// digits and the value, so variable 3 with value 9 gives one_c003_9.
TEST_P(WorldMapTest, ConfirmingAnEntranceStartsItsStage) {
    struct Case {
        const char* name;
        int infinite, share;
        std::int32_t startLives;
    };
    const Case cases[] = {
        {"story lives", 0, 0, 3},
        {"shared lives: the remaining ones and the one in play", 0, 1, 3},
        {"infinite", 1, 1, kInfiniteLives},
    };
    WriteStage("one");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owned = std::make_unique<cWorldMapScene>();
        cWorldMapScene& map = *owned;
        engine::ResetFadeAngles();
        SceneManager.current = SceneManager.next = kSceneWorldMap;
        SystemData.m_vInfiniteLives = {c.infinite, 0, 0};
        SystemData.m_bStoryShareLives = c.share;
        SaveData.m_nMapX = 11;
        SaveData.m_nLives = 2;
        SaveData.m_bInStage = 0;  // the last case's stage set it
        // The entrance page is edited in place before entry, so every case sees the passable,
        // variation-setting page.
        cEdWorldEventPage& page = EntrancePage();
        page.m_bPassUncleared = 1;
        page.m_bVariation = 1;
        page.m_nVariationVar = 3;
        page.m_nVariationValue = 9;
        page.m_nClearAction = 2;
        ASSERT_EQ(FramesUntil(map, cWorldMapScene::kStateMap), 11);

        // Walking onto a passable entrance only shows it.
        Tap(map, 0, kDirRight);
        ASSERT_EQ(map.ActivePage(), &page);
        EXPECT_EQ(map.m_nState, cWorldMapScene::kStateMap);
        EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\one.");

        // Confirming on the entrance loads the stage at once and opens the play-or-cancel choice
        // with row 1, cancel, selected. Up moves to play, and a second confirm leaves.
        Tap(map, 1);
        ASSERT_EQ(map.m_nState, cWorldMapScene::kStateEnterStage);
        EXPECT_EQ(MenuCursor.Current()->row, 1) << "cancel preselected";
        EXPECT_EQ(CurrentStage.m_strName, "one");
        Tap(map, 0, kDirUp);
        EXPECT_EQ(MenuCursor.Current()->row, 0);
        Tap(map, 1);
        EXPECT_EQ(map.m_nState, cWorldMapScene::kStateLeave);
        EXPECT_EQ(SceneManager.next, kSceneStage);
        EXPECT_EQ(SaveData.m_nStage, 5);
        EXPECT_EQ(SaveData.m_nArea, 1);
        EXPECT_EQ(SaveData.m_nClearAction, 2);
        EXPECT_EQ(SaveData.m_nStartLives, c.startLives);
        EXPECT_EQ(SaveData.m_nEntrySwitch, 1);
        EXPECT_EQ(SaveData.m_nEntryValue1, 3);
        EXPECT_EQ(SaveData.m_nEntryValue2, 9);
        EXPECT_EQ(SaveData.m_sStageKey, "data\\brek\\one_c003_9.");
        // The map position is the entrance cell (12, 7), entered facing right. That is where a
        // return to the map starts.
        EXPECT_EQ(SaveData.m_nMapX, 12);
        EXPECT_EQ(SaveData.m_nMapY, 7);
        EXPECT_EQ(SaveData.m_nEventPage, cWorldMapScene::kFaceRight);
        EXPECT_EQ(LoadedStage.m_strName, "one");
        EXPECT_EQ(LoadedStage.m_strPath, "data\\brek\\one.brek_921");

        EXPECT_GT(FramesUntilScene(map, kSceneStage), 0);
        EXPECT_EQ(SceneManager.previous, kSceneWorldMap);
        EXPECT_EQ(MenuCursor.Depth(), 1u);
        EXPECT_TRUE(Boxes().empty());

        // The stage scene plays that stage: one life is taken, and the
        // variation sets common variable 3.
        owned.reset();
        SaveData.m_vCommon[3] = 0;
        auto stage = std::make_unique<cStageScene>();
        stage->Frame();
        EXPECT_EQ(StopFlag.load(), 0);
        ASSERT_NE(stage->PlayerObj(), nullptr);
        EXPECT_EQ(CurrentStage.m_strName, "one");
        EXPECT_EQ(SaveData.m_nLives, c.startLives == kInfiniteLives ? kInfiniteLives : c.startLives - 1);
        EXPECT_EQ(SaveData.m_vCommon[3], 9);
    }
}

// An uncleared entrance that may not be passed opens the choice as soon as the marker steps on it.
// Cancelling with button 2 moves the marker back to the cell it came from, still facing right.
TEST_P(WorldMapTest, AnEntranceThatMayNotBePassedAsksAtOnceAndCancellingStepsBack) {
    WriteStage("one");
    SaveData.m_nMapX = 11;
    ReachMap();
    Tap(scene, 0, kDirRight);
    ASSERT_EQ(scene.m_nState, cWorldMapScene::kStateEnterStage);
    EXPECT_EQ(SaveData.m_nMapX, 12);
    Tap(scene, 2);
    EXPECT_EQ(scene.m_nState, cWorldMapScene::kStateMap);
    EXPECT_EQ(Marker(), std::make_pair(11, 7));
    EXPECT_EQ(scene.Direction(), cWorldMapScene::kFaceRight);
    EXPECT_EQ(MenuCursor.Depth(), 1u);
    EXPECT_EQ(scene.ActivePage(), nullptr);

    // Cleared and not to be played again: button 1 does nothing there.
    SaveData.m_vSwitches[5] = 1;
    Tap(scene, 0, kDirRight);
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cWorldMapScene::kStateMap);
    EXPECT_EQ(Marker(), std::make_pair(12, 7));
    EntrancePage().m_bPlayAfterClear = 1;
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cWorldMapScene::kStateEnterStage);
    // A cleared stage may be passed: cancelling leaves the marker on it.
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cWorldMapScene::kStateMap);
    EXPECT_EQ(Marker(), std::make_pair(12, 7));
}

// No stage file was written, so entering reports it in one message box. Choosing play afterwards
// returns to the map, and next stays at the world map.
TEST_P(WorldMapTest, AStageFileThatCannotBeLoadedIsReportedAndPlayReturnsToTheMap) {
    SaveData.m_nMapX = 11;
    ReachMap();
    Tap(scene, 0, kDirRight);
    ASSERT_EQ(scene.m_nState, cWorldMapScene::kStateEnterStage);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ステージファイル data\\brek\\one.brek が読み込めません！"});
    Tap(scene, 0, kDirUp);
    Tap(scene, 1);
    EXPECT_EQ(scene.m_nState, cWorldMapScene::kStateMap);
    EXPECT_EQ(Marker(), std::make_pair(11, 7));
    EXPECT_EQ(SceneManager.next, kSceneWorldMap);
    EXPECT_EQ(StopFlag.load(), 0);
}

// A stage whose end was cut off: the loader refuses it, and the player sees
// that one box and the report log holds that one line.
TEST_P(WorldMapTest, ADamagedStageShowsOneBoxAndWritesOneReportLine) {
    // Cutting 4 bytes off the end makes the loader report the file as damaged. The report log must
    // hold that text exactly once and no "cannot load" line.
    SaveData.m_nMapX = 11;
    WriteStage("one");
    std::filesystem::resize_file("data/brek/one.brek_921", std::filesystem::file_size("data/brek/one.brek_921") - 4);
    ASSERT_EQ(ReportInit("Report_Game.txt"), 1);
    ReachMap();
    Tap(scene, 0, kDirRight);
    ASSERT_EQ(scene.m_nState, cWorldMapScene::kStateEnterStage);
    const std::string text = "ステージファイル data\\brek\\one.brek_921 が破損しています！";
    EXPECT_EQ(Boxes(), std::vector<std::string>{text});
    const std::string report = testing_support::ReadText("Report_Game.txt");
    const std::size_t first = report.find(text);
    EXPECT_NE(first, std::string::npos) << report;
    EXPECT_EQ(report.find(text, first + 1), std::string::npos) << report;
    EXPECT_EQ(report.find("が読み込めません"), std::string::npos) << report;
    EXPECT_EQ(StopFlag.load(), 0);
}

// A marker that starts on an uncleared entrance that may not be passed enters it when the fade-in
// ends, on frame 11, with no key pressed. The cursor cell is set to the entrance, (12, 7).
TEST_P(WorldMapTest, AnUnclearedEntranceThatMayNotBePassedIsEnteredAfterTheFadeIn) {
    SaveData.m_nMapX = 12;
    SaveData.m_nCursorX = 0;
    SaveData.m_nCursorY = 0;
    WriteStage("one");
    ASSERT_EQ(FramesUntil(scene, cWorldMapScene::kStateLeave), 11);
    EXPECT_EQ(SceneManager.next, kSceneStage);
    EXPECT_EQ(SaveData.m_nStage, 5);
    EXPECT_EQ(CurrentStage.m_strName, "one");
    EXPECT_EQ(SaveData.m_nCursorX, 12);
    EXPECT_EQ(SaveData.m_nCursorY, 7);
    EXPECT_GT(FramesUntilScene(scene, kSceneStage), 0);
}

// Coming from the system menu, the same start enters nothing. No stage is loaded and no message
// box opens.
TEST_P(WorldMapTest, NoForcedEntryComingFromTheSystemMenu) {
    SaveData.m_nMapX = 12;
    SceneManager.previous = kSceneSystemMenu;
    CurrentStage.m_strName = "untouched";
    ReachMap();
    EXPECT_EQ(CurrentStage.m_strName, "untouched");
    EXPECT_TRUE(Boxes().empty());
}

// The forced entry's file is missing. The message box appears, StopFlag is raised within the 11
// fade-in frames, and no stage scene is chosen.
TEST_P(WorldMapTest, AForcedEntryWhoseFileCannotBeLoadedStopsTheProgram) {
    SaveData.m_nMapX = 12;
    for (int i = 0; i < 11; ++i) Frame(scene);
    EXPECT_NE(StopFlag.load(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ステージファイル data\\brek\\one.brek が読み込めません！"});
    EXPECT_NE(SceneManager.next, kSceneStage);
}

// Coming back from a stage clears m_bBackToMap. If the entrance at (12, 7) is still uncleared, the
// marker returns to the saved cursor cell (11, 7). Once it is cleared, the marker stays on the
// entrance, and the view follows the marker in both cases.
TEST_P(WorldMapTest, BackFromAStageTheMarkerReturnsFromAnUnclearedEntrance) {
    struct Case {
        int cleared;
        std::pair<int, int> marker;
    };
    const Case cases[] = {{0, {11, 7}}, {1, {12, 7}}};
    for (const Case& c : cases) {
        owned = std::make_unique<cWorldMapScene>();
        SaveData.m_nMapX = 12;
        SaveData.m_nCursorX = 11;
        SaveData.m_nCursorY = 7;
        SaveData.m_bBackToMap = 1;
        SaveData.m_vSwitches[5] = c.cleared;
        SceneManager.previous = kSceneStage;
        ASSERT_EQ(FramesUntil(*owned, cWorldMapScene::kStateMap), 11) << c.cleared;
        EXPECT_EQ(SaveData.m_bBackToMap, 0);
        EXPECT_EQ(Marker(), c.marker) << c.cleared;
        EXPECT_EQ(owned->ViewColumn(), c.marker.first - 9);
    }
}

TEST_P(WorldMapTest, ComingBackFromAStageAutoSavesIntoTheCurrentSlot) {
    struct Case {
        const char* name;
        int autoSave, previous, slot;
        bool written;
    };
    // Only the first case writes a save: auto-save on, coming from a stage and a slot chosen. Slot
    // 2 is saved as Story03.dat, the number being one more than the slot.
    const Case cases[] = {
        {"auto-save after a stage", 1, kSceneStage, 2, true},
        {"auto-save off", 0, kSceneStage, 2, false},
        {"not after a stage", 1, kSceneSystemMenu, 2, false},
        {"no slot chosen", 1, kSceneStage, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("user_data/story");
        std::filesystem::create_directories("user_data/story");
        SaveSlots[2] = cSaveSlotInfo();
        SaveData.m_bAutoSave = c.autoSave;
        SaveData.m_nSlot = c.slot;
        SaveData.m_nMapX = 7;
        SaveData.m_nMapY = 5;
        SceneManager.previous = c.previous;
        owned = std::make_unique<cWorldMapScene>();
        Frame(*owned);
        EXPECT_EQ(std::filesystem::exists("user_data/story/Story03.dat"), c.written);
        EXPECT_EQ(SaveSlots[2].m_bUsed, c.written ? 1 : 0);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(StopFlag.load(), 0);
        if (!c.written) continue;
        // Reloading the slot shows that the save holds the map position, the slot and the
        // auto-save flag.
        cSaveData loaded;
        loaded.Reset(0);
        ASSERT_EQ(loaded.LoadSlot(2), 1);
        EXPECT_EQ(loaded.m_nMapX, 7);
        EXPECT_EQ(loaded.m_nMapY, 5);
        EXPECT_EQ(loaded.m_nSlot, 2);
        EXPECT_EQ(loaded.m_bAutoSave, 1);
    }
}

TEST_P(WorldMapTest, AFailedAutoSaveIsReported) {
    std::filesystem::remove_all("user_data/story");
    // A file in place of the story folder makes the slot write fail. One message box names the
    // file, and slot 0 is not marked used.
    testing_support::WriteBytes("user_data/story", {1});  // a file where the folder belongs
    SaveData.m_bAutoSave = 1;
    SaveData.m_nSlot = 0;
    SceneManager.previous = kSceneStage;
    ReachMap();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"user_data\\story\\Story01.dat の保存に失敗しました！"});
    EXPECT_EQ(SaveSlots[0].m_bUsed, 0);
    EXPECT_EQ(StopFlag.load(), 0);
}

// Button 2 goes to the system menu. The map position saved is the marker's cell after the step up,
// (10, 6).
TEST_P(WorldMapTest, ButtonTwoOpensTheSystemMenu) {
    ReachMap();
    Tap(scene, 0, kDirUp);
    Frame(scene, 2);
    EXPECT_EQ(scene.m_nState, cWorldMapScene::kStateLeave);
    EXPECT_EQ(SceneManager.next, kSceneSystemMenu);
    EXPECT_EQ(SaveData.m_nMapX, 10);
    EXPECT_EQ(SaveData.m_nMapY, 6);
    EXPECT_GT(FramesUntilScene(scene, kSceneSystemMenu), 0);
    EXPECT_EQ(SceneManager.previous, kSceneWorldMap);
}

// Rank items {1, 0, 1, 0, 0} enable tables 0 and 2. On entering, a stored table 1 moves on to 2.
// Button 8 steps to the next enabled table, wrapping from 2 to 0, and button 4 toggles the panel.
TEST_P(WorldMapTest, ButtonsThreeAndFourShowAndSwitchTheRankingPanel) {
    SystemData.m_vModes[0].m_bRanking = 1;
    SystemData.m_vModes[0].m_bbRankItems = {1, 0, 1, 0, 0};
    SaveData.m_nMapX = 12;
    SaveData.m_vSwitches[5] = 1;
    SaveData.m_bShowRanking = 0;
    SaveData.m_nRankingTable = 1;  // not enabled: moved to the next that is
    ReachMap();
    EXPECT_EQ(SaveData.m_nRankingTable, 2);
    Tap(scene, 4);
    EXPECT_EQ(SaveData.m_bShowRanking, 1);
    Tap(scene, 8);
    EXPECT_EQ(SaveData.m_nRankingTable, 0);
    Tap(scene, 4);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    // Without story rankings button 3 only hides the panel.
    SaveData.m_bShowRanking = 1;
    SystemData.m_vModes[0].m_bRanking = 0;
    Tap(scene, 4);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    Tap(scene, 4);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    Tap(scene, 8);
    EXPECT_EQ(SaveData.m_nRankingTable, 0);
}

namespace {

// The world map with the menu font (see MenuFont).
class WorldMapTextTest : public WorldMapTest {
protected:
    // Term 2, "HI", is the text shown before the score.
    void SetUp() override {
        WorldMapTest::SetUp();
        menuFont = std::make_unique<MenuFont>();
        SystemData.m_vTerms[2] = "HI";
    }
    void TearDown() override {
        owned.reset();
        menuFont.reset();
        WorldMapTest::TearDown();
    }
    // The window's surroundings must be chip 0, the colour of the plain map.
    void ExpectWindow(int x, int y, int w, int h, const char* what) {
        ExpectWindowAt(x, y, w, h, ChipColour(0), what);
    }

    std::unique_ptr<MenuFont> menuFont;
};

}  // namespace

// A best score of 50 is recorded for the entrance's stage so the score window has a value. Two
// steps right put the marker on the entrance.
TEST_P(WorldMapTextTest, TheEntranceShowsItsLabelScoreAndRankingPanel) {
    EntrancePage().m_bPassUncleared = 1;
    SaveData.RecordBest("data\\brek\\one.", "data\\brek\\one.", 0, 0, 0, 50);
    SystemData.m_vModes[0].m_bRanking = 1;
    SystemData.m_vModes[0].m_bbRankItems = {1, 0, 0, 0, 0};
    SaveData.m_bShowRanking = 0;
    SystemData.m_bStoryHighScore = 0;
    ReachMap();
    EXPECT_EQ(Back(304, 210), ChipColour(0)) << "no entrance, no label";
    Tap(scene, 0, kDirRight);
    Tap(scene, 0, kDirRight);
    ASSERT_NE(scene.ActivePage(), nullptr);
    EXPECT_EQ(scene.ShownScore(), 50);
    // "One": three characters centred on 304; the score is off.
    ExpectWindow(280, 204, 48, 16, "label alone");
    EXPECT_EQ(Back(637, 414), ChipColour(0)) << "the panel is hidden";

    // With the high score: the label 20 dots higher, "HI50" below it.
    SystemData.m_bStoryHighScore = 1;
    Frame(scene);
    ExpectWindow(280, 184, 48, 16, "label over the score");
    ExpectWindow(272, 204, 64, 16, "score");

    // Button 3 shows the ranking panel at (367, 64).
    Tap(scene, 4);
    ExpectWindow(368, 65, 270, 350, "ranking panel");
}

// Both map suites run once for each of back ends 0 and 1.
INSTANTIATE_TEST_SUITE_P(BackEnds, WorldMapTextTest, ::testing::Values(0, 1), stage_test::BackEnd);

INSTANTIATE_TEST_SUITE_P(BackEnds, WorldMapTest, ::testing::Values(0, 1), stage_test::BackEnd);
